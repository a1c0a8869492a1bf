#include "hierarchy/streams/file_out_stream.hpp"

#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/detail/system_error_text.hpp"

#include <cerrno>

namespace com::dax::mirl::hierarchy {

FileOutStream::FileOutStream(const rtl::OString& path) : m_state(path, "wb") {}

FileOutStream::~FileOutStream() = default;

void FileOutStream::raiseIOException(int errorNumber) {
    throw io::IOException(detail::systemErrorText(errorNumber),
                          uno::Reference<uno::XInterface>(static_cast<io::XOutputStream*>(this)));
}

void FileOutStream::writeBytes(const uno::Sequence<int8_t>& aData) {
    osl::MutexGuard guard(m_state.mutex());
    FILE* file = m_state.file();
    if (!file)
        throw io::NotConnectedException(rtl::OUString(), uno::Reference<uno::XInterface>());
    const size_t length = static_cast<size_t>(aData.getLength());
    errno = 0;
    const size_t written = std::fwrite(aData.getConstArray(), 1, length, file);
    const int error = errno;
    m_state.advance(written);
    if (written < length)
        raiseIOException(error);
}

void FileOutStream::flush() {
    osl::MutexGuard guard(m_state.mutex());
    FILE* file = m_state.file();
    if (file && std::fflush(file) != 0)
        raiseIOException(errno);
}

void FileOutStream::closeOutput() {
    osl::MutexGuard guard(m_state.mutex());
    if (m_state.file() && m_state.close() != 0)
        raiseIOException(errno);
}

void FileOutStream::seek(int64_t location) {
    osl::MutexGuard guard(m_state.mutex());
    if (!m_state.file())
        return;
    const int32_t offset =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(location)));
    if (offset >= 0)
        m_state.moveTo(offset);
}

int64_t FileOutStream::getPosition() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.position();
}

int64_t FileOutStream::getLength() {
    osl::MutexGuard guard(m_state.mutex());
    if (!m_state.file())
        return 0;
    return m_state.measureLength(m_state.position());
}

void FileOutStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    osl::MutexGuard guard(m_state.mutex());
    m_state.setPredecessor(aPredecessor);
}

uno::Reference<io::XConnectable> FileOutStream::getPredecessor() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.getPredecessor();
}

void FileOutStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    osl::MutexGuard guard(m_state.mutex());
    m_state.setSuccessor(aSuccessor);
}

uno::Reference<io::XConnectable> FileOutStream::getSuccessor() {
    osl::MutexGuard guard(m_state.mutex());
    return m_state.getSuccessor();
}

} // namespace com::dax::mirl::hierarchy
