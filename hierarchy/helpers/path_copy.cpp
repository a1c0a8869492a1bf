// file_helper::copyPath: files by content, links as links, directories depth-first
// through directory descriptors with an explicit stack and a bounded number of them
// open. Each directory's entries are read in full before any of them is copied, and a
// directory's mode and times are set after its contents.
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/descriptor_budget.hpp"
#include "hierarchy/helpers/detail/directory_stream.hpp"
#include "hierarchy/helpers/detail/file_data_copy.hpp"
#include "hierarchy/helpers/detail/replacement_file.hpp"
#include "hierarchy/helpers/detail/same_file.hpp"
#include "hierarchy/helpers/detail/subtree_check.hpp"
#include "hierarchy/helpers/detail/unique_fd.hpp"
#include "hierarchy/helpers/file_helper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace file_helper {
namespace {

using helpers_detail::DirectoryEntry;
using helpers_detail::DirectoryStream;
using helpers_detail::sameFile;
using helpers_detail::TransferBuffer;
using helpers_detail::UniqueFd;

// The fixed status numbers of a copy: a file that cannot be opened, and something that
// must be a directory but is not one. ABI: callers compare copyPath's result with these
// very numbers, so they stay 2 and 20 whatever ENOENT and ENOTDIR are on the platform.
constexpr long kCannotOpen = 2;
constexpr long kNotADirectory = 20;
static_assert(kCannotOpen == 2 && kNotADirectory == 20, "status numbers fixed by callers");

// Link targets longer than this cannot be resolved by the system anyway.
constexpr size_t kLinkTargetRoom = 4096;

// Links followed for a destination path before it counts as a cycle, as in the system.
constexpr int kLinkSteps = 40;

// The whole-second access and modification times of `source`.
struct Times {
    struct timespec value[2];
    explicit Times(const struct stat& source)
        : value{{source.st_atim.tv_sec, 0}, {source.st_mtim.tv_sec, 0}} {}
};

// The mode for the copy `copy` of the regular file `source`: a set-user-ID bit only when
// both have the same owner, a set-group-ID bit only when they have the same group, so
// that a program is never made set-id for someone other than whom its source was.
mode_t regularFileMode(const struct stat& source, const struct stat& copy) {
    mode_t mode = source.st_mode & 07777;
    if (copy.st_uid != source.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (copy.st_gid != source.st_gid)
        mode &= ~mode_t(S_ISGID);
    return mode;
}

// The mode and times of a copied file, set on its descriptor; failures are not part of
// the status.
void applyFileAttributes(int fd, const struct stat& source, const struct stat& copy) {
    (void)::fchmod(fd, regularFileMode(source, copy));
    (void)::futimens(fd, Times(source).value);
}

// The permission bits (with set-user-ID, set-group-ID and sticky) and the times of a
// source directory, set on its copy; failures are not part of the status. Its descriptor may have
// been opened with O_PATH (for one that may be searched but not read), on which fchmod and futimens
// fail with EBADF; then the descriptor's entry under /proc/self/fd is used, which leads to the very
// inode the walk holds, so a link swapped in under the directory's name is never followed.
void applyDirectoryAttributes(int fd, const struct stat& source) {
    const mode_t mode = source.st_mode & 07777;
    const Times times(source);
    if (::fchmod(fd, mode) == 0 || errno != EBADF) {
        (void)::futimens(fd, times.value);
        return;
    }
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    (void)::chmod(path, mode);
    (void)::utimensat(AT_FDCWD, path, times.value, 0);
}

// Writes the data of `in` into `out`, an existing regular file that no new file can be
// placed beside: narrowed to its owner before the first byte, given the source's
// attributes at the end, and its own mode back if the copy fails.
long copyInPlace(int in, const struct stat& source, UniqueFd out, const struct stat& target,
                 TransferBuffer& buffer) {
    (void)::fchmod(out.get(), target.st_mode & 0700);
    auto fail = [&](int error) -> long {
        (void)::fchmod(out.get(), target.st_mode & 07777);
        return error;
    };
    if (::ftruncate(out.get(), 0) != 0)
        return fail(errno);
    if (int error = helpers_detail::copyFileExtents(in, out.get(), source, buffer))
        return fail(error);
    applyFileAttributes(out.get(), source, target);
    return out.close(); // a late write error counts as a failed write
}

// Writes every byte into a device or FIFO that stands at the destination; it is never
// removed. The open did not wait for a reader; the writes do, instead of failing with
// EAGAIN.
long copyIntoSpecialFile(int in, const struct stat& source, UniqueFd out, const struct stat& target,
                         TransferBuffer& buffer) {
    const int status = ::fcntl(out.get(), F_GETFL);
    if (status < 0 || ::fcntl(out.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        return errno;
    if (int error = helpers_detail::copyFileBytes(in, out.get(), buffer))
        return error;
    applyFileAttributes(out.get(), source, target);
    return out.close();
}

// Opens what stands at `dstName` under `dstDir` for writing, as a copy in place would.
// Returns 0 with `out` invalid when nothing stands there, 2 when it cannot be written (a
// directory, a link, a FIFO without a reader, a file the caller may not write), or
// EINVAL when it is the source itself.
long openExisting(int dstDir, const char* dstName, const struct stat& source, UniqueFd& out,
                  struct stat& target) {
    out.reset(::openat(dstDir, dstName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!out)
        return errno == ENOENT ? 0 : kCannotOpen;
    if (::fstat(out.get(), &target) != 0)
        return kCannotOpen;
    if (sameFile(target, source))
        return EINVAL; // a file copied onto itself would be truncated to nothing
    return 0;
}

// Copies the regular file `srcName` under `srcDir`, examined as `source`, to `dstName`
// under `dstDir`; a link at the destination is never followed (the caller resolves the
// one a path argument may name). The copy is written into a new file beside the
// destination and renamed over it once complete, so an existing file is neither exposed
// with wider permissions nor lost when the copy fails.
//
// In a directory the walk has just made, that still has no permission for anyone but
// the caller (`privateDirectory`), nothing can have been exposed or lost: there the copy
// is made exclusively under its own name, and removed again if it fails.
long copyRegularFile(int srcDir, const char* srcName, const struct stat& source, int dstDir,
                     const char* dstName, bool privateDirectory, TransferBuffer& buffer) {
    // Non-blocking and not through a link, then checked to be the file examined: a file
    // swapped for a FIFO or a link can neither block nor redirect the copy.
    UniqueFd in(::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return kCannotOpen;
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !sameFile(opened, source))
        return kCannotOpen;

    if (privateDirectory) {
        UniqueFd out(
            ::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out) {
            auto fail = [&](int error) -> long {
                out.reset();
                ::unlinkat(dstDir, dstName, 0);
                return error;
            };
            struct stat written;
            if (::fstat(out.get(), &written) != 0)
                return fail(errno);
            if (int error = helpers_detail::copyFileExtents(in.get(), out.get(), opened, buffer))
                return fail(error);
            applyFileAttributes(out.get(), source, written);
            if (int error = out.close()) // a late write error counts as a failed write
                return fail(error);
            return 0;
        }
        if (errno != EEXIST)
            return kCannotOpen;
        // Something was made there meanwhile: dealt with as any existing destination.
    }

    UniqueFd existing;
    struct stat target {};
    if (long status = openExisting(dstDir, dstName, source, existing, target))
        return status;
    if (existing && !S_ISREG(target.st_mode))
        return copyIntoSpecialFile(in.get(), source, std::move(existing), target, buffer);

    helpers_detail::ReplacementFile copy;
    if (int error = copy.create(dstDir)) {
        if (error == EACCES && existing)
            return copyInPlace(in.get(), source, std::move(existing), target, buffer);
        return kCannotOpen;
    }
    const bool replacing = existing.valid();
    existing.reset();
    if (int error = helpers_detail::copyFileExtents(in.get(), copy.fd(), opened, buffer))
        return error;
    struct stat written;
    if (::fstat(copy.fd(), &written) != 0)
        return errno;
    applyFileAttributes(copy.fd(), source, written);
    int error = copy.commit(dstName, replacing);
    if (error == EEXIST && !replacing) {
        // Something was made at the destination meanwhile: replaced only if it is a file
        // the caller may write, as any existing destination is.
        if (long status = openExisting(dstDir, dstName, source, existing, target))
            return status;
        if (!existing || !S_ISREG(target.st_mode))
            return kCannotOpen;
        existing.reset();
        error = copy.commit(dstName, true);
    }
    return error;
}

// Where a file copy named by a path goes: the directory (opened following links, as any
// path) and the name in it. A destination that is a symbolic link is followed to the
// file it names, which is then replaced; a dangling link names the file to create.
struct FileDestination {
    UniqueFd directory;
    std::string name;
};

long locateFileDestination(const rtl::OString& d, FileDestination& out) {
    std::string path(d.getStr(), static_cast<size_t>(d.getLength()));
    for (int steps = 0;; ++steps) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (steps == kLinkSteps)
            return kCannotOpen; // a cycle, as an open would find it
        char target[kLinkTargetRoom];
        ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0)
            return kCannotOpen;
        std::string next(target, static_cast<size_t>(n));
        if (next[0] != '/') {
            size_t slash = path.rfind('/');
            next = slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (out.name.empty())
        return kCannotOpen; // a path that ends in '/' names no file
    out.directory.reset(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return out.directory ? 0 : kCannotOpen;
}

long copyLink(int srcDir, const char* srcName, int dstDir, const char* dstName) {
    char target[kLinkTargetRoom];
    ssize_t n = ::readlinkat(srcDir, srcName, target, sizeof target - 1);
    if (n < 0)
        return errno;
    target[n] = 0;
    return ::symlinkat(target, dstDir, dstName) == 0 ? 0 : errno;
}

// Opens a destination directory for the *at calls on its entries and for its final
// attributes; one that may be searched but not read is still entered.
UniqueFd openDestinationDirectory(int parent, const char* name, int linkFlag) {
    UniqueFd fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | linkFlag));
    if (!fd && errno == EACCES)
        fd.reset(::openat(parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC | linkFlag));
    return fd;
}

// Makes `name` under `parent` exist as a directory, new ones private until their final
// mode is set. Returns 0, 20 when something else stands there, or the error of mkdir;
// `made` tells whether the directory is new.
long ensureDirectory(int parent, const char* name, int statFlags, bool& made) {
    made = false;
    struct stat st;
    if (::fstatat(parent, name, &st, statFlags) == 0)
        return S_ISDIR(st.st_mode) ? 0 : kNotADirectory;
    if (::mkdirat(parent, name, 0700) != 0)
        return errno;
    made = true;
    return 0;
}

struct Level {
    DirectoryStream source; // closed while the level is outside the open window
    UniqueFd destination;
    std::vector<DirectoryEntry> entries;
    size_t next = 0;
    struct stat attributes;    // of the source directory, applied when the level ends
    struct stat sourceId;      // device and inode of the source directory opened
    struct stat destinationId; // and of the destination directory
    // The destination directory was made by this copy and no one but the caller may use
    // it yet (its final mode is set when the level ends).
    bool privateDestination = false;
};

// Whether a directory the walk has made is still the caller's alone: its own and with no
// permission for group or others. One swapped in under its name would not be.
bool isPrivate(const struct stat& directory) {
    return directory.st_uid == ::geteuid() && (directory.st_mode & 077) == 0;
}

// Opens the source directory of a level and reads its entries. An unreadable directory
// gives a level without a source and without entries; running out of descriptors or
// memory is reported.
int enterSource(int parent, const char* name, Level& level) {
    int error = level.source.open(parent, name);
    if (error == 0) {
        if (::fstat(level.source.fd(), &level.sourceId) != 0)
            return errno;
        level.source.readAll(level.entries);
        return 0;
    }
    return helpers_detail::isResourceError(error) ? error : 0;
}

// The tree walk of a copy. Only the levels from `firstOpen` to the top of the stack hold
// descriptors, at most `maxOpen` of them, so the depth of a tree is bounded by neither
// descriptors nor the call stack. A closed level is opened again through ".." of the
// level below it when the walk goes back up, and must be the directory it was.
class TreeCopy {
public:
    explicit TreeCopy(size_t maxOpen) : maxOpen_(maxOpen) {}

    long run(const rtl::OString& d, const rtl::OString& s, const struct stat& source) {
        // The destination named by the caller may be reached through links, as any path
        // argument; everything below it is not.
        bool made = false;
        if (long error = ensureDirectory(AT_FDCWD, d.getStr(), 0, made))
            return error;
        stack_.resize(1);
        Level& root = stack_.back();
        root.attributes = source;
        root.destination = openDestinationDirectory(AT_FDCWD, d.getStr(), 0);
        if (!root.destination || ::fstat(root.destination.get(), &root.destinationId) != 0)
            return errno;
        root.privateDestination = made && isPrivate(root.destinationId);
        if (int error = enterSource(AT_FDCWD, s.getStr(), root))
            return error;
        for (;;) {
            Level& level = stack_.back();
            if (level.next == level.entries.size()) {
                if (long error = leaveLevel())
                    return error;
                if (stack_.empty())
                    return 0;
                continue;
            }
            if (long error = copyEntry(level, level.entries[level.next++].name.c_str()))
                return error;
        }
    }

private:
    long copyEntry(Level& level, const char* name) {
        const int srcDir = level.source.fd();
        const int dstDir = level.destination.get();
        struct stat st;
        if (::fstatat(srcDir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        switch (st.st_mode & S_IFMT) {
        case S_IFDIR:
            return enterDirectory(srcDir, dstDir, name, st); // `level` is not used past here
        case S_IFREG:
            return copyRegularFile(srcDir, name, st, dstDir, name, level.privateDestination,
                                   buffer_);
        case S_IFLNK:
            return copyLink(srcDir, name, dstDir, name);
        default: // devices, FIFOs and sockets are not copied
            return 0;
        }
    }

    long enterDirectory(int srcDir, int dstDir, const char* name, const struct stat& st) {
        bool made = false;
        if (long status = ensureDirectory(dstDir, name, AT_SYMLINK_NOFOLLOW, made))
            return status;
        closeOldLevels(1);
        Level child;
        child.attributes = st;
        child.destination = openDestinationDirectory(dstDir, name, O_NOFOLLOW);
        if (!child.destination || ::fstat(child.destination.get(), &child.destinationId) != 0)
            return errno;
        child.privateDestination = made && isPrivate(child.destinationId);
        if (int error = enterSource(srcDir, name, child))
            return error;
        if (!child.source.valid()) {
            // Unreadable: copied as an empty directory, with no level of its own.
            applyDirectoryAttributes(child.destination.get(), child.attributes);
            return 0;
        }
        stack_.push_back(std::move(child));
        closeOldLevels(0);
        return 0;
    }

    // Closes the lowest open levels until `adding` more would fit; the top stays open.
    void closeOldLevels(size_t adding) {
        while (stack_.size() - firstOpen_ + adding > maxOpen_ && firstOpen_ + 1 < stack_.size()) {
            Level& old = stack_[firstOpen_++];
            old.source.close();
            old.destination.reset();
        }
    }

    // Ends the top level: its parent is opened again if it was closed, then the level's
    // directory gets its attributes (which may forbid the way up) and is closed.
    long leaveLevel() {
        const size_t top = stack_.size() - 1;
        if (top > 0 && firstOpen_ == top) {
            if (long error = reopenParent())
                return error;
        }
        Level& level = stack_.back();
        applyDirectoryAttributes(level.destination.get(), level.attributes);
        stack_.pop_back();
        return 0;
    }

    long reopenParent() {
        Level& level = stack_.back();
        Level& parent = stack_[stack_.size() - 2];
        struct stat st;
        if (int error = parent.source.open(level.source.fd(), ".."))
            return error;
        if (::fstat(parent.source.fd(), &st) != 0)
            return errno;
        if (!sameFile(st, parent.sourceId))
            return ENOENT; // the tree was moved during the walk
        parent.destination = openDestinationDirectory(level.destination.get(), "..", 0);
        if (!parent.destination || ::fstat(parent.destination.get(), &st) != 0)
            return errno;
        if (!sameFile(st, parent.destinationId))
            return ENOENT;
        --firstOpen_;
        return 0;
    }

    const size_t maxOpen_; // levels with open descriptors
    size_t firstOpen_ = 0;
    std::vector<Level> stack_;
    TransferBuffer buffer_;
};

// Descriptors a copy needs besides its directories: the source file, what stands at the
// destination, and the new file.
constexpr size_t kFileCopyDescriptors = 3;

long copyTree(const rtl::OString& d, const rtl::OString& s, const struct stat& source) {
    const size_t budget = helpers_detail::walkDescriptorBudget(kFileCopyDescriptors);
    return TreeCopy(std::max<size_t>(1, budget / 2)).run(d, s, source);
}

// Makes the directories of `d` exist, from the first component up to the last one
// (included only when `includeLast`). Links in the path are followed.
long createDirectories(const rtl::OString& d, bool includeLast) {
    const char* p = d.getStr();
    const int32_t n = d.getLength();
    int32_t end = p[0] == '/' ? 1 : 0; // the root is not made
    for (;;) {
        while (end < n && p[end] != '/')
            ++end;
        if (end == n && !includeLast)
            return 0;
        std::string prefix(p, static_cast<size_t>(end));
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return kNotADirectory;
        } else if (::mkdir(prefix.c_str(), 0777) != 0) {
            return errno;
        }
        if (end >= n)
            return 0;
        ++end;
    }
}

} // namespace

long copyPath(const rtl::OString& destination, const rtl::OString& source, bool createPath) {
    const rtl::OString d = normalizeFileName(destination);
    const rtl::OString s = normalizeFileName(source);
    struct stat st;
    if (::fstatat(AT_FDCWD, s.getStr(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool directory = S_ISDIR(st.st_mode);
    if (directory && helpers_detail::isSameOrInside(d.getStr(), st))
        return EINVAL;
    if (createPath && d.getLength() > 0) {
        if (long error = createDirectories(d, directory))
            return error;
    }
    switch (st.st_mode & S_IFMT) {
    case S_IFDIR:
        return copyTree(d, s, st);
    case S_IFREG: {
        FileDestination destination;
        if (long error = locateFileDestination(d, destination))
            return error;
        TransferBuffer buffer;
        return copyRegularFile(AT_FDCWD, s.getStr(), st, destination.directory.get(),
                               destination.name.c_str(), false, buffer);
    }
    case S_IFLNK:
        return copyLink(AT_FDCWD, s.getStr(), AT_FDCWD, d.getStr());
    default:
        return 0;
    }
}

} // namespace file_helper
