// The open file of a stream: its descriptor and the system calls on it. Every call that
// a signal can interrupt is repeated, so a signal never fails or shortens an operation;
// each operation reports 0 or the error number that stopped it.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <cstddef>
#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

class StreamFile {
public:
    StreamFile() = default;
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    // Opens `path` with the open(2) `flags` (close-on-exec is added). A name holding a
    // NUL byte names no file: EINVAL, and nothing is opened, created or truncated.
    int open(const rtl::OString& path, int flags);
    // Takes over an open descriptor, closing the one held before.
    void adopt(detail::Descriptor descriptor) noexcept {
        m_file = std::move(descriptor);
        m_readEnd = -1;
        m_offset = 0;
    }
    // Reads end after the first `length` bytes of the file, which the descriptor's offset
    // has not passed: a file of a known length needs no read to find its end.
    void endReadsAt(int64_t length) noexcept { m_readEnd = length; }
    bool isOpen() const noexcept { return m_file.valid(); }
    int descriptor() const noexcept { return m_file.get(); }
    // Closes the descriptor; 0, or the error that closing reported (a late write error
    // of the file system; an interrupted close is not one). Closed in any case; 0 when it
    // was closed already.
    int close() noexcept { return m_file.close(); }

    // One read of at most `count` bytes: a pipe or FIFO gives what it holds. `got` is 0
    // at the end of the data.
    int readSome(char* into, size_t count, size_t& got) noexcept;
    // Writes all `count` bytes, as many calls as it takes; `written` counts the bytes the
    // file took, also when an error stops the writing.
    int writeAll(const char* from, size_t count, size_t& written) noexcept;
    // Puts the descriptor's offset at `offset` from the beginning.
    int seekTo(int64_t offset) noexcept;
    // The descriptor's offset.
    int offset(int64_t& result) noexcept;
    // The file's length, without moving the offset; -1 for a file that cannot be
    // measured (a pipe, FIFO, socket or terminal).
    int length(int64_t& result) noexcept;
    // The bytes from the offset to the end of a regular file; -1 when that is not known.
    int64_t remainingBytes() noexcept;

private:
    detail::Descriptor m_file;
    // With m_readEnd set (not -1): where reads end, and the descriptor's offset.
    int64_t m_readEnd = -1;
    int64_t m_offset = 0;
};

} // namespace com::dax::mirl::hierarchy::detail
