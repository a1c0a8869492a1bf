// What a copy takes over from its source besides the data: the permission bits (a file's
// set-user-ID and set-group-ID bits only under a condition, see below) and the
// whole-second access and modification times. They are set once the contents are
// complete; failing to set them is not part of a copy's status.
#pragma once

#include <sys/stat.h>

namespace helpers_detail {

// Sets the mode and times of the copied regular file open at `fd`; `copy` is its status.
// A set-user-ID bit stays only when the copy has the source's owner, a set-group-ID bit
// only when it has the source's group, so that a program is never made set-id for
// someone other than whom its source was.
void applyFileAttributes(int fd, const struct stat& source, const struct stat& copy);

// Sets the permission bits (set-user-ID, set-group-ID and sticky included) and the times
// of `source` on the directory open at `fd`, which may have been opened as a path only
// (O_PATH) when it may be searched but not read.
void applyDirectoryAttributes(int fd, const struct stat& source);

} // namespace helpers_detail
