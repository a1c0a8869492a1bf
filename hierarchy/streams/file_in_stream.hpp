// com::dax::mirl::hierarchy::FileInStream: a local file, opened by its 8-bit path, as a
// component that reads bytes, can be repositioned, chained to neighbouring streams and
// read line by line.
#pragma once

#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/streams/detail/file_stream_state.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

namespace detail {
uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path);
} // namespace detail

// Positions are signed 32-bit byte offsets; files of 2 GiB and more are not supported.
// A file that cannot be opened gives a closed stream: reads return nothing and
// measurements return 0. Every operation holds the stream's mutex for its whole run.
class HIERARCHY_API FileInStream
    : public Component<io::XInputStream, io::XSeekable, io::XConnectable, XLineInputStream> {
public:
    // The most bytes the stream reads ahead from the file in one read; the stream hands
    // them out from its own buffer, so the positions seen through every interface stay
    // exact. A pipe or FIFO gives what it holds, and its lines come as they arrive.
    static constexpr size_t readAheadSize = 64 * 1024;

    explicit FileInStream(const rtl::OString& path);

    // Reads up to nBytesToRead bytes; aData becomes exactly the bytes read. A closed
    // stream returns 0 and leaves aData as it was; a count of 0 or less returns 0 with
    // an empty aData.
    int32_t readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) override;
    int32_t readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) override;
    // Moves by nBytesToSkip (negative moves back); a move before the beginning is
    // refused.
    void skipBytes(int32_t nBytesToSkip) override;
    int32_t available() override;
    void closeInput() override;
    // The next line's bytes (zero bytes included) followed by one 0 byte; an empty
    // sequence at the end of the file and on a closed stream. A line ends at LF, CR or
    // CR LF; LF CR ends two lines. A line longer than the largest sequence comes back in
    // pieces.
    uno::Sequence<int8_t> readLine() override;
    // Goes to the low 32 bits of `location`, taken as a signed offset from the
    // beginning; a negative offset is refused.
    void seek(int64_t location) override;
    int64_t getPosition() override;
    int64_t getLength() override;
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    uno::Reference<io::XConnectable> getPredecessor() override;
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    uno::Reference<io::XConnectable> getSuccessor() override;

    ~FileInStream() override;

private:
    // The icon reader's line source reads a file it opened and checked itself.
    friend uno::Reference<XLineInputStream> detail::openRegularFileLines(const rtl::OString& path);
    // Reads a file just opened for reading, at its beginning; the stream owns it from
    // now on and closes it. A null handle gives a closed stream.
    explicit FileInStream(std::FILE* openedFile);

    size_t bufferedBytes() const noexcept { return m_readEnd - m_readBegin; }
    // Refills the empty read-ahead buffer from the file; the count of bytes it holds.
    size_t fillReadAhead();
    // Forgets the read-ahead bytes; the caller repositions the file.
    void discardReadAhead() noexcept;
    // Hands `count` buffered bytes over to the caller: they count as read.
    void consumeReadAhead(size_t count) noexcept;
    // Index of the first CR or LF at or after the read mark, or the buffer's end.
    size_t findLineEnd() noexcept;
    // Goes to `offset` from the file's beginning; the position is taken from the
    // descriptor's offset afterwards (a refused move leaves it where it was).
    void moveTo(int64_t offset) noexcept;
    // The file's length as a 32-bit value; the descriptor's offset stays where it was.
    int32_t measureLength() noexcept;
    // readLine's path for a line that ends inside the buffer, at `lineEnd`.
    uno::Sequence<int8_t> takeBufferedLine(size_t lineEnd);
    // readLine's path for a line that does not end inside the buffer.
    uno::Sequence<int8_t> readLineAcrossRefills();
    // After a line ended by CR: consumes the LF that makes it CR LF, if one follows.
    void skipLineFeedAfterCarriageReturn();

    // Mutex, file handle, current position, successor, predecessor.
    detail::FileStreamState m_state;
    // The open file's descriptor, which every read and move uses; -1 when closed.
    int m_fd = -1;
    // Read-ahead buffer: the bytes from m_readBegin to m_readEnd have been read from the
    // file but not yet delivered, so the file's offset is the position plus their count.
    std::unique_ptr<char[]> m_readAhead;
    size_t m_readBegin = 0;
    size_t m_readEnd = 0;
    // Where the next LF and CR of the buffer are (the buffer's end when there is none);
    // an entry before the read mark is out of date. Each byte is searched at most once
    // per terminator, so lines of lone CRs cost no more than LF lines.
    size_t m_nextLf = 0;
    size_t m_nextCr = 0;
    bool m_scanStale = true;
    // The end-of-file state: set when a read that the caller asked for came back short
    // (a readBytes short of its count, a readLine that found nothing more), never by the
    // stream's own read-ahead; cleared by every move and by each delivered line.
    bool m_endSeen = false;
};

} // namespace com::dax::mirl::hierarchy
