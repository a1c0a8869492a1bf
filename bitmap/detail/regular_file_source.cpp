#include "bitmap/detail/regular_file_source.hpp"

#include "streams/file_in_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// Closes a descriptor at the end of the scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

bool isRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

} // namespace

uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path) {
    struct stat status {};
    if (::stat(path.getStr(), &status) != 0 || !isRegularFile(status))
        return {};
    // Non-blocking, so that a FIFO put in the file's place after the check cannot block
    // the open; the descriptor is then checked again.
    const Descriptor file(::open(path.getStr(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !isRegularFile(status))
        return {};
    // The stream opens the very file just checked through its descriptor's name, when
    // the process file system offers one; otherwise it opens the path again.
    static const bool descriptorNames = [] {
        struct stat fdDirectory {};
        return ::stat("/proc/self/fd", &fdDirectory) == 0 && S_ISDIR(fdDirectory.st_mode);
    }();
    const rtl::OString streamPath =
        descriptorNames ? rtl::OString(("/proc/self/fd/" + std::to_string(file.get())).c_str())
                        : path;
    return uno::Reference<XLineInputStream>(new FileInStream(streamPath));
}

} // namespace com::dax::mirl::hierarchy::detail
