#include "hierarchy/bitmap/detail/regular_file_source.hpp"

#include "hierarchy/streams/detail/opened_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

namespace {

bool isRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

// Opens `name` for reading, repeated when a signal interrupts the open.
int openForReading(const char* name) {
    for (;;) {
        const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

} // namespace

uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path) {
    // A name holding a NUL byte names no file.
    if (std::memchr(path.getStr(), '\0', static_cast<size_t>(path.getLength())) != nullptr)
        return {};
    struct stat status {};
    if (::stat(path.getStr(), &status) != 0 || !isRegularFile(status))
        return {};
    // Non-blocking, so that a FIFO put in the file's place after the check cannot block
    // the open; the descriptor is then checked again, and the stream reads the very file
    // checked.
    const int fd = openForReading(path.getStr());
    if (fd < 0)
        return {};
    if (::fstat(fd, &status) != 0 || !isRegularFile(status)) {
        ::close(fd);
        return {};
    }
    // The icon is read as the file was when it was measured here.
    OpenedDescriptor file(fd, static_cast<int64_t>(status.st_size));
    return file.lines();
}

} // namespace com::dax::mirl::hierarchy::detail
