/*
 * Presents a file as an input stream of bytes and lines, with seeking and links to neighbouring
 * streams. The shared state pairs the open file with a read side that holds bytes read ahead, and
 * the two must change together under the mutex. Operations that need the file go through
 * callOnOpenFile with a lambda that returns an error number. Reading a line takes a shorter path:
 * it locks directly, tries the buffer and turns to the file only when the line is not whole there.
 */
#include "hierarchy/streams/file_in_stream.hpp"

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/detail/file_in_stream_factory.hpp"
#include "hierarchy/streams/detail/open_file_call.hpp"
#include "hierarchy/streams/detail/read_side.hpp"
#include "hierarchy/streams/detail/stream_errors.hpp"
#include "hierarchy/streams/detail/stream_position.hpp"
#include "hierarchy/streams/detail/stream_state.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <fcntl.h>

#include <utility>

namespace com::dax::mirl::hierarchy {

// Ties the class's own constant to the real buffer size: changing just one of them stops the
// build.
static_assert(FileInStream::readAheadSize == detail::ReadSide::kBufferSize);

// The read side goes first, then what detail::StreamState holds.
struct HIERARCHY_LOCAL FileInStream::State : detail::StreamState {
    detail::ReadSide read;
};

FileInStream::FileInStream(const rtl::OString& path) : m_state(new State) {
    // A file that cannot be opened is not raised: the stream is closed, and openError()
    // tells why.
    m_state->path = path;
    // O_NOCTTY keeps a terminal opened by this path from becoming the controlling terminal of the
    // process.
    m_state->openError = m_state->file.open(path, O_RDONLY | O_NOCTTY);
}

// Leaves the file closed, the path empty and openError at 0; overOpenFile then supplies the
// descriptor.
FileInStream::FileInStream() : m_state(new State) {}

FileInStream* detail::FileInStreamFactory::overOpenFile(detail::Descriptor file, int64_t length) {
    FileInStream* stream = new FileInStream();
    stream->m_state->file.adopt(std::move(file));
    // A negative length means it is not known: reads then go on until the system reports the end
    // of the data.
    if (length >= 0)
        stream->m_state->file.endReadsAt(length);
    return stream;
}

FileInStream::~FileInStream() = default;

int32_t FileInStream::openError() const {
    return m_state->openError;
}

int32_t FileInStream::readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) {
    int32_t count = 0;
    detail::callOnOpenFile(*m_state, static_cast<io::XInputStream*>(this), [&] {
        const int error = m_state->read.readBytes(m_state->file, aData, nBytesToRead);
        // The read side leaves exactly the bytes read in aData, so its length is the count,
        // smaller than the request at the end of the data.
        count = aData.getLength();
        return error;
    });
    return count;
}

int32_t FileInStream::readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) {
    // Also gathers the full count: fewer bytes come back only at the end of the data.
    return readBytes(aData, nMaxBytesToRead);
}

// The count is relative and may be negative: from position 10, -4 leads to 6, while -11 is refused
// and the position stays 10.
void FileInStream::skipBytes(int32_t nBytesToSkip) {
    detail::callOnOpenFile(*m_state, static_cast<io::XInputStream*>(this),
                           [&] { return m_state->read.skip(m_state->file, nBytesToSkip); });
}

int32_t FileInStream::available() {
    int32_t count = 0;
    detail::callOnOpenFile(*m_state, static_cast<io::XInputStream*>(this),
                           [&] { return m_state->read.available(m_state->file, count); });
    return count;
}

// Closing again does no harm: the file reports 0 when already closed, and the read side has
// nothing left to forget.
void FileInStream::closeInput() {
    osl::MutexGuard guard(m_state->mutex);
    (void)m_state->file.close(); // nothing was written, so closing cannot lose data
    // Needed as well as closing the file, because readLine looks at the buffer without asking
    // whether the file is open; leftover bytes would still be delivered as lines.
    m_state->read.close();
}

namespace {

// Holds a mutex for the life of the scope, as osl::MutexGuard does, but through the mutex
// object rather than a copy of its handle, which the stream's state reaches anyway.
class HeldMutex {
public:
    explicit HeldMutex(osl::Mutex& mutex) : m_mutex(mutex) { m_mutex.acquire(); }
    ~HeldMutex() { m_mutex.release(); }
    // A copy would release the mutex a second time.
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
    // With "ab", CR, LF and "cd" buffered at position 0, lineEnd is 2; the line is "ab" followed
    // by a 0 byte, and the position becomes 4. A closed stream has an empty buffer and falls
    // through to the call below.
    if (state.read.findBufferedLine(lineEnd))
        return state.read.takeBufferedLine(state.file, lineEnd);
    return readLineWithRefills();
}

// Kept out of line so that readLine does not carry the frame and the raising code of this rarer
// path.
__attribute__((noinline)) uno::Sequence<int8_t> FileInStream::readLineWithRefills() {
    // Called with the mutex held.
    int error = 0;
    uno::Sequence<int8_t> line = m_state->read.readLineWithRefills(m_state->file, error);
    // The unfinished line is dropped here; the read side has already tried to go back to its
    // beginning, so a later call can read it again.
    if (error != 0)
        detail::raiseRuntimeException(error, m_state->path, static_cast<XLineInputStream*>(this));
    return line;
}

void FileInStream::seek(int64_t location) {
    detail::callOnOpenFile(*m_state, static_cast<io::XSeekable*>(this), [&] {
        // moveTo expects a valid position, so the 64-bit argument is checked first: 2147483647 is
        // accepted, 2147483648 and -1 are not.
        if (!detail::isPosition(location))
            detail::raiseIllegalArgument("the location is not a position of the stream", 0,
                                         static_cast<io::XSeekable*>(this));
        return m_state->read.moveTo(m_state->file, location);
    });
}

// Needs no open file: closing keeps the position, so it can still be asked for afterwards. Bytes
// read ahead but not delivered are not counted.
int64_t FileInStream::getPosition() {
    osl::MutexGuard guard(m_state->mutex);
    return m_state->read.position();
}

int64_t FileInStream::getLength() {
    int64_t length = 0;
    detail::callOnOpenFile(*m_state, static_cast<io::XSeekable*>(this),
                           [&] { return m_state->file.length(length); });
    // The file reports -1 when it cannot be measured, as for a pipe; callers see 0, the same as
    // for an empty file.
    return length < 0 ? 0 : length;
}

// The four link operations lock inside StreamState, so no guard is taken here. They do not depend
// on the file and work on a closed stream too.
void FileInStream::setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) {
    m_state->setPredecessor(aPredecessor);
}

uno::Reference<io::XConnectable> FileInStream::getPredecessor() {
    return m_state->predecessor();
}

void FileInStream::setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) {
    m_state->setSuccessor(aSuccessor);
}

uno::Reference<io::XConnectable> FileInStream::getSuccessor() {
    return m_state->successor();
}

} // namespace com::dax::mirl::hierarchy
