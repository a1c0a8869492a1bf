// file_helper::deletePath: a tree walk that unlinks the entries of each directory and
// removes the directory itself on the way back up.
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/disk/same_file.hpp"
#include "hierarchy/helpers/detail/disk/tree_walk.hpp"
#include "hierarchy/helpers/detail/text/dot_component.hpp"
#include "hierarchy/system/path_argument.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace file_helper {
namespace {

using com::dax::mirl::hierarchy::detail::DirectoryEntry;
using com::dax::mirl::hierarchy::detail::WalkLevel;

// The visitor of a removal (see TreeWalk).
class TreeDeletion {
public:
    long enter(WalkLevel&, const WalkLevel*) { return 0; }

    long visit(WalkLevel& level, const DirectoryEntry& entry, bool& descend) {
        const int directory = level.directory.fd();
        const char* name = entry.name.c_str();
        struct stat status;
        bool isDirectory = entry.type == DT_DIR;
        if (entry.type == DT_UNKNOWN) {
            if (::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            isDirectory = S_ISDIR(status.st_mode);
        }
        if (!isDirectory) {
            if (::unlinkat(directory, name, 0) == 0)
                return 0;
            // The entry may have become a directory since it was listed.
            if (errno != EISDIR && errno != EPERM)
                return errno;
            if (::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            if (!S_ISDIR(status.st_mode))
                return EPERM;
        }
        descend = true;
        return 0;
    }

    long notEntered(WalkLevel& level, const DirectoryEntry& entry, int error) {
        // No longer a directory: a link is removed as a link, never followed.
        if (error == ELOOP || error == ENOTDIR)
            return ::unlinkat(level.directory.fd(), entry.name.c_str(), 0) == 0 ? 0 : errno;
        return error;
    }

    long leave(WalkLevel& level, const WalkLevel* parent) {
        // The root's name is the path given, taken from the current directory.
        const int where = parent != nullptr ? parent->directory.fd() : AT_FDCWD;
        return ::unlinkat(where, level.name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
    }

    // The removal holds no descriptors of its own.
    void closing(WalkLevel&) {}
    long reopened(WalkLevel&, const WalkLevel&) { return 0; }
};

// The status of a removal refused before anything is touched.
constexpr long kRefused = EINVAL;

// 0 when the directory with status `status` is not the process's root directory; the
// error of looking at the root otherwise, or kRefused when it is the root. Its identity
// decides, so every spelling of it ("/", "//", "/usr/..", a link's name with a separator
// after it) is caught.
long refuseRoot(const struct stat& status) {
    struct stat root;
    if (::stat("/", &root) != 0)
        return errno;
    return com::dax::mirl::hierarchy::detail::sameFile(status, root) ? kRefused : 0;
}

} // namespace

long deletePath(const rtl::OString& path) {
    if (com::dax::mirl::hierarchy::detail::holdsNul(path))
        return com::dax::mirl::hierarchy::detail::kPathWithNul;
    // A last component "." or ".." would have the walk empty the directory it names (the
    // current one, or a parent of the path) and then fail to remove it by that name.
    if (com::dax::mirl::hierarchy::detail::endsInDotComponent(path.getStr(), path.getLength()))
        return kRefused;
    struct stat status;
    if (::fstatat(AT_FDCWD, path.getStr(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(path.getStr()) == 0 ? 0 : errno;
    if (const long refused = refuseRoot(status))
        return refused;
    TreeDeletion deletion;
    return com::dax::mirl::hierarchy::detail::TreeWalk(1, 0).run(deletion, path.getStr());
}

} // namespace file_helper
