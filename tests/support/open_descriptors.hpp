// The number of descriptors the process has open, read from /proc/self/fd; -1 when that
// cannot be read.
#pragma once

#include <dirent.h>

namespace test_support {

inline int openDescriptors() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (struct dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1; // the directory stream's own descriptor
}

} // namespace test_support
