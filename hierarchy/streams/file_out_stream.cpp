#include "hierarchy/streams/file_out_stream.hpp"

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/detail/stream_errors.hpp"
#include "hierarchy/streams/detail/stream_file.hpp"
#include "hierarchy/streams/detail/stream_links.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"
#include "hierarchy/streams/detail/write_side.hpp"

#include <fcntl.h>

namespace com::dax::mirl::hierarchy {

// Destroyed from the last member up: the file is closed first, then the links are
// released, then the mutex goes.
struct HIERARCHY_LOCAL FileOutStream::State {
    osl::Mutex mutex;
    detail::StreamLinks links;
    detail::WriteSide write;
    detail::StreamFile file;
    // The name the stream was opened by, for the messages.
    rtl::OString path;
    // What the open reported: 0 or its error number. Set once, by the constructor.
    int openError = 0;

    ~State() { (void)write.close(file); }
};

FileOutStream::FileOutStream(const rtl::OString& path) : m_state(new State) {
    // A file that cannot be created is not raised: the stream is closed, and openError()
    // tells why.
    m_state->path = path;
    m_state->openError = m_state->file.open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
}

FileOutStream::~FileOutStream() = default;

int32_t FileOutStream::openError() const {
    return m_state->openError;
}

void FileOutStream::writeBytes(const uno::Sequence<int8_t>& aData) {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        detail::raiseNotConnected(m_state->path, m_state->openError,
                                  static_cast<io::XOutputStream*>(this));
    if (const int error = m_state->write.write(m_state->file,
                                               reinterpret_cast<const char*>(aData.getConstArray()),
                                               static_cast<size_t>(aData.getLength())))
        detail::raiseIOException(error, m_state->path, static_cast<io::XOutputStream*>(this));
}

void FileOutStream::flush() {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return;
    if (const int error = m_state->write.flush(m_state->file))
        detail::raiseIOException(error, m_state->path, static_cast<io::XOutputStream*>(this));
}

void FileOutStream::closeOutput() {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return;
    if (const int error = m_state->write.close(m_state->file))
        detail::raiseIOException(error, m_state->path, static_cast<io::XOutputStream*>(this));
}

void FileOutStream::seek(int64_t location) {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return;
    if (!detail::isPosition(location))
        detail::raiseIllegalArgument("the location is not a position of the stream", 0,
                                     static_cast<io::XSeekable*>(this));
    if (const int error = m_state->write.moveTo(m_state->file, location))
        detail::raiseIOException(error, m_state->path, static_cast<io::XSeekable*>(this));
}

int64_t FileOutStream::getPosition() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->write.position();
}

int64_t FileOutStream::getLength() {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return 0;
    int64_t length = 0;
    if (const int error = m_state->write.length(m_state->file, length))
        detail::raiseIOException(error, m_state->path, static_cast<io::XSeekable*>(this));
    return length < 0 ? 0 : length;
}

void FileOutStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    osl::MutexGuard guard(m_state->mutex);
    m_state->links.predecessor = aPredecessor;
}

uno::Reference<io::XConnectable> FileOutStream::getPredecessor() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->links.predecessor;
}

void FileOutStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    osl::MutexGuard guard(m_state->mutex);
    m_state->links.successor = aSuccessor;
}

uno::Reference<io::XConnectable> FileOutStream::getSuccessor() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->links.successor;
}

} // namespace com::dax::mirl::hierarchy
