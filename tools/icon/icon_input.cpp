/*
 * Copies standard input into an in-memory file and gives out a path to it. Failures are not
 * thrown: they are left in the problem text, and the library path then stays empty.
 */
#include "icon_input.hpp"

#include "hierarchy/system/transfer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hierarchy_icon {
namespace {

std::string errorText(int number) {
    return std::strerror(number);
}

// Copies all of `from` into `to`; returns 0 or the errno of the failing call.
int copyAll(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        size_t got = 0;
        if (const int failure =
                com::dax::mirl::hierarchy::detail::readAll(from, buffer, sizeof buffer, got))
            return failure;
        size_t written = 0;
        if (const int failure =
                com::dax::mirl::hierarchy::detail::writeAll(to, buffer, got, written))
            return failure;
        // A count short of the full buffer is taken as the end. Input of exactly 65536 bytes needs
        // a second round, which reads 0 bytes and stops.
        if (got < sizeof buffer)
            return 0; // the end of the input
    }
}

} // namespace

IconInput IconInput::holdStandardInput() {
    IconInput input;
    input.m_descriptor.reset(::memfd_create("standard input", MFD_CLOEXEC));
    if (!input.m_descriptor) {
        input.m_problem = "cannot hold standard input: " + errorText(errno);
        return input;
    }
    if (const int failure = copyAll(STDIN_FILENO, input.m_descriptor.get())) {
        input.m_problem = "cannot read standard input: " + errorText(failure);
        return input;
    }
    // Opening this path starts at offset 0, so the copy needs no rewind. It works only while the
    // descriptor is open, so this object must outlive its use.
    input.m_libraryPath = "/proc/self/fd/" + std::to_string(input.m_descriptor.get());
    return input;
}

} // namespace hierarchy_icon
