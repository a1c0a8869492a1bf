#include "hierarchy/helpers/detail/file_data_copy.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace helpers_detail {
namespace {

// Errors of copy_file_range that only mean "not between these two files".
bool kernelCopyUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == EPERM;
}

int writeAll(int out, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(out, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (w == 0)
            return EIO;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

int copyThroughBuffer(int in, int out, TransferBuffer& buffer) {
    char* data = buffer.get();
    for (;;) {
        ssize_t r = ::read(in, data, TransferBuffer::kSize);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            return 0;
        if (int error = writeAll(out, data, static_cast<size_t>(r)))
            return error;
    }
}

int pwriteAll(int out, const char* data, size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = ::pwrite(out, data, n, at);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (w == 0)
            return EIO;
        data += w;
        at += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

// Copies [from, to) of `in` to the same offsets of `out`, in the kernel while `kernel`
// holds (cleared for good when the kernel refuses these two files). `reached` is where
// the copy stopped: `to`, or earlier where the source ended.
int copyRange(int in, int out, off_t from, off_t to, bool& kernel, TransferBuffer& buffer,
              off_t& reached) {
    while (from < to) {
        if (kernel) {
            loff_t inOffset = from, outOffset = from;
            ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset,
                                          static_cast<size_t>(to - from), 0);
            if (n > 0) {
                from += n;
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (!kernelCopyUnsupported(errno))
                return errno;
            kernel = false;
        }
        const size_t want = static_cast<size_t>(std::min<off_t>(to - from, TransferBuffer::kSize));
        char* data = buffer.get();
        ssize_t r = ::pread(in, data, want, from);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            break;
        if (int error = pwriteAll(out, data, static_cast<size_t>(r), from))
            return error;
        from += r;
    }
    reached = from;
    return 0;
}

} // namespace

int copyFileExtents(int in, int out, const struct stat& examined, TransferBuffer& buffer) {
    if (examined.st_size <= 0)
        return copyThroughBuffer(in, out, buffer);
    bool kernel = true;
    off_t position = 0;
    if (examined.st_blocks * 512 >= examined.st_size) {
        // Dense: one extent of the size examined, written in order, so the copy's size
        // is where the copy stopped (earlier if the file shrank meanwhile).
        return copyRange(in, out, 0, examined.st_size, kernel, buffer, position);
    }
    for (;;) {
        off_t data = ::lseek(in, position, SEEK_DATA);
        off_t hole;
        if (data >= 0) {
            hole = ::lseek(in, data, SEEK_HOLE);
            if (hole < 0)
                return errno;
        } else if (errno == ENXIO) {
            break; // nothing but a hole from here to the end
        } else if (position == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) {
            // A file system without a map of its holes: the whole file is data.
            data = 0;
            hole = std::numeric_limits<off_t>::max();
        } else {
            return errno;
        }
        off_t reached = data;
        if (int error = copyRange(in, out, data, hole, kernel, buffer, reached))
            return error;
        position = reached;
        if (reached < hole)
            break; // the source ended early
    }
    // The size: up to the end of the last extent at least, and through a final hole.
    off_t end = ::lseek(in, 0, SEEK_END);
    if (end < 0)
        return errno;
    return ::ftruncate(out, std::max(end, position)) == 0 ? 0 : errno;
}

int copyFileBytes(int in, int out, TransferBuffer& buffer) {
    return copyThroughBuffer(in, out, buffer);
}

} // namespace helpers_detail
