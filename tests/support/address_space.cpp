/*
 * Takes the process's current size from the first field of statm, a count of pages, and moves the
 * soft RLIMIT_AS to that size plus some room, or back up to the hard limit.
 */
#include "support/address_space.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace test_support {

size_t addressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

bool limitAddressSpace(size_t room) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    // rlim_max keeps the value just read, because an unprivileged process could not raise it again
    // once lowered.
    limit.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + room);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

bool liftAddressSpaceLimit() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace test_support
