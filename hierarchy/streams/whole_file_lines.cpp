#include "hierarchy/streams/whole_file_lines.hpp"

#include "hierarchy/streams/detail/line_end_scan.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"
#include "hierarchy/system/transfer.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

namespace com::dax::mirl::hierarchy {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// A buffer of `capacity` bytes and the bytes past it that the line-end finder may read.
// It is not zeroed: the reads fill it, and refill() initialises the bytes past the data.
std::unique_ptr<char[]> scanBuffer(size_t capacity) {
    return std::unique_ptr<char[]>(new char[capacity + detail::kLineEndScanOverread]);
}

} // namespace

WholeFileLines::WholeFileLines(detail::Descriptor file, int64_t length)
    : m_file(std::move(file)), m_findLineEnd(detail::lineEndFinder()),
      m_terminatorMask(detail::terminatorMask()) {
    // A stream goes no further than its largest position; past it a read fails.
    if (length > detail::kLargestPosition) {
        m_unread = static_cast<uint64_t>(detail::kLargestPosition);
        m_endError = EOVERFLOW;
    } else {
        m_unread = length > 0 ? static_cast<uint64_t>(length) : 0;
    }
    m_capacity = m_unread < kWindowSize ? static_cast<size_t>(m_unread) : kWindowSize;
    m_buffer = scanBuffer(m_capacity);
    m_next = m_end = m_buffer.get();
    refill();
}

WholeFileLines::~WholeFileLines() = default;

void WholeFileLines::refill() {
    const size_t held = static_cast<size_t>(m_end - m_next);
    if (held == m_capacity && held != 0) {
        // A line longer than the window: twice the room, with the line kept.
        std::unique_ptr<char[]> wider = scanBuffer(2 * m_capacity);
        std::memcpy(wider.get(), m_next, held);
        m_buffer = std::move(wider);
        m_capacity *= 2;
    } else if (m_next != m_buffer.get()) {
        std::memmove(m_buffer.get(), m_next, held);
    }
    m_next = m_buffer.get();
    m_end = m_next + held;
    m_maskedBytes = nullptr;
    const size_t room = m_capacity - held;
    const size_t wanted = m_unread < room ? static_cast<size_t>(m_unread) : room;
    size_t got = 0;
    const int error = detail::readAll(m_file.get(), m_buffer.get() + held, wanted, got);
    m_end += got;
    m_unread -= got;
    // What the line-end finder reads past the data is initialised, whether the reads
    // filled the buffer or not; the buffer holds that many bytes past its capacity.
    std::memset(m_buffer.get() + held + got, 0, detail::kLineEndScanOverread);
    if (error != 0 || got < wanted || m_unread == 0) {
        m_readsEnded = true;
        if (error != 0)
            m_endError = error;
        m_file.reset();
    }
}

void WholeFileLines::takeLine(const char* lineEnd, std::string_view& line) noexcept {
    line = std::string_view(m_next, static_cast<size_t>(lineEnd - m_next));
    m_next = lineEnd;
    if (lineEnd == m_end)
        return;
    ++m_next;
    if (*lineEnd == kCarriageReturn && m_next != m_end && *m_next == kLineFeed)
        ++m_next;
}

const char* WholeFileLines::findLineEnd(const char* from) noexcept {
    constexpr size_t kMasked = kMaskedBytes;
    static_assert(kMasked <= detail::kLineEndScanOverread, "a look reads at most the overread");
    if (m_maskedBytes != nullptr) {
        const auto offset = static_cast<size_t>(reinterpret_cast<uintptr_t>(from) -
                                                reinterpret_cast<uintptr_t>(m_maskedBytes));
        if (offset < kMasked) {
            if (const uint64_t later = m_mask >> offset) {
                const char* const found = from + __builtin_ctzll(later);
                return found < m_end ? found : m_end;
            }
            from = m_maskedBytes + kMasked;
            if (from >= m_end)
                return m_end;
        }
    }
    // The 64 bytes from `from` lie within the data and the bytes past it that the buffer
    // holds for the finders.
    m_maskedBytes = from;
    m_mask = m_terminatorMask(from);
    if (m_mask != 0) {
        const char* const found = from + __builtin_ctzll(m_mask);
        return found < m_end ? found : m_end;
    }
    return from + kMasked >= m_end ? m_end : m_findLineEnd(from + kMasked, m_end);
}

bool WholeFileLines::nextLineFound(std::string_view& line) {
    for (;;) {
        if (m_next != m_end) {
            const char* const lineEnd = findLineEnd(m_next);
            // A CR that ends the bytes read can still be the CR of a CR LF.
            const bool complete =
                lineEnd != m_end && (lineEnd + 1 != m_end || *lineEnd == kLineFeed);
            if (complete || (lineEnd != m_end && m_readsEnded) ||
                (m_readsEnded && m_endError == 0)) {
                takeLine(lineEnd, line);
                return true;
            }
        }
        if (m_readsEnded) {
            // What is left is a line cut by a failed read: readLine goes back to its
            // beginning and reports the failure.
            m_next = m_end;
            m_readError = m_endError;
            return false;
        }
        refill();
    }
}

} // namespace com::dax::mirl::hierarchy
