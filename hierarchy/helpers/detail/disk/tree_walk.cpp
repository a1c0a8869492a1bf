#include "hierarchy/helpers/detail/disk/tree_walk.hpp"

#include "hierarchy/helpers/detail/disk/descriptor_budget.hpp"
#include "hierarchy/helpers/detail/disk/same_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace helpers_detail {
namespace {

// Opens `name` under `parentFd` as the directory of `level`, and lists it.
int openLevel(int parentFd, const char* name, WalkLevel& level) {
    if (int error = level.directory.open(parentFd, name))
        return error;
    if (::fstat(level.directory.fd(), &level.status) != 0)
        return errno;
    return level.directory.readAll(level.entries);
}

} // namespace

TreeWalk::TreeWalk(TreeVisitor& visitor, size_t descriptorsPerLevel, size_t reserve)
    : visitor_(visitor),
      maxOpen_(std::max<size_t>(1, walkDescriptorBudget(reserve) / descriptorsPerLevel)) {}

long TreeWalk::run(const char* path) {
    stack_.clear();
    firstOpen_ = 0;
    stack_.emplace_back();
    stack_.back().name = path;
    if (int error = openLevel(AT_FDCWD, path, stack_.back()))
        return error;
    if (long error = visitor_.enter(stack_.back(), nullptr))
        return error;
    for (;;) {
        WalkLevel& level = stack_.back();
        if (level.next == level.entries.size()) {
            if (long error = leaveTop())
                return error;
            if (stack_.empty())
                return 0;
            continue;
        }
        // The entries of a level stay where they are when the stack grows.
        const DirectoryEntry& entry = level.entries[level.next++];
        bool enter = false;
        if (long error = visitor_.visit(level, entry, enter))
            return error;
        if (enter) {
            if (long error = descend(entry)) // `level` is not used past here
                return error;
        }
    }
}

long TreeWalk::descend(const DirectoryEntry& entry) {
    closeOldLevels(1);
    WalkLevel child;
    child.name = entry.name;
    WalkLevel& parent = stack_.back();
    if (int error = openLevel(parent.directory.fd(), child.name.c_str(), child))
        return visitor_.notEntered(parent, entry, error);
    stack_.push_back(std::move(child));
    if (long error = visitor_.enter(stack_.back(), &stack_[stack_.size() - 2]))
        return error;
    closeOldLevels(0);
    return 0;
}

// Closes the lowest open levels until `adding` more would fit; the top stays open.
void TreeWalk::closeOldLevels(size_t adding) {
    while (stack_.size() - firstOpen_ + adding > maxOpen_ && firstOpen_ + 1 < stack_.size()) {
        WalkLevel& old = stack_[firstOpen_++];
        old.directory.close();
        old.mirror.reset();
    }
}

// Ends the top level: its parent is opened again if it was closed, then the level's own
// directory is closed and the visitor leaves it.
long TreeWalk::leaveTop() {
    const size_t top = stack_.size() - 1;
    if (top > 0 && firstOpen_ == top) {
        if (long error = reopenParent())
            return error;
    }
    WalkLevel& level = stack_.back();
    level.directory.close();
    const long status = visitor_.leave(level, top > 0 ? &stack_[top - 1] : nullptr);
    stack_.pop_back();
    return status;
}

// Opens the level below the top again through "..", and its mirror through the mirror's
// "..": each must be the very directory it was when the walk came down.
long TreeWalk::reopenParent() {
    WalkLevel& level = stack_.back();
    WalkLevel& parent = stack_[stack_.size() - 2];
    struct stat reached;
    if (int error = parent.directory.open(level.directory.fd(), ".."))
        return error;
    if (::fstat(parent.directory.fd(), &reached) != 0)
        return errno;
    if (!sameFile(reached, parent.status))
        return ENOENT;
    if (level.mirror) {
        parent.mirror = openDirectoryHandle(level.mirror.get(), "..", 0);
        if (!parent.mirror || ::fstat(parent.mirror.get(), &reached) != 0)
            return errno;
        if (!sameFile(reached, parent.mirrorStatus))
            return ENOENT;
    }
    --firstOpen_;
    return 0;
}

} // namespace helpers_detail
