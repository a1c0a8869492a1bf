#include "hierarchy/streams/detail/read_side.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// A result that grows as its bytes arrive. Its sequence grows where it is, by a
// thirty-second at least once it is large, so that a long result is neither held twice nor copied
// again and again where the allocator cannot grow a block in place; it ends with its exact length.
class GrowingResult {
public:
    // Room for `count` more bytes after those held: where they go.
    char* reserve(size_t count) {
        const size_t needed = m_held + count;
        const size_t capacity = static_cast<size_t>(m_bytes.getLength());
        if (needed > capacity) {
            const size_t grown = std::min(std::max(needed, capacity + capacity / 32),
                                          static_cast<size_t>(kLargestPosition));
            m_bytes.realloc(static_cast<int32_t>(grown));
        }
        return reinterpret_cast<char*>(m_bytes.getArray()) + m_held;
    }
    void append(const char* bytes, size_t count) {
        std::memcpy(reserve(count), bytes, count);
        m_held += count;
    }
    // `count` bytes were written where reserve pointed.
    void added(size_t count) noexcept { m_held += count; }
    size_t size() const noexcept { return m_held; }
    // The bytes held and `zeros` 0 bytes after them (room beyond the held bytes is never
    // written, so it holds zeros).
    uno::Sequence<int8_t> finish(size_t zeros = 0) {
        m_bytes.realloc(static_cast<int32_t>(m_held + zeros));
        return std::move(m_bytes);
    }

private:
    uno::Sequence<int8_t> m_bytes;
    size_t m_held = 0;
};

} // namespace

int ReadSide::refill(StreamFile& file, size_t& got) {
    if (!m_buffer)
        m_buffer.reset(new char[kBufferSize + kLineEndScanOverread]);
    m_begin = m_end = 0;
    const int error = file.readSome(m_buffer.get(), kBufferSize, got);
    m_end = got;
    // The line end finder may look this far past the bytes read.
    std::memset(m_buffer.get() + m_end, 0, kLineEndScanOverread);
    return error;
}

int ReadSide::readBytes(StreamFile& file, uno::Sequence<int8_t>& data, int32_t count) {
    if (count <= 0) {
        data = uno::Sequence<int8_t>();
        return 0;
    }
    const size_t room = roomAfter(m_position);
    const size_t wanted = std::min(static_cast<size_t>(count), room);
    if (wanted <= buffered() && wanted > 0) {
        data = uno::Sequence<int8_t>(reinterpret_cast<const int8_t*>(next()),
                                     static_cast<int32_t>(wanted));
        take(wanted);
        return wanted < static_cast<size_t>(count) ? dataPastLargestPosition(file) : 0;
    }
    // The result grows as the bytes arrive, and large reads go straight into it, so a
    // large count on a short file costs no more than the file holds, and a large read
    // no more than its result and the buffer.
    GrowingResult result;
    if (const size_t fromBuffer = std::min(wanted, buffered())) {
        result.append(next(), fromBuffer);
        take(fromBuffer);
    }
    int error = 0;
    while (result.size() < wanted) {
        const size_t missing = wanted - result.size();
        // What a regular file holds beyond the offset as it stands now; -1 for others.
        const int64_t remaining = file.remainingBytes();
        size_t got = 0;
        if (missing < kBufferSize || remaining == 0) {
            // A small rest, or a file that may have ended: through the buffer.
            if ((error = refill(file, got)) != 0 || got == 0)
                break;
            const size_t step = std::min(missing, got);
            result.append(next(), step);
            take(step);
            continue;
        }
        // A regular file is read in one step up to its end as it stands now; other files
        // a buffer at a time, as they deliver.
        const size_t step = remaining > 0 ? std::min(missing, static_cast<size_t>(remaining))
                                          : std::min(missing, kBufferSize);
        error = file.readSome(result.reserve(step), step, got);
        result.added(got);
        m_position += static_cast<int32_t>(got);
        if (error != 0 || got == 0)
            break;
    }
    const size_t have = result.size();
    m_atEnd = error == 0 && have < wanted;
    data = result.finish();
    if (error == 0 && have == wanted && wanted < static_cast<size_t>(count))
        error = dataPastLargestPosition(file);
    return error;
}

int ReadSide::dataPastLargestPosition(StreamFile& file) {
    // The bytes found stay buffered; the position stays at the largest one.
    size_t got = buffered();
    if (got == 0) {
        if (const int error = refill(file, got))
            return error;
    }
    if (got == 0) {
        m_atEnd = true;
        return 0;
    }
    return EOVERFLOW;
}

