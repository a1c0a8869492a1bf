#include "hierarchy/streams/file_in_stream.hpp"

#include "hierarchy/streams/detail/line_end_scan.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace com::dax::mirl::hierarchy {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// The most line bytes one result can hold: a sequence's length is a signed 32-bit
// count, and the result ends with one 0 byte.
constexpr size_t kMaxLineBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 1;

// A line result from `length` bytes that are followed by the 0 byte that ends it.
uno::Sequence<int8_t> lineResult(const char* bytes, size_t length) {
    return uno::Sequence<int8_t>(reinterpret_cast<const int8_t*>(bytes),
                                 static_cast<int32_t>(length + 1));
}

// A line result from the bytes gathered so far and `length` more at `tail`.
uno::Sequence<int8_t> lineResult(std::string& gathered, const char* tail, size_t length) {
    if (length)
        gathered.append(tail, length);
    gathered.push_back('\0');
    return lineResult(gathered.data(), gathered.size() - 1);
}

// One read(2) of at most `count` bytes, repeated only when a signal interrupted it. A
// pipe or FIFO gives what it holds, without waiting for `count`. 0 at the end; an error
// counts as the end, as a failing fread does.
size_t readOnce(int fd, char* into, size_t count) noexcept {
    for (;;) {
        const ssize_t got = ::read(fd, into, count);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

// The low 32 bits of `value` as a signed offset.
int32_t low32(int64_t value) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

// The stream reads the file's descriptor directly and never through the stdio buffer,
// which would only copy every byte once more; the FILE is kept to own the descriptor
// and to close it.
FileInStream::FileInStream(const rtl::OString& path) : m_state(path, "rb") {
    if (m_state.file())
        m_fd = ::fileno(m_state.file());
}

FileInStream::FileInStream(std::FILE* openedFile) : m_state(openedFile) {
    if (m_state.file())
        m_fd = ::fileno(m_state.file());
}

FileInStream::~FileInStream() = default;

size_t FileInStream::fillReadAhead() {
    if (!m_readAhead)
        m_readAhead.reset(new char[readAheadSize]);
    m_readBegin = 0;
    m_readEnd = readOnce(m_fd, m_readAhead.get(), readAheadSize);
    m_scanStale = true;
    return m_readEnd;
}

void FileInStream::discardReadAhead() noexcept {
    m_readBegin = m_readEnd = 0;
    m_scanStale = true;
}

void FileInStream::consumeReadAhead(size_t count) noexcept {
    m_readBegin += count;
    m_state.advance(count);
}

void FileInStream::moveTo(int64_t offset) noexcept {
    discardReadAhead();
    ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET);
    m_state.setPosition(low32(::lseek(m_fd, 0, SEEK_CUR)));
    m_endSeen = false;
}

int32_t FileInStream::measureLength() noexcept {
    // The descriptor stands after the read-ahead bytes and goes back there.
    const off_t resumeAt = ::lseek(m_fd, 0, SEEK_CUR);
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (resumeAt >= 0)
        ::lseek(m_fd, resumeAt, SEEK_SET);
    return low32(end);
}

inline size_t FileInStream::findLineEnd() noexcept {
    const char* buffer = m_readAhead.get();
    if constexpr (detail::kScansBothLineEnds) {
        return static_cast<size_t>(detail::findCrOrLf(buffer + m_readBegin, buffer + m_readEnd) -
                                   buffer);
    } else {
        // Each terminator's next place is kept until the read mark passes it, so each
        // byte is searched at most once per terminator.
        auto scan = [&](char wanted) {
            const void* hit = std::memchr(buffer + m_readBegin, wanted, bufferedBytes());
            return hit ? static_cast<size_t>(static_cast<const char*>(hit) - buffer) : m_readEnd;
        };
        if (m_scanStale || m_nextLf < m_readBegin)
            m_nextLf = scan(kLineFeed);
        if (m_scanStale || m_nextCr < m_readBegin)
            m_nextCr = scan(kCarriageReturn);
        m_scanStale = false;
        return std::min(m_nextLf, m_nextCr);
    }
}

int32_t FileInStream::readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return 0;
    if (nBytesToRead <= 0) {
        aData = uno::Sequence<int8_t>();
        return 0;
    }
    const size_t wanted = static_cast<size_t>(nBytesToRead);
    if (wanted <= bufferedBytes()) {
        aData = uno::Sequence<int8_t>(
            reinterpret_cast<const int8_t*>(m_readAhead.get() + m_readBegin), nBytesToRead);
        consumeReadAhead(wanted);
        return nBytesToRead;
    }
    // The bytes are gathered in steps that grow with what was delivered, so a large
    // count on a short file costs no more memory than the file holds.
    std::vector<int8_t> bytes;
    auto takeBuffered = [&](size_t count) {
        const char* from = m_readAhead.get() + m_readBegin;
        bytes.insert(bytes.end(), from, from + count);
        consumeReadAhead(count);
    };
    takeBuffered(bufferedBytes());
    while (bytes.size() < wanted) {
        const size_t missing = wanted - bytes.size();
        if (missing < readAheadSize) {
            if (fillReadAhead() == 0)
                break;
            takeBuffered(std::min(missing, bufferedBytes()));
            continue;
        }
        const size_t step = std::min(missing, std::max(bytes.size(), readAheadSize));
        const size_t had = bytes.size();
        bytes.resize(had + step);
        const size_t got = readOnce(m_fd, reinterpret_cast<char*>(bytes.data() + had), step);
        bytes.resize(had + got);
        m_state.advance(got);
        if (got == 0)
            break;
    }
    // Only a read that the caller asked for and that came back short marks the end.
    m_endSeen = bytes.size() < wanted;
    aData = uno::Sequence<int8_t>(bytes.data(), static_cast<int32_t>(bytes.size()));
    return static_cast<int32_t>(bytes.size());
}

