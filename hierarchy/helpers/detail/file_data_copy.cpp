#include "hierarchy/helpers/detail/file_data_copy.hpp"

#include <unistd.h>

#include <cerrno>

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

} // namespace

int copyFileData(int in, int out, off_t sizeHint, TransferBuffer& buffer) {
    // Files that claim no size (such as many pseudo files) go through the buffer, so
    // that their content is read the ordinary way.
    if (sizeHint > 0) {
        off_t copied = 0;
        for (;;) {
            ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0) {
                if (copied > 0)
                    return 0;
                break; // nothing came in the kernel: try the ordinary way
            }
            if (errno == EINTR)
                continue;
            if (copied == 0 && kernelCopyUnsupported(errno))
                break;
            return errno;
        }
    }
    return copyThroughBuffer(in, out, buffer);
}

} // namespace helpers_detail
