// Copying the data of one open regular file into another.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>

namespace com::dax::mirl::hierarchy::detail {

// A lazily allocated transfer buffer, reused for all files of one copy.
class TransferBuffer {
public:
    static constexpr size_t kSize = 1 << 20;
    char* get() {
        if (!m_data)
            m_data.reset(new char[kSize]);
        return m_data.get();
    }

private:
    std::unique_ptr<char[]> m_data;
};

// Copies every byte from the current offset of `in` to its end into `out`, in order and
// through `buffer`, as a device or a FIFO needs it. Returns 0 at end of file, or the
// error number of the failing read or write.
int copyFileBytes(int in, int out, TransferBuffer& buffer);

// Copies the regular file `in` into the empty regular file `out` by its data extents:
// each extent goes to the same offset, and the holes between them stay holes, so the
// copy allocates no more than the source. The copy works by offsets, not by the
// descriptors' positions. `examined` is what was seen of the file: one that claims no
// size is read through to its end, and one with as many blocks as its size needs has no
// holes to look for. The copy is as long as the reading went: the extent that reaches
// the stated size is read on to the file's end, early or late, and only a source whose
// data ends in a hole gives a copy with a final hole, up to the source's size. Returns
// 0, or the error number of the failing call.
int copyFileExtents(int in, int out, const struct stat& examined, TransferBuffer& buffer);

// Writes the regular file `in` over the existing regular file `out` from its start, holes
// written as zeros, then cuts `out` to the length written; `out` is not emptied first and
// its descriptor's position is at the start. `examined` is as for copyFileExtents: at
// most its stated size is written (the room the caller reserved), less where the reading
// finds the end sooner, and a file that claims no size is read to its end. Returns 0,
// or the error number of the failing call.
int copyFileOver(int in, int out, const struct stat& examined, TransferBuffer& buffer);

// Makes sure the first `length` bytes of the file open at `fd` have their blocks, without
// changing its size or its content. Where the file system cannot reserve blocks, its
// free space is compared with the blocks the file lacks. Returns 0, ENOSPC when the space
// is not there, or the error number of the failing call.
int reserveSpace(int fd, off_t length);

} // namespace com::dax::mirl::hierarchy::detail
