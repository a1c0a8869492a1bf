// file_helper::deletePath: a depth-first removal through directory descriptors, with an
// explicit stack so that the depth of a tree is bounded by descriptors, not by the C
// stack. Each directory's entries are read in full before any of them is removed.
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/directory_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace file_helper {
namespace {

using helpers_detail::DirectoryEntry;
using helpers_detail::DirectoryStream;

struct Level {
    DirectoryStream dir; // not valid for a directory that could not be opened
    std::vector<DirectoryEntry> entries;
    size_t next = 0;
    std::string name; // the name in the parent directory
};

// Opens a directory for removal of its contents and reads its entries. Returns 0 or
// the error of opening it.
int enter(int parentFd, const char* name, Level& level) {
    int error = level.dir.open(parentFd, name);
    if (error == 0)
        level.dir.readAll(level.entries);
    return error;
}

} // namespace

long deletePath(const rtl::OString& path) {
    struct stat st;
    if (::fstatat(AT_FDCWD, path.getStr(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.getStr()) == 0 ? 0 : errno;

    std::vector<Level> stack(1);
    // A directory that cannot be read is handled as empty: its removal then reports.
    int error = enter(AT_FDCWD, path.getStr(), stack.back());
    if (helpers_detail::isResourceError(error))
        return error;
    for (;;) {
        Level& level = stack.back();
        if (level.next == level.entries.size()) {
            std::string name = std::move(level.name);
            stack.pop_back(); // closes the directory before it is removed
            if (stack.empty())
                return ::rmdir(path.getStr()) == 0 ? 0 : errno;
            if (::unlinkat(stack.back().dir.fd(), name.c_str(), AT_REMOVEDIR) != 0)
                return errno;
            continue;
        }
        if (!level.dir.valid()) {
            level.next = level.entries.size();
            continue;
        }
        const int fd = level.dir.fd();
        const DirectoryEntry& entry = level.entries[level.next++];
        const char* name = entry.name.c_str();
        bool directory = entry.type == DT_DIR;
        if (entry.type == DT_UNKNOWN) {
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            directory = S_ISDIR(st.st_mode);
        }
        if (!directory) {
            if (::unlinkat(fd, name, 0) == 0)
                continue;
            // The entry may have become a directory since it was listed.
            if (errno != EISDIR && errno != EPERM)
                return errno;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            if (!S_ISDIR(st.st_mode))
                return EPERM;
        }
        Level child;
        child.name = entry.name;
        error = enter(fd, name, child);
        if (error == ELOOP || error == ENOTDIR) {
            // No longer a directory (a link is removed as a link, never followed).
            if (::unlinkat(fd, name, 0) != 0)
                return errno;
            continue;
        }
        if (error == ENOENT || helpers_detail::isResourceError(error))
            return error;
        // Any other error leaves the directory unread: its removal reports the outcome.
        stack.push_back(std::move(child)); // `level` and `entry` are not used past here
    }
}

} // namespace file_helper
