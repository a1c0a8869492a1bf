// Copies of single entries for copyPath: a regular file, by one of four ways chosen by
// what stands at the destination and where, and a symbolic link as a link.
#pragma once

#include "hierarchy/helpers/detail/disk/file_data_copy.hpp"

#include <sys/stat.h>

namespace com::dax::mirl::hierarchy::detail {

// The fixed status numbers of a copy: a file that cannot be opened, and something that
// must be a directory but is not one. ABI: callers compare copyPath's result with these
// very numbers, so they stay 2 and 20 whatever ENOENT and ENOTDIR are on the platform.
constexpr long kCannotOpen = 2;
constexpr long kNotADirectory = 20;
static_assert(kCannotOpen == 2 && kNotADirectory == 20, "status numbers fixed by callers");

// Copies the regular file `sourceName` under `sourceDir`, examined as `source`, to
// `destinationName` under `destinationDir`; a link at the destination is never followed
// (the caller resolves the one a path argument may name). The ways, by what they find:
//  - in a directory this copy has just made and that no one but the caller may use yet
//    (`privateDirectory`), the file is made under its own name, and removed if the copy
//    fails: nothing can have been exposed or lost there;
//  - a device or FIFO at the destination is written into, never removed;
//  - otherwise a new owner-only file is written beside the destination and renamed over
//    it once complete, so an existing file is neither exposed with wider permissions
//    nor lost when the copy fails; it takes the replaced file's owner and group where
//    the caller may give them;
//  - where no file can be made in the destination's directory, and for an existing file
//    with more than one name (hard links), the file is written in place, once space for
//    all of the new content is reserved (ENOSPC, and the old content untouched, when it
//    cannot be had); while written, its mode is never more open than the old or the new.
// Returns 0, kCannotOpen when the source or the destination cannot be opened, EINVAL for
// a file copied onto itself, or the error number of the failing call.
long copyRegularFile(int sourceDir, const char* sourceName, const struct stat& source,
                     int destinationDir, const char* destinationName, bool privateDirectory,
                     TransferBuffer& buffer);

// Makes `destinationName` under `destinationDir` a link with the target of the link
// `sourceName` under `sourceDir`. Returns 0, or the error number.
long copyLink(int sourceDir, const char* sourceName, int destinationDir,
              const char* destinationName);

} // namespace com::dax::mirl::hierarchy::detail
