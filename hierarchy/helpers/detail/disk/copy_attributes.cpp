#include "hierarchy/helpers/detail/disk/copy_attributes.hpp"

#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

namespace helpers_detail {

using hierarchy_system::retryInterrupted;
namespace {

// The whole-second access and modification times of `source`.
struct Times {
    struct timespec value[2];
    explicit Times(const struct stat& source)
        : value{{source.st_atim.tv_sec, 0}, {source.st_mtim.tv_sec, 0}} {}
};

mode_t regularFileMode(const struct stat& source, const struct stat& copy) {
    mode_t mode = source.st_mode & 07777;
    if (copy.st_uid != source.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (copy.st_gid != source.st_gid)
        mode &= ~mode_t(S_ISGID);
    return mode;
}

} // namespace

void applyFileAttributes(int fd, const struct stat& source, const struct stat& copy) {
    const mode_t mode = regularFileMode(source, copy);
    const Times times(source);
    (void)retryInterrupted([&] { return ::fchmod(fd, mode); });
    (void)retryInterrupted([&] { return ::futimens(fd, times.value); });
}

void applyDirectoryAttributes(int fd, const struct stat& source) {
    const mode_t mode = source.st_mode & 07777;
    const Times times(source);
    if (retryInterrupted([&] { return ::fchmod(fd, mode); }) == 0 || errno != EBADF) {
        (void)retryInterrupted([&] { return ::futimens(fd, times.value); });
        return;
    }
    // A descriptor opened with O_PATH refuses fchmod and futimens with EBADF. Its entry
    // under /proc/self/fd leads to the very inode the walk holds, so a link swapped in
    // under the directory's name is never followed.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    (void)retryInterrupted([&] { return ::chmod(path, mode); });
    (void)retryInterrupted([&] { return ::utimensat(AT_FDCWD, path, times.value, 0); });
}

} // namespace helpers_detail
