// The read side of a FileInStream: its position, the bytes read ahead from the file but
// not yet delivered, and whether the end of the data was reached. Every read, move and
// measurement of the input stream is one transition of this state, so that the position
// always counts exactly the bytes delivered to the caller: the descriptor's offset is the
// position plus the buffered bytes.
//
// Each operation returns 0 or the error number that stopped it; the stream turns that
// into the exception its interface declares. A failed operation changes nothing that it
// does not say.
#pragma once

#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/streams/detail/line_end_scan.hpp"
#include "hierarchy/streams/detail/stream_file.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy::detail {

class ReadSide {
public:
    // The most bytes read from the file in one step.
    static constexpr size_t kBufferSize = size_t{64} * 1024;

    int32_t position() const noexcept { return m_position; }

    // Reads up to `count` bytes into `data`, which becomes exactly the bytes read; fewer
    // only at the end of the data. When a read fails, `data` holds the bytes that came
    // before the failure and the position counts them. A count that would pass the
    // largest position reads up to it and fails with EOVERFLOW.
    int readBytes(StreamFile& file, uno::Sequence<int8_t>& data, int32_t count);
    // Reading a line is split so that the stream can call the common case without a
    // frame of its own: most lines lie whole in the buffer, and takeBufferedLine()
    // delivers them without a read; readLineWithRefills() does the rest.
    //
    // Whether the next line lies whole in the buffer and ends within the largest
    // position; `lineEnd` is then the index of its terminator. Never on a closed stream,
    // whose buffer is empty.
    bool findBufferedLine(size_t& lineEnd) const noexcept {
        if (buffered() == 0)
            return false;
        lineEnd = findLineEnd();
        return lineEnd != m_end && lineEnd - m_begin < roomAfter(m_position);
    }
    // The line that findBufferedLine() found, followed by one 0 byte. The stream keeps the
    // line it hands out, so that the next line fills the same block once the caller has
    // let go of this one instead of costing an allocation and a release each. When memory
    // runs out for it (the exception passes on), nothing changes.
    uno::Sequence<int8_t> takeBufferedLine(StreamFile& file, size_t lineEnd) {
        // Copied out once, before the look-ahead for a CR's LF can refill the buffer. The
        // buffer is only read: a byte stored into it just before the copy's wide loads
        // would stall them.
        const size_t length = lineEnd - m_begin;
        const char terminator = m_buffer[lineEnd];
        uno::Sequence<int8_t> line = m_lastLine.assignAndShare(
            reinterpret_cast<const int8_t*>(next()), static_cast<int32_t>(length), 1);
        take(length + 1);
        m_atEnd = false;
        if (terminator == kCarriageReturn) {
            if (buffered() == 0)
                takeLineFeedAfterCarriageReturn(file);
            else if (*next() == kLineFeed && m_position != kLargestPosition)
                take(1); // CR LF within the buffer
        }
        return line;
    }
    // The next line followed by one 0 byte, for a line that does not lie whole in the
    // buffer; an empty sequence at the end of the data and on a closed stream. When a
    // read fails inside a line, or memory runs out for it (the exception passes on), the
    // position goes back to the line's beginning where the file allows it, so that
    // nothing of the line is lost; `error` is then the read's error number.
    uno::Sequence<int8_t> readLineWithRefills(StreamFile& file, int& error);
    // Moves by `count` bytes; EINVAL before the beginning, EOVERFLOW past the largest
    // position, and the position stays.
    int skip(StreamFile& file, int32_t count);
    // Goes to `offset`, a valid position; when the file refuses, nothing changes.
    int moveTo(StreamFile& file, int64_t offset);
    // The bytes from the position to the end of the file; for a file that cannot be
    // measured, the bytes read ahead.
    int available(StreamFile& file, int32_t& count);
    // Forgets the read-ahead bytes and frees the buffer; the position stays.
    void close() noexcept;

private:
    size_t buffered() const noexcept { return m_end - m_begin; }
    const char* next() const noexcept { return m_buffer.get() + m_begin; }
    // Fills the empty buffer with one read; `got` is 0 at the end of the data.
    int refill(StreamFile& file, size_t& got);
    // The caller takes `count` buffered bytes: they count as read.
    void take(size_t count) noexcept {
        m_begin += count;
        m_position += static_cast<int32_t>(count);
    }
    // At the largest position: EOVERFLOW when the file holds more bytes, which the stream
    // cannot reach, and 0 when the data ends there.
    int dataPastLargestPosition(StreamFile& file);
    // Index of the first CR or LF at or after the read mark, or the buffer's end.
    size_t findLineEnd() const noexcept {
        const char* buffer = m_buffer.get();
        return static_cast<size_t>(m_findLineEnd(buffer + m_begin, buffer + m_end) - buffer);
    }
    static constexpr char kLineFeed = '\n';
    static constexpr char kCarriageReturn = '\r';
    uno::Sequence<int8_t> readLineAcrossRefills(StreamFile& file, int& error);
    // The work of readLineAcrossRefills, but for going back when memory runs out.
    uno::Sequence<int8_t> collectLineAcrossRefills(StreamFile& file, int& error, int32_t lineStart);
    // After a line ended by CR: takes the LF that makes it CR LF, if one follows.
    void takeLineFeedAfterCarriageReturn(StreamFile& file);

    LineEndFinder m_findLineEnd = lineEndFinder();
    std::unique_ptr<char[]> m_buffer;
    // The last line handed out of the buffer, whose block the next one reuses when the
    // caller has released it.
    uno::Sequence<int8_t> m_lastLine;
    size_t m_begin = 0;
    size_t m_end = 0;
    int32_t m_position = 0;
    // Set when a read that the caller asked for found no more data (never by the
    // stream's own read-ahead); cleared by every move and by each delivered line.
    bool m_atEnd = false;
};

} // namespace com::dax::mirl::hierarchy::detail
