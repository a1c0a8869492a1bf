#include "hierarchy/helpers/detail/disk/file_data_copy.hpp"

#include "hierarchy/system/interrupted.hpp"
#include "hierarchy/system/transfer.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// An end of range for copyRange: wherever the source ends.
constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

// The most one copy_file_range call is asked for; the kernel does no more in one call.
constexpr off_t kLargestKernelCopy = off_t(1) << 30;

// Errors of copy_file_range that only mean "not between these two files".
bool kernelCopyUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == EPERM;
}

int copyThroughBuffer(int in, int out, TransferBuffer& buffer) {
    char* data = buffer.get();
    for (;;) {
        const ssize_t got =
            retryInterrupted([&] { return ::read(in, data, TransferBuffer::kSize); });
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        size_t written = 0;
        if (int error = writeAll(out, data, static_cast<size_t>(got), written))
            return error;
    }
}

// Copies [from, to) of `in` to the same offsets of `out`, in the kernel while `kernel`
// holds (cleared for good when the kernel refuses these two files, or finds their end).
// `reached` is where the copy stopped: `to`, or earlier where a read found the source's
// end.
int copyRange(int in, int out, off_t from, off_t to, bool& kernel, TransferBuffer& buffer,
              off_t& reached) {
    while (from < to) {
        if (kernel) {
            loff_t inOffset = from, outOffset = from;
            const size_t want = static_cast<size_t>(std::min(to - from, kLargestKernelCopy));
            const ssize_t copied = retryInterrupted(
                [&] { return ::copy_file_range(in, &inOffset, out, &outOffset, want, 0); });
            if (copied > 0) {
                from += copied;
                continue;
            }
            if (copied == 0) {
                // The kernel stops at the size the file states, which a file that holds
                // more (or grew) does not end at: a read tells.
                kernel = false;
                continue;
            }
            if (!kernelCopyUnsupported(errno))
                return errno;
            kernel = false;
        }
        const size_t want = static_cast<size_t>(std::min<off_t>(to - from, TransferBuffer::kSize));
        char* data = buffer.get();
        const ssize_t got = retryInterrupted([&] { return ::pread(in, data, want, from); });
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        size_t written = 0;
        if (int error = writeAll(out, data, static_cast<size_t>(got), written, from))
            return error;
        from += got;
    }
    reached = from;
    return 0;
}

off_t seekIn(int fd, off_t offset, int whence) {
    return retryInterrupted([&] { return ::lseek(fd, offset, whence); });
}

int truncateTo(int fd, off_t length) {
    return retryInterrupted([&] { return ::ftruncate(fd, length); }) == 0 ? 0 : errno;
}

} // namespace

int copyFileExtents(int in, int out, const struct stat& examined, TransferBuffer& buffer) {
    if (examined.st_size <= 0)
        return copyThroughBuffer(in, out, buffer);
    // `out` is empty and written in order of offsets: where no final hole is added, its
    // size is the end of the last byte read.
    bool kernel = true;
    off_t reached = 0;
    if (examined.st_blocks * 512 >= examined.st_size) {
        // Dense: one extent, read to wherever the file ends, before or after its size.
        return copyRange(in, out, 0, kToTheEnd, kernel, buffer, reached);
    }
    off_t position = 0;
    for (;;) {
        off_t data = seekIn(in, position, SEEK_DATA);
        off_t hole;
        if (data >= 0) {
            hole = seekIn(in, data, SEEK_HOLE);
            if (hole < 0)
                return errno;
        } else if (errno == ENXIO) {
            // Nothing but a hole from here to the end: the copy ends in the same hole. The
            // size is taken before a second look for data, so a file that grew meanwhile
            // is not given a hole where it has data.
            const off_t end = seekIn(in, 0, SEEK_END);
            if (end < 0)
                return errno;
            if (end <= position)
                return 0;
            if (seekIn(in, position, SEEK_DATA) >= 0)
                continue;
            if (errno != ENXIO)
                return errno;
            return truncateTo(out, end);
        } else if (position == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) {
            // A file system without a map of its holes: the whole file is data.
            data = 0;
            hole = kToTheEnd;
        } else {
            return errno;
        }
        // The extent that reaches the stated size is read to wherever the file ends: a
        // file whose size says more than it holds (as those of /sys do) ends early, and
        // one that grew goes on. Either way the copy ends with the last byte read.
        const bool last = hole >= examined.st_size;
        if (int error = copyRange(in, out, data, last ? kToTheEnd : hole, kernel, buffer, reached))
            return error;
        if (last || reached < hole)
            return 0;
        position = reached;
    }
}

int copyFileBytes(int in, int out, TransferBuffer& buffer) {
    return copyThroughBuffer(in, out, buffer);
}

int copyFileOver(int in, int out, const struct stat& examined, TransferBuffer& buffer) {
    off_t end = 0;
    if (examined.st_size > 0) {
        bool kernel = true;
        if (int error = copyRange(in, out, 0, examined.st_size, kernel, buffer, end))
            return error;
    } else {
        // A file that claims no size is read in order to its end.
        if (int error = copyThroughBuffer(in, out, buffer))
            return error;
        end = seekIn(out, 0, SEEK_CUR);
        if (end < 0)
            return errno;
    }
    return truncateTo(out, end);
}

int reserveSpace(int fd, off_t length) {
    if (length <= 0)
        return 0;
    if (retryInterrupted([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); }) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return errno;
    struct stat status;
    struct statvfs space;
    if (::fstat(fd, &status) != 0 || retryInterrupted([&] { return ::fstatvfs(fd, &space); }) != 0)
        return errno;
    using Bytes = unsigned long long;
    const Bytes held = static_cast<Bytes>(status.st_blocks) * 512;
    const Bytes wanted = static_cast<Bytes>(length);
    const Bytes available = static_cast<Bytes>(space.f_bavail) * space.f_frsize;
    return wanted <= held || wanted - held <= available ? 0 : ENOSPC;
}

} // namespace com::dax::mirl::hierarchy::detail
