/*
 * Gathers small writes in one buffer and passes large ones straight to the file, keeping the bytes
 * in the caller's order. The position runs ahead of the descriptor's offset by the pending bytes,
 * so moving, measuring and closing flush first. A failed flush empties the buffer too and takes
 * the lost bytes back out of the position.
 */
#include "hierarchy/streams/detail/write_side.hpp"

#include "hierarchy/streams/detail/stream_position.hpp"

#include <cerrno>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

int WriteSide::write(StreamFile& file, const char* bytes, size_t count) {
    if (count > roomAfter(m_position))
        return EOVERFLOW;
    // With 65000 bytes pending, 600 more would make 65600, over 65536, so the old bytes go out
    // first. An exact fit stays pending. Either way nothing is pending when the direct write below
    // runs.
    if (m_pending + count > kBufferSize) {
        if (const int error = flush(file))
            return error;
    }
    if (count >= kBufferSize) {
        // Too large to keep: straight to the file.
        size_t written = 0;
        const int error = file.writeAll(bytes, count, written);
        m_position += static_cast<int32_t>(written);
        return error;
    }
    if (!m_buffer)
        m_buffer.reset(new char[kBufferSize]);
    std::memcpy(m_buffer.get() + m_pending, bytes, count);
    m_pending += count;
    m_position += static_cast<int32_t>(count);
    return 0;
}

int WriteSide::flush(StreamFile& file) {
    if (m_pending == 0)
        return 0;
    // For example, at position 1000 with 300 pending, a file that takes only 100 leaves the
    // position at 800.
    size_t written = 0;
    const int error = file.writeAll(m_buffer.get(), m_pending, written);
    // Whatever the file did not take is dropped: the position counts only what it holds.
    m_position -= static_cast<int32_t>(m_pending - written);
    m_pending = 0;
    return error;
}

int WriteSide::moveTo(StreamFile& file, int64_t offset) {
    if (const int error = flush(file))
        return error;
    // The flush had to come first, as the pending bytes belong at the old offset.
    if (const int error = file.seekTo(offset))
        return error;
    m_position = static_cast<int32_t>(offset);
    return 0;
}

int WriteSide::length(StreamFile& file, int64_t& result) {
    if (const int error = flush(file))
        return error;
    return file.length(result);
}

int WriteSide::close(StreamFile& file) {
    const int flushError = flush(file);
    const int closeError = file.close();
    m_buffer.reset();
    return flushError != 0 ? flushError : closeError;
}

} // namespace com::dax::mirl::hierarchy::detail
