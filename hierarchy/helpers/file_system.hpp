/// \file
/// File-system operations on 8-bit paths: listing, link resolution, access test, and
/// recursive delete, copy and move. Failures come back as a status number: 0, or a
/// positive POSIX error number; nothing is thrown for a file-system error.
///
/// A path whose text holds a NUL byte (an rtl::OString counts its length past one) names
/// nothing: every operation here refuses it, in either argument, before it touches
/// anything. The status operations return EINVAL (22), readDirectory with the list
/// emptied; pathExists gives false and resolveLink the path normalised, following nothing.
///
/// A signal never fails or shortens an operation: a call it interrupts (EINTR), when the
/// handler was installed without SA_RESTART, is made again. close(2) is the exception: on
/// Linux an interrupted close has closed the file, so it is not made again and counts as
/// a successful one.
///
/// deletePath and copyPath walk trees through directory descriptors and never follow a
/// symbolic link inside the tree, so a directory swapped for a link while they run cannot
/// make them delete, read or write anything outside the tree they were given. The depth of
/// a tree is bounded by neither the descriptor limit nor the call stack: at most a few
/// directories are held open, and a walk that finds the tree moved stops with ENOENT. Each
/// directory is listed in full before anything in it is done; a directory that cannot be
/// opened for reading or whose listing fails part way stops the walk with that error
/// number (EACCES, EIO, ...), so it is never taken for an empty or a shorter one.
///
/// Every function keeps no state and takes no lock, so any of them may run on any number
/// of threads at once; operations on the same paths still meet in the file system, as
/// they would from two processes. When memory runs out they raise `std::bad_alloc` after
/// releasing what they hold; they raise nothing else.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

#include <list>

