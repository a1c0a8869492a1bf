#include "hierarchy/helpers/detail/disk/tree_walk.hpp"

#include "hierarchy/helpers/detail/disk/descriptor_budget.hpp"
#include "hierarchy/helpers/detail/disk/same_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace com::dax::mirl::hierarchy::detail {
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
    : m_maxOpen(std::max<size_t>(1, walkDescriptorBudget(reserve) / descriptorsPerLevel)) {}

int TreeWalk::openRoot(const char* path) {
    m_stack.clear();
    m_firstOpen = 0;
    m_stack.emplace_back();
    m_stack.back().name = path;
    return openLevel(AT_FDCWD, path, m_stack.back());
}

int TreeWalk::openChild(const DirectoryEntry& entry) {
    WalkLevel child;
    child.name = entry.name;
    child.depth = m_stack.size();
    if (int error = openLevel(m_stack.back().directory.fd(), child.name.c_str(), child))
        return error;
    m_stack.push_back(std::move(child));
    return 0;
}

// Opens the level below the top again through "..": it must be the very directory it was
// when the walk came down.
long TreeWalk::reopenParent() {
    WalkLevel& level = m_stack.back();
    WalkLevel& parent = m_stack[m_stack.size() - 2];
    struct stat reached;
    if (int error = parent.directory.open(level.directory.fd(), ".."))
        return error;
    if (::fstat(parent.directory.fd(), &reached) != 0)
        return errno;
    if (!sameFile(reached, parent.status))
        return ENOENT;
    --m_firstOpen;
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