int32_t FileInStream::readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) {
    return readBytes(aData, nMaxBytesToRead);
}

void FileInStream::skipBytes(int32_t nBytesToSkip) {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return;
    if (nBytesToSkip >= 0 && static_cast<size_t>(nBytesToSkip) <= bufferedBytes()) {
        consumeReadAhead(static_cast<size_t>(nBytesToSkip));
        m_endSeen = false; // a move clears the end-of-file state
        return;
    }
    const int64_t target = int64_t{m_state.position()} + nBytesToSkip;
    if (target < 0)
        return;
    moveTo(target);
}

int32_t FileInStream::available() {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return 0;
    const int32_t end = measureLength();
    m_endSeen = false;
    return static_cast<int32_t>(static_cast<uint32_t>(end) -
                                static_cast<uint32_t>(m_state.position()));
}

void FileInStream::closeInput() {
    osl::MutexGuard guard(m_state.mutex());
    m_state.close();
    m_fd = -1;
    discardReadAhead();
    m_readAhead.reset();
    m_endSeen = false;
}

uno::Sequence<int8_t> FileInStream::readLine() {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return uno::Sequence<int8_t>();
    if (bufferedBytes() == 0) {
        // This read is the caller's: when it finds nothing, the end is reached.
        if (m_endSeen || fillReadAhead() == 0) {
            m_endSeen = true;
            return uno::Sequence<int8_t>();
        }
    }
    const size_t lineEnd = findLineEnd();
    if (lineEnd == m_readEnd)
        return readLineAcrossRefills();
    return takeBufferedLine(lineEnd);
}

uno::Sequence<int8_t> FileInStream::takeBufferedLine(size_t lineEnd) {
    // The whole line lies in the buffer. It is copied out once, with the terminator's
    // byte standing in for the final 0 (it is consumed here anyway), before the
    // look-ahead for a CR's LF can refill the buffer. One named result, returned as
    // itself, so that it is built in the caller's place.
    const size_t length = lineEnd - m_readBegin;
    char* const begin = m_readAhead.get() + m_readBegin;
    const char terminator = begin[length];
    begin[length] = '\0';
    uno::Sequence<int8_t> line = lineResult(begin, length);
    if (terminator != kCarriageReturn) {
        consumeReadAhead(length + 1);
    } else if (lineEnd + 1 < m_readEnd) {
        // CR LF within the buffer: both go at once.
        consumeReadAhead(length + (begin[length + 1] == kLineFeed ? 2 : 1));
    } else {
        consumeReadAhead(length + 1);
        skipLineFeedAfterCarriageReturn();
    }
    m_endSeen = false;
    return line;
}

void FileInStream::skipLineFeedAfterCarriageReturn() {
    // A refill here is the stream's own look-ahead: it never marks the end.
    if (bufferedBytes() == 0 && fillReadAhead() == 0)
        return;
    if (m_readAhead[m_readBegin] == kLineFeed)
        consumeReadAhead(1);
}

uno::Sequence<int8_t> FileInStream::readLineAcrossRefills() {
    // Bytes of a line that runs past the end of the read-ahead buffer.
    std::string spilled;
    for (;;) {
        if (bufferedBytes() == 0 && fillReadAhead() == 0)
            break;
        const char* begin = m_readAhead.get() + m_readBegin;
        const size_t lineEnd = findLineEnd();
        const size_t length = lineEnd - m_readBegin;
        const size_t room = kMaxLineBytes - spilled.size();
        if (length > room) {
            // Longer than any result can be: hand out what fits, the rest follows.
            uno::Sequence<int8_t> piece = lineResult(spilled, begin, room);
            consumeReadAhead(room);
            m_endSeen = false;
            return piece;
        }
        if (lineEnd == m_readEnd) {
            spilled.append(begin, length);
            consumeReadAhead(length);
            continue;
        }
        const char terminator = begin[length];
        uno::Sequence<int8_t> line = lineResult(spilled, begin, length);
        consumeReadAhead(length + 1);
        if (terminator == kCarriageReturn)
            skipLineFeedAfterCarriageReturn();
        m_endSeen = false;
        return line;
    }
    // The data ended inside the line: a last line without terminator. The end is
    // marked by the next call's read, so that a file that grows meanwhile goes on.
    m_endSeen = false;
    return lineResult(spilled, nullptr, 0);
}

void FileInStream::seek(int64_t location) {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return;
    const int32_t offset = low32(location);
    if (offset < 0)
        return;
    moveTo(offset);
}

int64_t FileInStream::getPosition() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.position();
}

int64_t FileInStream::getLength() {
    osl::MutexGuard guard(m_state.mutex());
    if (m_fd < 0)
        return 0;
    return measureLength();
}

void FileInStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    osl::MutexGuard guard(m_state.mutex());
    m_state.setPredecessor(aPredecessor);
}

uno::Reference<io::XConnectable> FileInStream::getPredecessor() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.getPredecessor();
}

void FileInStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    osl::MutexGuard guard(m_state.mutex());
    m_state.setSuccessor(aSuccessor);
}

uno::Reference<io::XConnectable> FileInStream::getSuccessor() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.getSuccessor();
}

} // namespace com::dax::mirl::hierarchy
