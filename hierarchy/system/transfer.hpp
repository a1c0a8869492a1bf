// Reading and writing whole runs of bytes through a descriptor. A signal that interrupts
// a call has it made again, and a short transfer is continued, so a run ends only at its
// length, at the end of the data or at an error.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace com::dax::mirl::hierarchy::detail {

// Where writeAll writes when it is given no offset: at the descriptor's own offset.
constexpr off_t kAtDescriptorOffset = -1;

// Reads until `into` holds `count` bytes or the data ends. `got` counts the bytes read,
// also when an error stops the reading. Returns 0 (at the end of the data too), or the
// error number of the failing read.
int readAll(int fd, char* into, size_t count, size_t& got) noexcept;

// Writes all `count` bytes, as many calls as it takes: at the descriptor's offset (which
// moves), or from the file offset `at` (pwrite, which leaves the descriptor's offset
// where it was). `written` counts the bytes the file took, also when an error stops the
// writing. Returns 0, the error number of the failing write, or EIO when a write takes
// nothing.
int writeAll(int fd, const char* from, size_t count, size_t& written,
             off_t at = kAtDescriptorOffset) noexcept;

} // namespace com::dax::mirl::hierarchy::detail
