#include "hierarchy/streams/whole_file_lines.hpp"

#include "hierarchy/streams/detail/line_end_scan.hpp"
#include "hierarchy/streams/detail/read_side.hpp"
#include "hierarchy/streams/detail/stream_file.hpp"
#include "hierarchy/system/transfer.hpp"

#include <utility>

namespace com::dax::mirl::hierarchy {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Just past the last CR or LF of [begin, end), or `begin` when there is none.
const char* afterLastTerminator(const char* begin, const char* end) noexcept {
    while (end != begin && end[-1] != kLineFeed && end[-1] != kCarriageReturn)
        --end;
    return end;
}

} // namespace

// A file too long for one buffer, read the way a FileInStream reads it.
struct WholeFileLines::Streamed {
    detail::StreamFile file;
    detail::ReadSide reader;
    uno::Sequence<int8_t> line;
};

WholeFileLines::WholeFileLines(hierarchy_system::Descriptor file, int64_t length)
    : m_findLineEnd(detail::lineEndFinder()) {
    if (length > kWholeReadLimit) {
        m_streamed = std::make_unique<Streamed>();
        m_streamed->file.adopt(std::move(file));
        m_streamed->file.endReadsAt(length);
        return;
    }
    const size_t wanted = length > 0 ? static_cast<size_t>(length) : 0;
    m_buffer.reset(new char[wanted == 0 ? 1 : wanted]);
    size_t got = 0;
    m_pendingError = hierarchy_system::readAll(file.get(), m_buffer.get(), wanted, got);
    m_next = m_buffer.get();
    m_end = m_next + got;
    // A line cut by the failed read is not delivered: readLine goes back to its beginning.
    if (m_pendingError != 0)
        m_end = afterLastTerminator(m_next, m_end);
}

WholeFileLines::~WholeFileLines() = default;

bool WholeFileLines::nextLine(std::string_view& line) {
    if (m_streamed)
        return nextStreamedLine(line);
    if (m_next == m_end) {
        m_readError = m_pendingError;
        return false;
    }
    const char* const lineEnd = m_findLineEnd(m_next, m_end);
    line = std::string_view(m_next, static_cast<size_t>(lineEnd - m_next));
    if (lineEnd == m_end) {
        m_next = m_end;
        return true;
    }
    m_next = lineEnd + 1;
    if (*lineEnd == kCarriageReturn && m_next != m_end && *m_next == kLineFeed)
        ++m_next;
    return true;
}

bool WholeFileLines::nextStreamedLine(std::string_view& line) {
    int error = 0;
    m_streamed->line = uno::Sequence<int8_t>();
    m_streamed->line = m_streamed->reader.readLine(m_streamed->file, error);
    if (error != 0 || !m_streamed->line.hasElements()) {
        m_readError = error;
        return false;
    }
    line = std::string_view(reinterpret_cast<const char*>(m_streamed->line.getConstArray()),
                            static_cast<size_t>(m_streamed->line.getLength() - 1));
    return true;
}

} // namespace com::dax::mirl::hierarchy
