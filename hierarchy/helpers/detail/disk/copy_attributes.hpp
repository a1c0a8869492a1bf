// What a copy takes over from its source besides the data: the extended attributes and
// ACLs (see ExtendedAttributes), the permission bits (a file's set-user-ID and
// set-group-ID bits only under a condition, see below) and the whole-second access and
// modification times. They are set once the contents are complete: the attributes, then
// the mode, then the ACLs, then the times. Of all these, only failing to copy an ACL is
// part of a copy's status.
#pragma once

#include "hierarchy/helpers/detail/disk/extended_attributes.hpp"

#include <sys/stat.h>

namespace com::dax::mirl::hierarchy::detail {

// Sets the attributes, mode and times of the source file open at `sourceFd`, examined as
// `source`, on the copied regular file open at `fd`; `copy` is its status. A set-user-ID
// bit stays only when the copy has the source's owner, a set-group-ID bit only when it
// has the source's group, so that a program is never made set-id for someone other than
// whom its source was. Returns 0, or the error number of reading or setting an ACL.
int applyFileAttributes(int fd, int sourceFd, const struct stat& source, const struct stat& copy);

// Sets `attributes` (read from the source directory), the permission bits (set-user-ID,
// set-group-ID and sticky included) and the times of `source` on the directory open at
// `fd`, which may have been opened as a path only (O_PATH) when it may be searched but
// not read. Returns 0, or the error number of setting an ACL.
int applyDirectoryAttributes(int fd, const struct stat& source,
                             const ExtendedAttributes& attributes);

} // namespace com::dax::mirl::hierarchy::detail
