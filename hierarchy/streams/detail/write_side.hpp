// The write side of a FileOutStream: its position and the bytes written by the caller
// but not yet handed to the file. Every write, move, measurement and close of the output
// stream is one transition of this state. The position is where the next byte goes:
// the descriptor's offset plus the pending bytes.
//
// Each operation returns 0 or the error number that stopped it. When the file refuses
// bytes, those not taken are dropped and the position becomes what the file really
// holds from the stream's writes, so that no count ever includes a byte the file never
// received.
#pragma once

#include "hierarchy/streams/detail/stream_file.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy::detail {

class WriteSide {
public:
    // The most bytes kept before they are handed to the file.
    static constexpr size_t kBufferSize = 64 * 1024;

    int32_t position() const noexcept { return m_position; }

    // Writes all `count` bytes. EOVERFLOW, with nothing written, when they would pass
    // the largest position.
    int write(StreamFile& file, const char* bytes, size_t count);
    // Hands the pending bytes to the file.
    int flush(StreamFile& file);
    // Hands the pending bytes to the file, then goes to `offset`, a valid position.
    int moveTo(StreamFile& file, int64_t offset);
    // Hands the pending bytes to the file, then measures it; -1 for a file that cannot be
    // measured.
    int length(StreamFile& file, int64_t& result);
    // Hands the pending bytes to the file and closes it; the file is closed in any case,
    // and the first failure is returned.
    int close(StreamFile& file);

private:
    std::unique_ptr<char[]> m_buffer;
    size_t m_pending = 0;
    int32_t m_position = 0;
};

} // namespace com::dax::mirl::hierarchy::detail
