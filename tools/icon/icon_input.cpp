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
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

IconInput::IconInput(IconInput&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_problem(std::move(other.m_problem)),
      m_libraryPath(std::move(other.m_libraryPath)), m_size(other.m_size) {}

IconInput IconInput::open(const std::string& name) {
    IconInput input;
    if (name == "-") {
        input.m_descriptor = ::memfd_create("standard input", MFD_CLOEXEC);
        if (input.m_descriptor < 0) {
            input.m_problem = "cannot hold standard input: " + errorText(errno);
            return input;
        }
        if (const int failure = copyAll(STDIN_FILENO, input.m_descriptor)) {
            input.m_problem = "cannot read standard input: " + errorText(failure);
            return input;
        }
        input.m_libraryPath = "/proc/self/fd/" + std::to_string(input.m_descriptor);
    } else {
        input.m_descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A socket cannot be opened for reading; a descriptor of the path still tells its kind.
        if (input.m_descriptor < 0 && errno == ENXIO)
            input.m_descriptor = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (input.m_descriptor < 0) {
            input.m_problem = errorText(errno);
            return input;
        }
        input.m_libraryPath = name;
    }
    struct stat status {};
    if (::fstat(input.m_descriptor, &status) != 0) {
        input.m_problem = errorText(errno);
        return input;
    }
    if (!S_ISREG(status.st_mode)) {
        input.m_problem = "not a regular file";
        return input;
    }
    input.m_size = status.st_size;
    return input;
}

} // namespace hierarchy_icon
