/*
 * Implements a buffered output stream over one file, with all its state in State. Operations that
 * touch the file pass a lambda to detail::callOnOpenFile, and the lambda drives the write side
 * with the shared file. Position, open error and links are answered directly from the state, so
 * they need no open file.
 */
#include "hierarchy/streams/file_out_stream.hpp"

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/detail/open_file_call.hpp"
#include "hierarchy/streams/detail/stream_errors.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"
#include "hierarchy/streams/detail/stream_state.hpp"
#include "hierarchy/streams/detail/write_side.hpp"

#include <fcntl.h>

namespace com::dax::mirl::hierarchy {

// The buffered bytes are handed to the file and the file is closed first, then the write
// side goes, then what detail::StreamState holds.
struct HIERARCHY_LOCAL FileOutStream::State : detail::StreamState {
    detail::WriteSide write;

    // Runs while the write side and the base's file still exist. The result is dropped because a
    // destructor must not throw.
    ~State() { (void)write.close(file); }
};

FileOutStream::FileOutStream(const rtl::OString& path) : m_state(new State) {
    // A file that cannot be created is not raised: the stream is closed, and openError()
    // tells why.
    m_state->path = path;
    // O_TRUNC empties an existing file right here, before any write; O_NOCTTY keeps a terminal
    // path from becoming the controlling terminal.
    m_state->openError = m_state->file.open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
}

// Defaulted here because unique_ptr can delete State only where its type is complete.
FileOutStream::~FileOutStream() = default;

int32_t FileOutStream::openError() const {
    return m_state->openError;
}

void FileOutStream::writeBytes(const uno::Sequence<int8_t>& aData) {
    // Only this call asks for an exception on a closed stream; the others keep the default.
    detail::callOnOpenFile(
        *m_state, static_cast<io::XOutputStream*>(this),
        [&] {
            return m_state->write.write(m_state->file,
                                        reinterpret_cast<const char*>(aData.getConstArray()),
                                        static_cast<size_t>(aData.getLength()));
        },
        detail::WhenClosed::RaiseNotConnected);
}

void FileOutStream::flush() {
    detail::callOnOpenFile(*m_state, static_cast<io::XOutputStream*>(this),
                           [&] { return m_state->write.flush(m_state->file); });
}

void FileOutStream::closeOutput() {
    detail::callOnOpenFile(*m_state, static_cast<io::XOutputStream*>(this),
                           [&] { return m_state->write.close(m_state->file); });
}

void FileOutStream::seek(int64_t location) {
    detail::callOnOpenFile(*m_state, static_cast<io::XSeekable*>(this), [&] {
        // Checked inside the lambda, so a closed stream ignores even a bad location such as -1.
        if (!detail::isPosition(location))
            detail::raiseIllegalArgument("the location is not a position of the stream", 0,
                                         static_cast<io::XSeekable*>(this));
        return m_state->write.moveTo(m_state->file, location);
    });
}

int64_t FileOutStream::getPosition() {
    osl::MutexGuard guard(m_state->mutex);
    // Bypasses callOnOpenFile, so the last position stays readable after closing.
    return m_state->write.position();
}

int64_t FileOutStream::getLength() {
    int64_t length = 0;
    detail::callOnOpenFile(*m_state, static_cast<io::XSeekable*>(this),
                           [&] { return m_state->write.length(m_state->file, length); });
    // The initial 0 stands for a closed stream; a negative length also becomes 0.
    return length < 0 ? 0 : length;
}

void FileOutStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    m_state->setPredecessor(aPredecessor);
}

uno::Reference<io::XConnectable> FileOutStream::getPredecessor() {
    return m_state->predecessor();
}

void FileOutStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    m_state->setSuccessor(aSuccessor);
}

uno::Reference<io::XConnectable> FileOutStream::getSuccessor() {
    return m_state->successor();
}

} // namespace com::dax::mirl::hierarchy
