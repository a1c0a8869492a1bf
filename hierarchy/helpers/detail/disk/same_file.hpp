// Whether two status records describe the same file: the same device and inode.
#pragma once

#include <sys/stat.h>

namespace com::dax::mirl::hierarchy::detail {

inline bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace com::dax::mirl::hierarchy::detail
