#include "hierarchy/streams/file_in_stream.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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

} // namespace

namespace {

// The stream reads ahead into its own buffer in large steps, so the file's stdio buffer
// would only copy every byte once more (and cost a status call to size it).
void readUnbuffered(std::FILE* file) {
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
}

} // namespace

FileInStream::FileInStream(const rtl::OString& path) : m_state(path, "rb") {
    readUnbuffered(m_state.file());
}

FileInStream::FileInStream(std::FILE* adoptedFile) : m_state(adoptedFile) {
    readUnbuffered(m_state.file());
}

FileInStream::~FileInStream() = default;

size_t FileInStream::fillReadAhead() {
    if (!m_readAhead)
        m_readAhead.reset(new char[readAheadSize]);
    m_readBegin = 0;
    m_readEnd = std::fread(m_readAhead.get(), 1, readAheadSize, m_state.file());
    m_scanStale = true;
    if (m_readEnd < readAheadSize)
        m_endSeen = true; // the end, or a read error, which counts as the end
    return m_readEnd;
}

void FileInStream::forgetEnd() noexcept {
    if (m_endSeen) {
        std::clearerr(m_state.file());
        m_endSeen = false;
    }
}

void FileInStream::discardReadAhead() noexcept {
    m_readBegin = m_readEnd = 0;
    m_scanStale = true;
}

void FileInStream::consumeReadAhead(size_t count) noexcept {
    m_readBegin += count;
    m_state.advance(count);
}

size_t FileInStream::findLineEnd() noexcept {
    const char* buffer = m_readAhead.get();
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

int32_t FileInStream::readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) {
    osl::MutexGuard guard(m_state.mutex());
    FILE* file = m_state.file();
    if (!file)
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
        const size_t got = std::fread(bytes.data() + had, 1, step, file);
        bytes.resize(had + got);
        m_state.advance(got);
        if (got < step) {
            m_endSeen = true;
            break;
        }
    }
    aData = uno::Sequence<int8_t>(bytes.data(), static_cast<int32_t>(bytes.size()));
    return static_cast<int32_t>(bytes.size());
}

int32_t FileInStream::readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) {
    return readBytes(aData, nMaxBytesToRead);
}

void FileInStream::skipBytes(int32_t nBytesToSkip) {
    osl::MutexGuard guard(m_state.mutex());
    FILE* file = m_state.file();
    if (!file)
        return;
    if (nBytesToSkip >= 0 && static_cast<size_t>(nBytesToSkip) <= bufferedBytes()) {
        consumeReadAhead(static_cast<size_t>(nBytesToSkip));
        forgetEnd(); // a move clears the end-of-file state
        return;
    }
    const int64_t target = int64_t{m_state.position()} + nBytesToSkip;
    if (target < 0)
        return;
    discardReadAhead();
    m_state.moveTo(target);
    m_endSeen = false;
}

int32_t FileInStream::available() {
    osl::MutexGuard guard(m_state.mutex());
    if (!m_state.file())
        return 0;
    const int64_t fileOffset = int64_t{m_state.position()} + static_cast<int64_t>(bufferedBytes());
    const int32_t end = m_state.measureLength(fileOffset);
    m_endSeen = false;
    return static_cast<int32_t>(static_cast<uint32_t>(end) -
                                static_cast<uint32_t>(m_state.position()));
}

void FileInStream::closeInput() {
    osl::MutexGuard guard(m_state.mutex());
    m_state.close();
    discardReadAhead();
    m_readAhead.reset();
    m_endSeen = false;
}

uno::Sequence<int8_t> FileInStream::readLine() {
    osl::MutexGuard guard(m_state.mutex());
    FILE* file = m_state.file();
    if (!file || (bufferedBytes() == 0 && m_endSeen))
        return uno::Sequence<int8_t>();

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
            return piece;
        }
        if (lineEnd == m_readEnd) {
            spilled.append(begin, length);
            consumeReadAhead(length);
            continue;
        }
        // The result is made before the look-ahead below can refill the buffer. A line
        // that lies wholly in the buffer is copied out once, with the terminator's byte
        // standing in for the final 0: it is consumed here anyway.
        const char terminator = begin[length];
        uno::Sequence<int8_t> line = spilled.empty()
                                         ? (m_readAhead[lineEnd] = '\0', lineResult(begin, length))
                                         : lineResult(spilled, begin, length);
        consumeReadAhead(length + 1);
        if (terminator == kCarriageReturn) {
            if (bufferedBytes() == 0)
                fillReadAhead();
            if (bufferedBytes() > 0 && m_readAhead[m_readBegin] == kLineFeed)
                consumeReadAhead(1);
        }
        forgetEnd(); // a line was delivered: the end is found by the next call
        return line;
    }
    if (spilled.empty())
        return uno::Sequence<int8_t>();
    forgetEnd();
    return lineResult(spilled, nullptr, 0);
}

void FileInStream::seek(int64_t location) {
    osl::MutexGuard guard(m_state.mutex());
    if (!m_state.file())
        return;
    const int32_t offset =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(location)));
    if (offset < 0)
        return;
    discardReadAhead();
    m_state.moveTo(offset);
    m_endSeen = false;
}

int64_t FileInStream::getPosition() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.position();
}

int64_t FileInStream::getLength() {
    osl::MutexGuard guard(m_state.mutex());
    if (!m_state.file())
        return 0;
    return m_state.measureLength(int64_t{m_state.position()} +
                                 static_cast<int64_t>(bufferedBytes()));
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