uno::Sequence<int8_t> ReadSide::readLineWithRefills(StreamFile& file, int& error) {
    if (!file.isOpen())
        return uno::Sequence<int8_t>();
    if (buffered() == 0) {
        // This read is the caller's: when it finds nothing, the end is reached.
        size_t got = 0;
        if (m_atEnd)
            return uno::Sequence<int8_t>();
        if ((error = refill(file, got)) != 0)
            return uno::Sequence<int8_t>();
        if (got == 0) {
            m_atEnd = true;
            return uno::Sequence<int8_t>();
        }
    }
    const size_t lineEnd = findLineEnd();
    if (lineEnd == m_end || lineEnd - m_begin >= roomAfter(m_position))
        return readLineAcrossRefills(file, error);
    return takeBufferedLine(file, lineEnd);
}

void ReadSide::takeLineFeedAfterCarriageReturn(StreamFile& file) {
    // A refill here is the stream's own look-ahead: it never marks the end, and a failure
    // is met again by the next read, which reports it.
    if (m_position == kLargestPosition)
        return;
    size_t got = 0;
    if (buffered() == 0 && (refill(file, got) != 0 || got == 0))
        return;
    if (*next() == kLineFeed)
        take(1);
}

uno::Sequence<int8_t> ReadSide::readLineAcrossRefills(StreamFile& file, int& error) {
    const int32_t lineStart = m_position;
    try {
        return collectLineAcrossRefills(file, error, lineStart);
    } catch (...) {
        // Memory ran out while the line grew (its part is released by now): back to the
        // line's beginning as after a read error, so that the line can be read again
        // whole once there is memory for it, never its tail taken for a line.
        if (m_position != lineStart)
            moveTo(file, lineStart);
        throw;
    }
}

uno::Sequence<int8_t> ReadSide::collectLineAcrossRefills(StreamFile& file, int& error,
                                                         int32_t lineStart) {
    // The line grows in the result itself as it arrives, which ends with its 0 byte.
    GrowingResult line;
    for (;;) {
        size_t got = buffered();
        if (got == 0 && ((error = refill(file, got)) != 0 || got == 0))
            break;
        const size_t lineEnd = findLineEnd();
        const size_t piece = lineEnd - m_begin;
        // The line, its 0 byte and the position after it must stay within 32 bits.
        if (piece >= roomAfter(m_position)) {
            error = EOVERFLOW;
            break;
        }
        line.append(next(), piece);
        if (lineEnd == m_end) {
            take(piece);
            continue;
        }
        const char terminator = *(next() + piece);
        take(piece + 1);
        if (terminator == kCarriageReturn)
            takeLineFeedAfterCarriageReturn(file);
        m_atEnd = false;
        return line.finish(1);
    }
    if (error != 0) {
        // Back to the line's beginning, so that a later read delivers it whole; a pipe,
        // which cannot go back, has lost what it gave.
        if (line.size() > 0)
            moveTo(file, lineStart);
        return uno::Sequence<int8_t>();
    }
    // The data ended inside the line: a last line without terminator. The end is marked
    // by the next call's read, so that a file that grows meanwhile goes on.
    m_atEnd = false;
    return line.finish(1);
}

int ReadSide::skip(StreamFile& file, int32_t count) {
    if (count >= 0 && static_cast<size_t>(count) <= buffered() &&
        static_cast<size_t>(count) <= roomAfter(m_position)) {
        take(static_cast<size_t>(count));
        m_atEnd = false; // a move clears the end of the data
        return 0;
    }
    const int64_t target = int64_t{m_position} + count;
    if (target < 0)
        return EINVAL;
    if (target > kLargestPosition)
        return EOVERFLOW;
    return moveTo(file, target);
}

int ReadSide::moveTo(StreamFile& file, int64_t offset) {
    // The file moves first: when it refuses, the buffered bytes are still the next ones.
    if (const int error = file.seekTo(offset))
        return error;
    m_begin = m_end = 0;
    m_position = static_cast<int32_t>(offset);
    m_atEnd = false;
    return 0;
}

int ReadSide::available(StreamFile& file, int32_t& count) {
    int64_t length = 0;
    if (const int error = file.length(length))
        return error;
    count = length < 0 ? clampedCount(static_cast<int64_t>(buffered()))
                       : clampedCount(length - m_position);
    m_atEnd = false;
    return 0;
}

void ReadSide::close() noexcept {
    m_lastLine = uno::Sequence<int8_t>();
    m_buffer.reset();
    m_begin = m_end = 0;
    m_atEnd = false;
}

} // namespace com::dax::mirl::hierarchy::detail
