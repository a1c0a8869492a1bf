/*
 * Builds and measures the chain one level at a time, with a descriptor for the current directory
 * as the only position kept. The next directory is opened before the current one is closed, so few
 * descriptors are in use however deep the tree is.
 */
#include "support/deep_tree.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {
namespace {

bool writeLevelFile(int directory) {
    // O_EXCL makes an existing file an error, so a level counts as written only when its file is
    // new.
    const int file = ::openat(directory, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = ::write(file, "x", 1) == 1;
    ::close(file);
    return written;
}

bool holdsLevelFile(int directory) {
    struct stat status;
    return ::fstatat(directory, "f", &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && status.st_size == 1;
}

} // namespace

bool makeDeepTree(const std::string& root, int depth) {
    if (::mkdir(root.c_str(), 0700) != 0)
        return false;
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; current >= 0; ++level) {
        if (!writeLevelFile(current))
            break;
        // Level 0 is the root, so a depth of 2 makes three directories and three files. The test
        // comes after the file is written, which gives the deepest directory its file too.
        if (level == depth) {
            ::close(current);
            return true;
        }
        const int next = ::mkdirat(current, "d", 0700) == 0
                             ? ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(current);
        current = next;
    }
    if (current >= 0)
        ::close(current);
    return false;
}

DeepTreeShape measureDeepTree(const std::string& root) {
    DeepTreeShape shape;
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    shape.complete = current >= 0;
    while (current >= 0) {
        shape.complete = shape.complete && holdsLevelFile(current);
        // A missing entry ends the walk, and O_NOFOLLOW makes a symbolic link end it as well, so
        // the count cannot wander out of the tree.
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
        shape.depth += next >= 0;
    }
    return shape;
}

} // namespace test_support
