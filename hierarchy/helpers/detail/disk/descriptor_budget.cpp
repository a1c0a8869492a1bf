/*
 * Works out how many directory descriptors a tree walk may hold, from the soft limit less those
 * open and reserved, and gives the maximum when there is no limit or a figure cannot be had.
 */
#include "hierarchy/helpers/detail/disk/descriptor_budget.hpp"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

namespace com::dax::mirl::hierarchy::detail {
namespace {

// The descriptors open in the process, or -1 when /proc cannot tell.
long openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    long count = 0;
    while (const dirent* entry = ::readdir(dir))
        count += entry->d_name[0] != '.';
    ::closedir(dir);
    return count - 1; // the listing's own descriptor
}

} // namespace

size_t walkDescriptorBudget(size_t reserve) {
    struct rlimit limit {};
    const long open = openDescriptors();
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || open < 0)
        return kMostWalkDescriptors;
    // With a limit of 64, 40 open and 10 reserved, 14 are free; with 60 open the difference is -6,
    // which counts as 0 and gives 2.
    const long free = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 30)) - open -
                      static_cast<long>(reserve);
    return std::max<size_t>(kFewestWalkDescriptors,
                            std::min<size_t>(kMostWalkDescriptors, free > 0 ? size_t(free) : 0));
}

} // namespace com::dax::mirl::hierarchy::detail
