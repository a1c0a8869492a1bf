/// \file
/// com::dax::mirl::hierarchy::FileInStream: a local file, opened by its 8-bit path, as a
/// component that reads bytes, can be repositioned, chained to neighbouring streams and
/// read line by line.
#pragma once

#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

/// \cond
namespace detail {
struct FileInStreamFactory; // inside the library: streams over files it opened itself
} // namespace detail
/// \endcond

/// A local file, opened for reading by its 8-bit path, as a component stream.
///
/// The stream reads bytes (io::XInputStream), can be repositioned (io::XSeekable), is
/// linked to the neighbouring streams of a chain (io::XConnectable) and delivers the file
/// line by line (XLineInputStream). Create it with `new` and hold it through
/// uno::Reference; the last release closes the file and destroys the object (never
/// `delete` it).
///
/// Positions are signed 32-bit byte offsets, from 0 to 2^31 - 1, although XSeekable
/// carries 64-bit values: the stream never passes the largest one, and files of 2 GiB and
/// more are not supported.
///
/// A file that cannot be opened (a missing file, one that may not be read, a name holding
/// a NUL byte) gives a closed stream, and openError() tells why; closeInput() closes the
/// stream too. A closed stream raises nothing:
/// reads return 0 or an empty sequence, measurements return 0, skipBytes() and seek() do
/// nothing, and getPosition() keeps its last value. Nothing reopens a stream.
///
/// Failures are told: a read, a move or a measurement that the system refuses raises
/// io::IOException whose `Message` is the file's name and the system's text
/// ("/mnt/f: Input/output error") and whose `Context` is the stream; readLine(), whose
/// interface declares nothing else, raises uno::RuntimeException with the same message.
/// (rtl::OUString::toUtf8() makes the message printable.) The end of the file is told only by a
/// short count or an empty line, never by an exception, and a read error is never taken
/// for the end. A signal never fails or shortens an operation.
///
/// \par Threads
/// Every operation holds the stream's own mutex for its whole run, so one stream may be
/// shared between threads: their calls are serialised, each one step (a line is read as
/// one step with respect to the other operations). No lock is shared between streams, so
/// different streams work independently. Reference counting is atomic.
class HIERARCHY_API FileInStream
    : public Component<io::XInputStream, io::XSeekable, io::XConnectable, XLineInputStream> {
public:
    /// The most bytes the stream reads ahead from the file in one read.
    ///
    /// The stream hands them out from its own buffer, so the positions seen through every
    /// interface stay exact. A pipe or FIFO gives what it holds, and its lines come as they
    /// arrive.
    static constexpr size_t readAheadSize = size_t{64} * 1024;

    /// Opens the file `path` for reading, at position 0.
    ///
    /// A file that cannot be opened raises nothing: the stream is then closed, and
    /// openError() tells why.
    /// \param path the file's name as 8-bit text, passed to the system as it is; a name
    ///     holding a NUL byte opens nothing. The messages of the stream's exceptions name
    ///     the file by it, read as UTF-8.
    explicit FileInStream(const rtl::OString& path);

    /// Why the file did not open.
    ///
    /// Never raises, and does not change: closeInput() leaves it as the open made it.
    /// \return 0 when the file opened; otherwise the system's error number of the failed
    ///     open (ENOENT for a missing file, EACCES for one that may not be read...), and
    ///     EINVAL for a name holding a NUL byte.
    int32_t openError() const;

    /// Reads up to `nBytesToRead` bytes from the position on.
    ///
    /// \param aData becomes exactly the bytes read (a new sequence; what it held before is
    ///     released), fewer than asked only at the end of the file. On a closed stream it is
    ///     left as it was.
    /// \param nBytesToRead the most bytes to read; 0 or less reads nothing and makes
    ///     `aData` empty.
    /// \return the number of bytes read, which the position moves by: 0 at the end of the
    ///     file and on a closed stream.
    /// \throws io::IOException when a read fails (`aData` then holds the bytes read before
    ///     the failure, which the position counts), or when the count would pass the
    ///     largest position (the bytes up to it are read, and the position stays there).
    int32_t readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) override;
    /// Reads up to `nMaxBytesToRead` bytes: the same as readBytes().
    ///
    /// \param aData as for readBytes().
    /// \param nMaxBytesToRead as `nBytesToRead` of readBytes().
    /// \return as readBytes() returns.
    /// \throws io::IOException as readBytes() raises it.
    int32_t readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) override;
    /// Moves the position by `nBytesToSkip` bytes; a negative count moves back.
    ///
    /// A move past the end of the file is allowed (later reads then return 0). On a closed
    /// stream nothing happens.
    /// \param nBytesToSkip the bytes to move by.
    /// \throws io::IOException for a move before the beginning or past the largest
    ///     position, or one the system refuses (a pipe moves only within the bytes read
    ///     ahead); the position then stays where it was.
    void skipBytes(int32_t nBytesToSkip) override;
    /// The bytes that can be read without waiting; the position does not move.
    ///
    /// \return for a regular file the bytes from the position to the end of the file (0
    ///     at or past the end, at most 2^31 - 1); for a pipe or FIFO, which cannot be
    ///     measured, the bytes already read ahead; 0 on a closed stream.
    /// \throws io::IOException when the system cannot measure the file.
    int32_t available() override;
    /// Closes the file; the stream is closed from then on.
    ///
    /// The position keeps its value; the links to the neighbouring streams stay. A second
    /// call does nothing, and closing never fails (nothing was written).
    void closeInput() override;
    /// Reads the next line.
    ///
    /// A line ends at LF, CR or CR LF; LF CR ends two lines (the second one empty), and a
    /// last line without a terminator is still a line. The position moves past the line
    /// and its terminator.
    /// \return the line's bytes (zero bytes included) followed by one 0 byte, so an empty
    ///     line is one 0 byte; an empty sequence at the end of the file and on a closed
    ///     stream. The sequence is the caller's to keep.
    /// \throws uno::RuntimeException with the system's message when a read fails, or when
    ///     the line would pass the largest position; the position then goes back to the
    ///     line's beginning (a pipe, which cannot go back, loses the part of the line it
    ///     gave).
    /// \throws std::bad_alloc when there is no memory for the line, with what was held of
    ///     it released and the position back at the line's beginning as after a failed
    ///     read, so that a later call delivers the line whole, never its rest as a line of
    ///     its own.
    uno::Sequence<int8_t> readLine() override;
    /// Goes to `location` bytes from the beginning of the file.
    ///
    /// A location past the end is allowed (later reads then return 0). On a closed stream
    /// nothing happens, whatever the location.
    /// \param location the new position, 0 to 2^31 - 1.
    /// \throws lang::IllegalArgumentException for a location that is not a position
    ///     (negative or past 2^31 - 1); io::IOException for a file that cannot be
    ///     positioned (a pipe). The position then stays where it was.
    void seek(int64_t location) override;
    /// The position: the offset of the next byte to read.
    ///
    /// \return 0 to 2^31 - 1; on a closed stream the position it had when it was closed (0
    ///     when the file was never opened). Never raises.
    int64_t getPosition() override;
    /// The length of the file; the position does not move.
    ///
    /// \return the file's length in bytes; 0 for a pipe or FIFO, which cannot be measured,
    ///     and on a closed stream.
    /// \throws io::IOException when the system cannot measure the file.
    int64_t getLength() override;
    /// \copydoc io::XConnectable::setPredecessor()
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    /// \copydoc io::XConnectable::getPredecessor()
    uno::Reference<io::XConnectable> getPredecessor() override;
    /// \copydoc io::XConnectable::setSuccessor()
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    /// \copydoc io::XConnectable::getSuccessor()
    uno::Reference<io::XConnectable> getSuccessor() override;

    /// Closes the file if it is open and releases the links; runs when the last reference
    /// goes.
    ~FileInStream() override;

private:
    // Inside the library only (not exported): a closed stream without a file, which
    // detail::FileInStreamFactory then gives the file that another part of the library
    // opened and checked. The library's other parts go through readCheckedFileLines() (in
    // hierarchy/streams/checked_file_lines.hpp, not installed).
    friend struct detail::FileInStreamFactory;
    HIERARCHY_LOCAL FileInStream();

    // readLine() for a line that does not lie whole in the buffer, for the end and for a
    // closed stream; out of line, so that the common case keeps no state for it.
    HIERARCHY_LOCAL uno::Sequence<int8_t> readLineWithRefills();

    // Mutex, file, read state and links; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
