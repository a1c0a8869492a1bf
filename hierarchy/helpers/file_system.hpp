// File-system operations on 8-bit paths: listing, link resolution, access test, and
// recursive delete, copy and move. Failures come back as a status number: 0, or a
// positive POSIX error number; nothing is thrown for a file-system error.
//
// deletePath and copyPath walk trees through directory descriptors and never follow a
// symbolic link inside the tree, so a directory swapped for a link while they run cannot
// make them delete, read or write anything outside the tree they were given. The depth of
// a tree is bounded by neither the descriptor limit nor the call stack: at most a few
// directories are held open, and a walk that finds the tree moved stops with ENOENT.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

#include <list>

namespace file_helper {

// Empties `names`, then fills it with the bare entry names of `directory` in the order
// the directory delivers them, without "." and "..". Returns 0 or the error of opening.
HIERARCHY_API long readDirectory(const rtl::OString& directory, std::list<rtl::OString>& names);

// Follows `path` while it is a symbolic link, at most 40 links, and returns the path
// reached, normalised. A relative target is taken from the link's directory ("dir/lnk"
// to "x" gives "dir/x"; "lnk" to "x" gives "x"); an absolute target replaces the path.
HIERARCHY_API rtl::OString resolveLink(const rtl::OString& path);

// True when `path` exists (links followed) and may be read by the calling process.
HIERARCHY_API bool pathExists(const rtl::OString& path);

// Removes `path`: a directory with all it contains, anything else (a link included, never
// its target) by unlinking. Stops at the first failure and returns its error number.
HIERARCHY_API long deletePath(const rtl::OString& path);

// Copies `source` (not following a link there) to `destination`: directories recursively
// (merging into an existing directory), regular files by content, links as links;
// devices, FIFOs and sockets are skipped. Modes and whole-second times of files and
// directories are copied after their contents; a copied file keeps a set-user-ID or
// set-group-ID bit only when it has the source's owner or group. A file is written into
// a new owner-only file beside the destination, holes left as holes, and renamed over
// the destination only when complete: a failed copy leaves an existing destination as
// it was (where no file can be made in its directory, it is written in place). A device
// or FIFO at the destination is written in place and never removed. With `createPath`,
// missing directories of the destination are made first (the last component too only
// for a directory source). Returns 2 when a file cannot be opened, 20 when something that
// must be a directory is not one, EINVAL for a directory copied onto itself or into its
// own subtree, otherwise 0 or the error number of the failing call.
HIERARCHY_API long copyPath(const rtl::OString& destination, const rtl::OString& source,
                            bool createPath);

// Renames `source` to `destination` (both normalised); no copying fallback, so a move
// across file systems returns EXDEV and leaves the source in place.
HIERARCHY_API long movePath(const rtl::OString& destination, const rtl::OString& source);

} // namespace file_helper
