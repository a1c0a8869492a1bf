// A file reached through an open descriptor, also where the descriptor was opened as a
// path only (O_PATH) and the call refuses it: its entry under /proc/self/fd leads to the
// very inode the descriptor holds, so a link swapped in under the file's name is never
// followed.
#pragma once

#include "hierarchy/system/interrupted.hpp"

#include <cerrno>
#include <cstdio>

namespace com::dax::mirl::hierarchy::detail {

// The path under /proc/self/fd of the descriptor `fd`.
class DescriptorPath {
public:
    explicit DescriptorPath(int fd) {
        std::snprintf(m_text, sizeof m_text, "/proc/self/fd/%d", fd);
    }
    const char* get() const noexcept { return m_text; }

private:
    char m_text[40];
};

// Calls `byDescriptor(fd)`, and `byPath(path)` with the descriptor's path when the first
// fails with EBADF (an O_PATH descriptor); each made again when interrupted. Returns the
// last call's result, with errno set by it.
template <class ByDescriptor, class ByPath>
auto onDescriptor(int fd, ByDescriptor byDescriptor, ByPath byPath) -> decltype(byDescriptor(fd)) {
    auto result = retryInterrupted([&] { return byDescriptor(fd); });
    if (result >= 0 || errno != EBADF)
        return result;
    const DescriptorPath path(fd);
    return retryInterrupted([&] { return byPath(path.get()); });
}

} // namespace com::dax::mirl::hierarchy::detail
