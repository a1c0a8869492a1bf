#include "hierarchy/streams/file_in_stream.hpp"

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/detail/read_side.hpp"
#include "hierarchy/streams/detail/stream_errors.hpp"
#include "hierarchy/streams/detail/stream_file.hpp"
#include "hierarchy/streams/detail/stream_links.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <fcntl.h>

#include <utility>

namespace com::dax::mirl::hierarchy {

static_assert(FileInStream::readAheadSize == detail::ReadSide::kBufferSize);

// Destroyed from the last member up: the file is closed first, then the links are
// released, then the mutex goes.
struct HIERARCHY_LOCAL FileInStream::State {
    osl::Mutex mutex;
    detail::StreamLinks links;
    detail::ReadSide read;
    detail::StreamFile file;
    // The name the stream was opened by, for the messages; empty for an adopted file.
    rtl::OString path;
    // What the open reported: 0 or its error number. Set once, by the constructor.
    int openError = 0;
};

FileInStream::FileInStream(const rtl::OString& path) : m_state(new State) {
    // A file that cannot be opened is not raised: the stream is closed, and openError()
    // tells why.
    m_state->path = path;
    m_state->openError = m_state->file.open(path, O_RDONLY | O_NOCTTY);
}

FileInStream::FileInStream(hierarchy_system::Descriptor&& file, int64_t length)
    : m_state(new State) {
    m_state->file.adopt(std::move(file));
    if (length >= 0)
        m_state->file.endReadsAt(length);
}

FileInStream::~FileInStream() = default;

int32_t FileInStream::openError() const {
    return m_state->openError;
}

int32_t FileInStream::readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return 0;
    if (const int error = m_state->read.readBytes(m_state->file, aData, nBytesToRead))
        detail::raiseIOException(error, m_state->path, static_cast<io::XInputStream*>(this));
    return aData.getLength();
}

int32_t FileInStream::readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) {
    return readBytes(aData, nMaxBytesToRead);
}

void FileInStream::skipBytes(int32_t nBytesToSkip) {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return;
    if (const int error = m_state->read.skip(m_state->file, nBytesToSkip))
        detail::raiseIOException(error, m_state->path, static_cast<io::XInputStream*>(this));
}

int32_t FileInStream::available() {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return 0;
    int32_t count = 0;
    if (const int error = m_state->read.available(m_state->file, count))
        detail::raiseIOException(error, m_state->path, static_cast<io::XInputStream*>(this));
    return count;
}

void FileInStream::closeInput() {
    osl::MutexGuard guard(m_state->mutex);
    (void)m_state->file.close(); // nothing was written, so closing cannot lose data
    m_state->read.close();
}

namespace {

// Holds a mutex for the life of the scope, as osl::MutexGuard does, but through the mutex
// object rather than a copy of its handle, which the stream's state reaches anyway.
class HeldMutex {
public:
    explicit HeldMutex(osl::Mutex& mutex) : m_mutex(mutex) { m_mutex.acquire(); }
    ~HeldMutex() { m_mutex.release(); }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

private:
    osl::Mutex& m_mutex;
};

} // namespace

uno::Sequence<int8_t> FileInStream::readLine() {
    State& state = *m_state;
    HeldMutex held(state.mutex);
    // Each path returns the line it builds as it is, so that it is built in the caller's
    // place.
    size_t lineEnd = 0;
    if (state.read.findBufferedLine(lineEnd))
        return state.read.takeBufferedLine(state.file, lineEnd);
    return readLineWithRefills();
}

__attribute__((noinline)) uno::Sequence<int8_t> FileInStream::readLineWithRefills() {
    // Called with the mutex held.
    int error = 0;
    uno::Sequence<int8_t> line = m_state->read.readLineWithRefills(m_state->file, error);
    if (error != 0)
        detail::raiseRuntimeException(error, m_state->path, static_cast<XLineInputStream*>(this));
    return line;
}

void FileInStream::seek(int64_t location) {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return;
    if (!detail::isPosition(location))
        detail::raiseIllegalArgument("the location is not a position of the stream", 0,
                                     static_cast<io::XSeekable*>(this));
    if (const int error = m_state->read.moveTo(m_state->file, location))
        detail::raiseIOException(error, m_state->path, static_cast<io::XSeekable*>(this));
}

int64_t FileInStream::getPosition() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->read.position();
}

int64_t FileInStream::getLength() {
    osl::MutexGuard guard(m_state->mutex);
    if (!m_state->file.isOpen())
        return 0;
    int64_t length = 0;
    if (const int error = m_state->file.length(length))
        detail::raiseIOException(error, m_state->path, static_cast<io::XSeekable*>(this));
    return length < 0 ? 0 : length;
}

void FileInStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    osl::MutexGuard guard(m_state->mutex);
    m_state->links.predecessor = aPredecessor;
}

uno::Reference<io::XConnectable> FileInStream::getPredecessor() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->links.predecessor;
}

void FileInStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    osl::MutexGuard guard(m_state->mutex);
    m_state->links.successor = aSuccessor;
}

uno::Reference<io::XConnectable> FileInStream::getSuccessor() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->links.successor;
}

} // namespace com::dax::mirl::hierarchy
