// file_helper::copyPath: a single file, link or directory tree. A tree is copied by a tree
// walk whose visitor holds a destination directory for each level: each source directory
// is listed, then its destination directory is made (private until it ends), its entries
// are copied, and its attributes (mode, ACLs, extended attributes and times, read from the
// source when the walk enters it) are set when the walk leaves it.
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/disk/copy_attributes.hpp"
#include "hierarchy/helpers/detail/disk/entry_copy.hpp"
#include "hierarchy/helpers/detail/disk/same_file.hpp"
#include "hierarchy/helpers/detail/disk/subtree_check.hpp"
#include "hierarchy/helpers/detail/disk/symbolic_links.hpp"
#include "hierarchy/helpers/detail/disk/tree_walk.hpp"
#include "hierarchy/helpers/detail/text/path_split.hpp"
#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/interrupted.hpp"
#include "hierarchy/system/path_argument.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace file_helper {
namespace {

using com::dax::mirl::hierarchy::detail::Descriptor;
using com::dax::mirl::hierarchy::detail::DirectoryEntry;
using com::dax::mirl::hierarchy::detail::ExtendedAttributes;
using com::dax::mirl::hierarchy::detail::kCannotOpen;
using com::dax::mirl::hierarchy::detail::kNotADirectory;
using com::dax::mirl::hierarchy::detail::TransferBuffer;
using com::dax::mirl::hierarchy::detail::WalkLevel;

// Makes `name` under `parent` exist as a directory, new ones private until their final
// mode is set. Returns 0, 20 when something else stands there, or the error of mkdir;
// `made` tells whether the directory is new.
long ensureDirectory(int parent, const char* name, int statFlags, bool& made) {
    made = false;
    struct stat status;
    if (::fstatat(parent, name, &status, statFlags) == 0)
        return S_ISDIR(status.st_mode) ? 0 : kNotADirectory;
    if (::mkdirat(parent, name, 0700) != 0)
        return errno;
    made = true;
    return 0;
}

// Whether a directory the walk has made is still the caller's alone: its own and with no
// permission for group or others. One swapped in under its name would not be.
bool isPrivate(const struct stat& directory) {
    return directory.st_uid == ::geteuid() && (directory.st_mode & 077) == 0;
}

// Descriptors a copy needs besides its directories: the source file, what stands at the
// destination, and the new file.
constexpr size_t kFileCopyDescriptors = 3;

// The destination directory of one level of a tree copy.
struct DestinationLevel {
    Descriptor directory;          // closed while the level is outside the walk's open window
    struct stat status;            // of the directory as opened
    bool isPrivate;                // made by the copy, and still the caller's alone
    ExtendedAttributes attributes; // of its source, read when the walk enters it
};

// The visitor of a tree copy (see TreeWalk). It keeps the destination directory of each
// level in a stack of its own, beside the walk's, in the walk's window of open levels.
class TreeCopy {
public:
    explicit TreeCopy(const rtl::OString& destination) : m_destination(destination) {}

    // Makes and opens the destination directory of `level`. The destination named by the
    // caller may be reached through links, as any path argument; nothing below it is.
    long enter(WalkLevel& level, const WalkLevel* parent) {
        const int where = parent != nullptr ? m_levels.back().directory.get() : AT_FDCWD;
        const char* name = parent != nullptr ? level.name.c_str() : m_destination.getStr();
        bool made = false;
        if (long status =
                ensureDirectory(where, name, parent != nullptr ? AT_SYMLINK_NOFOLLOW : 0, made))
            return status;
        DestinationLevel destination;
        destination.directory = com::dax::mirl::hierarchy::detail::openDirectoryHandle(
            where, name, parent != nullptr ? O_NOFOLLOW : 0);
        if (!destination.directory ||
            ::fstat(destination.directory.get(), &destination.status) != 0)
            return errno;
        destination.isPrivate = made && isPrivate(destination.status);
        m_levels.push_back(std::move(destination));
        // Read now: the source directory is closed by the time the walk leaves it.
        return m_levels.back().attributes.read(level.directory.fd(), true);
    }