namespace file_helper {

/// Lists the entries of a directory.
///
/// \param directory the directory's path, used as it is (not normalised); a link to a
///     directory is followed.
/// \param[out] names emptied first, then filled with the bare entry names (no directory
///     in front) in the order the directory delivers them, without "." and ".."; empty
///     after an error, also when the listing failed part way.
/// \return 0, or the error number of opening or of listing the directory: ENOENT (2) for
///     a missing one, ENOTDIR (20) for a path that is not a directory, EACCES (13) for one
///     that may not be read, EINVAL (22) for a path holding a NUL byte.
HIERARCHY_API long readDirectory(const rtl::OString& directory, std::list<rtl::OString>& names);

/// Follows `path` while it is a symbolic link, and returns the path reached.
///
/// A relative target is taken from the link's directory ("dir/lnk" to "x" gives "dir/x";
/// "lnk" to "x" gives "x"); an absolute target replaces the path. Only the path itself is
/// followed, not links in its directory part. The chain stops at the first path that is
/// not a link, that does not exist (a dangling link gives its target's path) or whose link
/// cannot be read, and after 40 links (a loop gives the 41st path of the chain).
/// \param path the path to follow.
/// \return the path reached, normalised with normalizeFileName(); `path` normalised when
///     it is not a link or holds a NUL byte. Never fails.
HIERARCHY_API rtl::OString resolveLink(const rtl::OString& path);

/// Whether `path` exists (links followed) and may be read by the calling process.
///
/// \param path the path, used as it is.
/// \return true when the process may read it; false for a missing path, a dangling link,
///     one that exists but may not be read, and a path holding a NUL byte.
HIERARCHY_API bool pathExists(const rtl::OString& path);

/// Removes `path`: a directory with all it contains, anything else (a link included,
/// never its target) by unlinking.
///
/// Stops at the first failure: what was removed before stays removed, and the rest stays.
/// A directory that cannot be listed (EACCES for one that may not be read, even when it is
/// empty) is such a failure, and stays with all it holds.
///
/// Two kinds of path are refused with EINVAL before anything is removed: one whose last
/// component is "." or ".." (separators after it passed over, so "dir/./" and "dir/..//"
/// too; whether it exists does not matter), and the process's root directory, however
/// it is spelt ("/", "//", "/.", "/usr/.."): the path's own status (a link's, not its
/// target's) is compared with that of "/" by device and inode. A link to "/" is removed
/// as a link. A final separator alone changes nothing: "dir/" removes `dir`.
/// \param path the path, used as it is (not normalised).
/// \return 0, or the error number of the first failure: ENOENT (2) for a missing path,
///     EACCES (13) or EPERM (1) for what may not be removed, EINVAL (22) for a path
///     holding a NUL byte, one ending in "." or "..", and the root directory.
HIERARCHY_API long deletePath(const rtl::OString& path);

/// Copies `source` (not following a link there) to `destination`.
///
/// Directories are copied recursively (merging into an existing directory), regular files
/// by content, links as links (without attributes); devices, FIFOs and sockets are
/// skipped. Modes and whole-second times of files and directories are copied after their
/// contents; a copied file keeps a set-user-ID or set-group-ID bit only when it has the
/// source's owner or group (after its owner and group are settled as below).
///
/// With the mode come the POSIX ACLs and the extended attributes, set on files and
/// directories after their contents as well. A copy gets the access ACL of its source, a
/// directory its default ACL too; an ACL the copy would hold and its source lacks (one
/// inherited from a default ACL of the destination's directory, or one an existing file or
/// directory had) is removed, so the copy grants what the source grants. Where the
/// destination's file system holds no ACLs, the copy's group permission bits become what
/// the ACL's owning-group entry grants (within its mask) instead of the mask, so the copy
/// never grants more than the source; that is no failure. Failing to read, set or remove an
/// ACL otherwise is: copyPath returns that error number, and a file copied through a new
/// file is not put in place (one written in place keeps its new content; when the source's
/// ACL could not be set on it, its group bits are narrowed in the same way); a directory
/// keeps what was copied into it. Attributes in the user. namespace are copied, and those
/// in the security. and trusted. namespaces where the caller may set them (root, as a
/// rule); the system's attribute configuration (/etc/xattr.conf) may exclude some, and
/// other system. attributes are not copied. Failing to copy an attribute (the destination's
/// file system holds none, refuses one, or the caller may not set it) is no failure of the
/// copy, and leaves that attribute out.
///
/// A file is written into a new owner-only file beside the destination, holes left as
/// holes, and renamed over the destination only when complete: a failed copy leaves an
/// existing destination as it was. A replacement takes the owner and group of the file it
/// replaces, where the caller may give them: a caller who may not give a file away owns
/// the replacement, and keeps the old group only when it belongs to that group. A file
/// made where nothing stood belongs to the caller.
///
/// An existing file is written in place instead (holes as zeros), keeping its inode, owner
/// and group: where no file can be made in the destination's directory, and when it has
/// more than one name (hard links), so that all its names show the new content. Writing
/// in place begins only once space for the whole new content is reserved: when it cannot
/// be, the copy returns ENOSPC (28) with the old content and mode intact. While it is
/// written the file keeps its old mode, narrowed first to the intersection of the old and
/// the source's mode when the source's allows less, and without a set-user-ID or
/// set-group-ID bit; so at no moment, even when the copying process is killed, is it more
/// open than either file, nor is half-written content set-id. It takes the source's
/// mode when its content is complete. A write in place that fails part way leaves old and
/// new content mixed, with the mode it had while written.
///
/// A device or FIFO at the destination is written in place and never removed. Each file
/// written is closed before the copy counts it done: an error that only the close reports
/// (a late write error of the file system) fails the copy, an interrupted close does not
/// (the descriptor is closed then). With `createPath`, missing directories of the
/// destination are made first (the last component too only for a directory source). A source
/// directory that cannot be listed stops the copy with the listing's error before anything is made
/// for it.
///
/// A file's copy is as long as reading the file goes, whatever size it states: one that
/// states more than it holds (as the files of /sys do) gives the bytes read, one that
/// holds more (growing while it is read, or stating 0 as those of /proc do) all that the
/// reading finds. Only a source whose data ends in a hole (SEEK_DATA finds none up to
/// its size) gives a copy longer than its last byte of data, with the same final hole.
/// Written in place, a file is written no further than the size it stated, the room
/// reserved for it, unless it stated 0.
///
/// The destination of a file copy may be a symbolic link, or a chain of them: the file
/// at its end is replaced (a directory there gives 2, as a directory destination does)
/// and the links stay. A chain that ends at nothing is refused with 2 and nothing is
/// made, wherever it points: a link placed in a folder that others may write cannot make
/// the copy create a file of its choosing. The end of the chain is looked for in the
/// directory that the copy then works in, where the name is never followed again, so a
/// link put there meanwhile is not written through either.
///
/// The new file beside the destination has no name on file systems that offer unnamed
/// temporary files. On others it is ".<destination name>.<16 hex digits>.part" (the name
/// cut so that the whole fits in 255 bytes) for as long as it is written, and it is
/// removed when the copy ends, failed or not; over an existing destination, an unnamed
/// file takes such a name for the moment between its completion and its renaming. So a
/// file of that name stands beside a destination only while a copy to it runs or after
/// the copying process was killed; nothing removes another process's temporary file.
///
/// A copy is not synced to the disk (no fsync): like any other write it reaches the disk
/// when the system writes it back, so a crash soon after may lose it.
///
/// Both paths are normalised with normalizeFileName() first. Nothing copied before a
/// failure is undone.
/// \param destination where the copy goes.
/// \param source what is copied.
/// \param createPath make the missing directories of `destination` first.
/// \return 0, or: ENOENT (2) when a file cannot be opened (a dangling link at the
///     destination included), ENOTDIR (20) when something that must be a directory is
///     not one, EINVAL (22) for a directory copied onto itself or into its own subtree
///     and for a path holding a NUL byte, ENOSPC (28) when an existing file written in
///     place cannot get room for its new content, otherwise the error number of the
///     failing call (an ACL that cannot be copied included).
HIERARCHY_API long copyPath(const rtl::OString& destination, const rtl::OString& source,
                            bool createPath);

/// Renames `source` to `destination`, both normalised with normalizeFileName() first.
///
/// There is no copying fallback: a move across file systems fails and leaves the source
/// in place. An existing destination file is replaced as rename(2) replaces it.
/// \param destination the new path.
/// \param source the path to move.
/// \return 0, or the error number of rename(2): EXDEV (18) across file systems, ENOENT (2)
///     for a missing source, EINVAL (22) for a path holding a NUL byte and for a directory
///     moved into its own subtree.
HIERARCHY_API long movePath(const rtl::OString& destination, const rtl::OString& source);

} // namespace file_helper
