// file_helper::deletePath: a depth-first removal through directory descriptors, with an
// explicit stack and a bounded number of them open. Each directory's entries are read in
// full before any of them is removed.
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/descriptor_budget.hpp"
#include "hierarchy/helpers/detail/directory_stream.hpp"
#include "hierarchy/helpers/detail/same_file.hpp"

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
    DirectoryStream dir; // closed while the level is outside the open window
    std::vector<DirectoryEntry> entries;
    size_t next = 0;
    std::string name; // the name in the parent directory
    struct stat id;   // device and inode of the directory opened
};

// Opens a directory for removal of its contents and reads its entries. Returns 0 or
// the error of opening it.
int enter(int parentFd, const char* name, Level& level) {
    int error = level.dir.open(parentFd, name);
    if (error != 0)
        return error;
    if (::fstat(level.dir.fd(), &level.id) != 0)
        return errno;
    level.dir.readAll(level.entries);
    return 0;
}

// The tree walk of a removal. Only the levels from `firstOpen` to the top of the stack
// hold a descriptor, at most `maxOpen` of them, so the depth of a tree is bounded by
// neither descriptors nor the call stack. A closed level is opened again through ".." of
// the level below it when the walk goes back up, and must be the directory it was.
class TreeDeletion {
public:
    explicit TreeDeletion(size_t maxOpen) : maxOpen_(maxOpen) {}

    long run(const rtl::OString& path) {
        stack_.resize(1);
        // A directory that cannot be read is handled as empty: its removal then reports.
        int error = enter(AT_FDCWD, path.getStr(), stack_.back());
        if (helpers_detail::isResourceError(error))
            return error;
        for (;;) {
            Level& level = stack_.back();
            if (level.next == level.entries.size()) {
                const size_t top = stack_.size() - 1;
                if (top > 0 && firstOpen_ == top) {
                    if (long failure = reopenParent())
                        return failure;
                }
                std::string name = std::move(level.name);
                stack_.pop_back(); // closes the directory before it is removed
                if (stack_.empty())
                    return ::rmdir(path.getStr()) == 0 ? 0 : errno;
                if (::unlinkat(stack_.back().dir.fd(), name.c_str(), AT_REMOVEDIR) != 0)
                    return errno;
                continue;
            }
            if (!level.dir.valid()) {
                level.next = level.entries.size();
                continue;
            }
            if (long failure = removeEntry(level, level.entries[level.next++]))
                return failure;
        }
    }

private:
    long removeEntry(Level& level, const DirectoryEntry& entry) {
        const int fd = level.dir.fd();
        const char* name = entry.name.c_str();
        struct stat st;
        bool directory = entry.type == DT_DIR;
        if (entry.type == DT_UNKNOWN) {
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            directory = S_ISDIR(st.st_mode);
        }
        if (!directory) {
            if (::unlinkat(fd, name, 0) == 0)
                return 0;
            // The entry may have become a directory since it was listed.
            if (errno != EISDIR && errno != EPERM)
                return errno;
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
            if (!S_ISDIR(st.st_mode))
                return EPERM;
        }
        closeOldLevels(1);
        Level child;
        child.name = entry.name;
        int error = enter(fd, name, child);
        if (error == ELOOP || error == ENOTDIR) {
            // No longer a directory (a link is removed as a link, never followed).
            return ::unlinkat(fd, name, 0) == 0 ? 0 : errno;
        }
        if (error == ENOENT || helpers_detail::isResourceError(error))
            return error;
        if (error != 0) {
            // Unreadable: its removal reports the outcome.
            return ::unlinkat(fd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
        }
        stack_.push_back(std::move(child)); // `level` and `entry` are not used past here
        closeOldLevels(0);
        return 0;
    }

    // Closes the lowest open levels until `adding` more would fit; the top stays open.
    void closeOldLevels(size_t adding) {
        while (stack_.size() - firstOpen_ + adding > maxOpen_ && firstOpen_ + 1 < stack_.size())
            stack_[firstOpen_++].dir.close();
    }

    long reopenParent() {
        Level& level = stack_.back();
        Level& parent = stack_[stack_.size() - 2];
        if (int error = parent.dir.open(level.dir.fd(), ".."))
            return error;
        struct stat st;
        if (::fstat(parent.dir.fd(), &st) != 0)
            return errno;
        if (!helpers_detail::sameFile(st, parent.id))
            return ENOENT; // the tree was moved during the walk
        --firstOpen_;
        return 0;
    }

    const size_t maxOpen_; // levels with an open descriptor
    size_t firstOpen_ = 0;
    std::vector<Level> stack_;
};

} // namespace

long deletePath(const rtl::OString& path) {
    struct stat st;
    if (::fstatat(AT_FDCWD, path.getStr(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.getStr()) == 0 ? 0 : errno;
    return TreeDeletion(helpers_detail::walkDescriptorBudget(0)).run(path);
}

} // namespace file_helper
