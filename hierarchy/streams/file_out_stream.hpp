/// \file
/// com::dax::mirl::hierarchy::FileOutStream: a local file, created or truncated by its
/// 8-bit path, as a component that writes bytes, can be repositioned and chained to
/// neighbouring streams.
#pragma once

#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

/// A local file, created or truncated by its 8-bit path, as a component stream.
///
/// The stream writes bytes (io::XOutputStream), can be repositioned (io::XSeekable) and is
/// linked to the neighbouring streams of a chain (io::XConnectable). Create it with `new`
/// and hold it through uno::Reference; the last release hands the buffered bytes to the
/// file, closes it and destroys the object (never `delete` it).
///
/// Positions are signed 32-bit byte offsets, from 0 to 2^31 - 1: the stream never passes
/// the largest one, and files of 2 GiB and more are not supported.
///
/// A file that cannot be created (a missing directory, one that may not be written, a name
/// holding a NUL byte, which creates and truncates nothing) gives a closed stream, and
/// openError() tells why; closeOutput() closes the stream too. On a closed stream
/// writeBytes() raises io::NotConnectedException, whose `Message` names the file and, when
/// it never opened, the reason ("/nonexistent/dir/f: cannot open for writing: No such file
/// or directory"); every other operation raises nothing: flush(), closeOutput() and seek() do
/// nothing, getLength() returns 0 and getPosition() keeps its last value. Nothing reopens a stream.
///
/// Written bytes may wait in the stream's buffer. Every operation that hands them to the
/// file (writeBytes(), flush(), seek(), getLength(), closeOutput()) raises io::IOException
/// whose `Message` is the file's name and the system's text ("/mnt/f: No space left on
/// device") and whose `Context` is the stream when the file does not take them; the bytes it did
/// not take are dropped, not tried again, and the position is then what the file really holds from
/// the stream's writes. The destructor cannot raise: a caller that must know that every byte
/// arrived calls closeOutput() (or flush()) and sees its failure. A signal never fails or shortens
/// an operation. rtl::OUString::toUtf8() makes the messages printable.
///
/// \par Threads
/// Every operation holds the stream's own mutex for its whole run, so one stream may be
/// shared between threads: their calls are serialised, each one step (the bytes of one
/// writeBytes() call are never interleaved with another's). No lock is shared between
/// streams. Reference counting is atomic.
class HIERARCHY_API FileOutStream
    : public Component<io::XOutputStream, io::XSeekable, io::XConnectable> {
public:
    /// Creates the file `path`, or truncates it to length 0 when it exists, for writing
    /// from position 0.
    ///
    /// A file that cannot be created raises nothing: the stream is then closed, and
    /// openError() tells why.
    /// \param path the file's name as 8-bit text, passed to the system as it is; a name
    ///     holding a NUL byte creates nothing. The messages of the stream's exceptions name
    ///     the file by it, read as UTF-8.
    explicit FileOutStream(const rtl::OString& path);

    /// Why the file did not open.
    ///
    /// Never raises, and does not change: closeOutput() leaves it as the open made it.
    /// \return 0 when the file opened; otherwise the system's error number of the failed
    ///     open (ENOENT for a missing directory, EACCES for one that may not be written,
    ///     EROFS on a read-only file system...), and EINVAL for a name holding a NUL byte.
    int32_t openError() const;

    /// Writes all of `aData` at the position, which moves past the bytes written.
    ///
    /// Writing over existing bytes replaces them; an empty sequence changes nothing.
    /// \param aData the bytes to write; the stream does not keep the sequence.
    /// \throws io::NotConnectedException on a closed stream, with the stream as `Context`;
    ///     nothing is written. Its `Message` is "<path>: cannot open for writing: <the
    ///     system's text>" for a file that never opened, "<path>: the stream is closed"
    ///     after closeOutput().
    /// \throws io::IOException when the file does not take the bytes (the position then
    ///     counts what it took), or when the bytes would pass the largest position (nothing
    ///     is written).
    void writeBytes(const uno::Sequence<int8_t>& aData) override;
    /// Hands the buffered bytes to the file. On a closed stream nothing happens.
    ///
    /// \throws io::IOException when the file does not take them.
    void flush() override;
    /// Hands the buffered bytes to the file and closes it, in any case: the stream is
    /// closed afterwards, also when this raises.
    ///
    /// The position keeps its value; the links stay. On a closed stream nothing happens.
    /// \throws io::IOException when either step fails, such as a write the file system
    ///     could complete only at close. An interrupted close (EINTR) is not a failure: on
    ///     Linux the file is closed by then.
    void closeOutput() override;
    /// Goes to `location` bytes from the beginning of the file, after handing the buffered
    /// bytes to it.
    ///
    /// A location past the end is allowed: a write there leaves a hole of zero bytes. On a
    /// closed stream nothing happens, whatever the location.
    /// \param location the new position, 0 to 2^31 - 1.
    /// \throws lang::IllegalArgumentException for a location that is not a position
    ///     (negative or past 2^31 - 1); io::IOException for a file that cannot be
    ///     positioned (a pipe) or that does not take the buffered bytes. The position then
    ///     stays where it was, less the buffered bytes that the file did not take.
    void seek(int64_t location) override;
    /// The position: the offset of the next byte to write.
    ///
    /// \return 0 to 2^31 - 1; on a closed stream the position it had when it was closed (0
    ///     when the file was never created). Never raises.
    int64_t getPosition() override;
    /// The length of the file with the buffered bytes; the position does not move.
    ///
    /// \return the length in bytes; 0 for a pipe or FIFO, which cannot be measured, and on
    ///     a closed stream.
    /// \throws io::IOException when the file does not take the buffered bytes or cannot be
    ///     measured.
    int64_t getLength() override;
    /// \copydoc io::XConnectable::setPredecessor()
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    /// \copydoc io::XConnectable::getPredecessor()
    uno::Reference<io::XConnectable> getPredecessor() override;
    /// \copydoc io::XConnectable::setSuccessor()
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    /// \copydoc io::XConnectable::getSuccessor()
    uno::Reference<io::XConnectable> getSuccessor() override;

    /// Hands the buffered bytes to the file, closes it and releases the links; runs when
    /// the last reference goes. A failure then is not told.
    ~FileOutStream() override;

private:
    // Mutex, file, write state and links; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
