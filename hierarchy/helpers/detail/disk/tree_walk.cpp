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

TreeWalk::TreeWalk(size_t descriptorsPerLevel, size_t reserve)
    : maxOpen_(std::max<size_t>(1, walkDescriptorBudget(reserve) / descriptorsPerLevel)) {}

int TreeWalk::openRoot(const char* path) {
    stack_.clear();
    firstOpen_ = 0;
    stack_.emplace_back();
    stack_.back().name = path;
    return openLevel(AT_FDCWD, path, stack_.back());
}

int TreeWalk::openChild(const DirectoryEntry& entry) {
    closeOldLevels(1);
    WalkLevel child;
    child.name = entry.name;
    if (int error = openLevel(stack_.back().directory.fd(), child.name.c_str(), child))
        return error;
    stack_.push_back(std::move(child));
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

long TreeWalk::prepareLeave() {
    const size_t top = stack_.size() - 1;
    if (top > 0 && firstOpen_ == top) {
        if (long error = reopenParent())
            return error;
    }
    stack_.back().directory.close();
    return 0;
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
