#include "icon_input.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace hierarchy_icon {
namespace {

std::string errorText(int number) {
    return std::strerror(number);
}

// Copies all of `from` into `to`; returns 0 or the errno of the failing call.
int copyAll(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

} // namespace

IconInput::~IconInput() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

IconInput::IconInput(IconInput&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), problem_(std::move(other.problem_)),
      libraryPath_(std::move(other.libraryPath_)), size_(other.size_) {}

IconInput IconInput::open(const std::string& name) {
    IconInput input;
    if (name == "-") {
        input.descriptor_ = ::memfd_create("standard input", MFD_CLOEXEC);
        if (input.descriptor_ < 0) {
            input.problem_ = "cannot hold standard input: " + errorText(errno);
            return input;
        }
        if (const int failure = copyAll(STDIN_FILENO, input.descriptor_)) {
            input.problem_ = "cannot read standard input: " + errorText(failure);
            return input;
        }
        input.libraryPath_ = "/proc/self/fd/" + std::to_string(input.descriptor_);
    } else {
        input.descriptor_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A socket cannot be opened for reading; a descriptor of the path still tells its kind.
        if (input.descriptor_ < 0 && errno == ENXIO)
            input.descriptor_ = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (input.descriptor_ < 0) {
            input.problem_ = errorText(errno);
            return input;
        }
        input.libraryPath_ = name;
    }
    struct stat status {};
    if (::fstat(input.descriptor_, &status) != 0) {
        input.problem_ = errorText(errno);
        return input;
    }
    if (!S_ISREG(status.st_mode)) {
        input.problem_ = "not a regular file";
        return input;
    }
    input.size_ = status.st_size;
    return input;
}

} // namespace hierarchy_icon