    long visit(WalkLevel& level, const DirectoryEntry& entry, bool& descend) {
        const int sourceDir = level.directory.fd();
        const int destinationDir = m_levels.back().directory.get();
        const char* name = entry.name.c_str();
        struct stat status;
        if (::fstatat(sourceDir, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        switch (status.st_mode & S_IFMT) {
        case S_IFDIR:
            descend = true;
            return 0;
        case S_IFREG:
            return com::dax::mirl::hierarchy::detail::copyRegularFile(
                sourceDir, name, status, destinationDir, name, m_levels.back().isPrivate, m_buffer);
        case S_IFLNK:
            return com::dax::mirl::hierarchy::detail::copyLink(sourceDir, name, destinationDir,
                                                               name);
        default: // devices, FIFOs and sockets are not copied
            return 0;
        }
    }

    // A directory that cannot be opened or listed ends the copy: it is not copied empty.
    long notEntered(WalkLevel&, const DirectoryEntry&, int error) { return error; }

    // The directory's attributes come last: they may forbid what its copy needed, and
    // its default ACL is not passed on to the copies of its entries.
    long leave(WalkLevel& level, const WalkLevel*) {
        const long status = com::dax::mirl::hierarchy::detail::applyDirectoryAttributes(
            m_levels.back().directory.get(), level.status, m_levels.back().attributes);
        m_levels.pop_back();
        return status;
    }

    void closing(WalkLevel& level) { m_levels[level.depth].directory.reset(); }

    // Reopens the destination of `level` through the ".." of the destination of `child`:
    // it must be the very directory the copy made or found there.
    long reopened(WalkLevel& level, const WalkLevel& child) {
        DestinationLevel& destination = m_levels[level.depth];
        destination.directory = com::dax::mirl::hierarchy::detail::openDirectoryHandle(
            m_levels[child.depth].directory.get(), "..", 0);
        struct stat reached;
        if (!destination.directory || ::fstat(destination.directory.get(), &reached) != 0)
            return errno;
        return com::dax::mirl::hierarchy::detail::sameFile(reached, destination.status) ? 0
                                                                                        : ENOENT;
    }

private:
    const rtl::OString m_destination;
    std::vector<DestinationLevel> m_levels; // one for each level of the walk, root first
    TransferBuffer m_buffer;
};

long copyTree(const rtl::OString& destination, const rtl::OString& source) {
    TreeCopy copy(destination);
    return com::dax::mirl::hierarchy::detail::TreeWalk(2, kFileCopyDescriptors)
        .run(copy, source.getStr());
}

// Where a file copy named by a path goes: the directory (opened following links, as any
// path) and the name in it. A destination that is a symbolic link is followed to the
// file it names, which is then replaced; a link whose chain ends at nothing is refused.
struct FileDestination {
    Descriptor directory;
    rtl::OString name;
};

// Whether something stands at `name` under `directory`, and it is not a link.
bool somethingButALinkAt(int directory, const char* name) {
    struct stat status;
    return ::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISLNK(status.st_mode);
}

long locateFileDestination(const rtl::OString& destination, FileDestination& out) {
    rtl::OString path = destination;
    if (!com::dax::mirl::hierarchy::detail::followLinks(path))
        return kCannotOpen; // a cycle, or a link that cannot be read, as an open would find
    if (path.getLength() == 0 || path[path.getLength() - 1] == '/')
        return kCannotOpen; // a path that ends in '/' names no file
    out.name = basename(path);
    out.directory.reset(com::dax::mirl::hierarchy::detail::openAt(
        AT_FDCWD, com::dax::mirl::hierarchy::detail::lookupDirectoryOf(path).getStr(),
        O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!out.directory)
        return kCannotOpen;
    // Only following a link changes the path. A dangling link is not written through:
    // something must stand at the end of the chain. It is looked for in the directory the
    // copy then works in, where the name is never followed again, so a link swapped in
    // there later is not written through either.
    const bool throughLink = path != destination;
    if (throughLink && !somethingButALinkAt(out.directory.get(), out.name.getStr()))
        return kCannotOpen;
    return 0;
}

// Makes the directories of `destination` exist, from the first component up to the last
// one (included only when `includeLast`). Links in the path are followed.
long createDirectories(const rtl::OString& destination, bool includeLast) {
    const char* text = destination.getStr();
    const int32_t length = destination.getLength();
    int32_t end = text[0] == '/' ? 1 : 0; // the root is not made
    for (;;) {
        while (end < length && text[end] != '/')
            ++end;
        if (end == length && !includeLast)
            return 0;
        const std::string prefix(text, static_cast<size_t>(end));
        struct stat status;
        if (::stat(prefix.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return kNotADirectory;
        } else if (::mkdir(prefix.c_str(), 0777) != 0) {
            return errno;
        }
        if (end >= length)
            return 0;
        ++end;
    }
}

} // namespace

long copyPath(const rtl::OString& destination, const rtl::OString& source, bool createPath) {
    if (com::dax::mirl::hierarchy::detail::holdsNul(destination) ||
        com::dax::mirl::hierarchy::detail::holdsNul(source))
        return com::dax::mirl::hierarchy::detail::kPathWithNul;
    const rtl::OString destinationPath = normalizeFileName(destination);
    const rtl::OString sourcePath = normalizeFileName(source);
    struct stat status;
    if (::fstatat(AT_FDCWD, sourcePath.getStr(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool directory = S_ISDIR(status.st_mode);
    if (directory && com::dax::mirl::hierarchy::detail::isSameOrInside(destinationPath, status))
        return EINVAL;
    if (createPath && destinationPath.getLength() > 0) {
        if (long error = createDirectories(destinationPath, directory))
            return error;
    }
    switch (status.st_mode & S_IFMT) {
    case S_IFDIR:
        return copyTree(destinationPath, sourcePath);
    case S_IFREG: {
        FileDestination target;
        if (long error = locateFileDestination(destinationPath, target))
            return error;
        TransferBuffer buffer;
        return com::dax::mirl::hierarchy::detail::copyRegularFile(
            AT_FDCWD, sourcePath.getStr(), status, target.directory.get(), target.name.getStr(),
            false, buffer);
    }
    case S_IFLNK:
        return com::dax::mirl::hierarchy::detail::copyLink(AT_FDCWD, sourcePath.getStr(), AT_FDCWD,
                                                           destinationPath.getStr());
    default:
        return 0;
    }
}

} // namespace file_helper
