/*
 * Copies metadata onto a finished copy through open descriptors, separately for files and
 * directories. The results of the mode and time calls are discarded, so only an error from reading
 * the attributes or applying access control ends a function early, and the times are then left
 * unset. A file's attributes are read here, while a directory's arrive already read.
 */
#include "hierarchy/helpers/detail/disk/copy_attributes.hpp"

#include "hierarchy/helpers/detail/disk/descriptor_path.hpp"
#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// The whole-second access and modification times of `source`.
struct Times {
    struct timespec value[2];
    // The zero nanoseconds cut a time of 12.9 s down to 12 s.
    explicit Times(const struct stat& source)
        : value{{source.st_atim.tv_sec, 0}, {source.st_mtim.tv_sec, 0}} {}
};

mode_t regularFileMode(const struct stat& source, const struct stat& copy) {
    mode_t mode = source.st_mode & 07777;
    // A source mode of 04755 becomes 0755 when the owners differ; the set-group-ID bit is judged
    // separately by group.
    if (copy.st_uid != source.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (copy.st_gid != source.st_gid)
        mode &= ~mode_t(S_ISGID);
    return mode;
}

} // namespace

int applyFileAttributes(int fd, int sourceFd, const struct stat& source, const struct stat& copy) {
    ExtendedAttributes attributes;
    if (int error = attributes.read(sourceFd, false))
        return error;
    attributes.applyNamed(fd);
    const mode_t mode = regularFileMode(source, copy);
    (void)retryInterrupted([&] { return ::fchmod(fd, mode); });
    if (int error = attributes.applyAccessControl(fd, mode))
        return error;
    const Times times(source);
    (void)retryInterrupted([&] { return ::futimens(fd, times.value); });
    return 0;
}

int applyDirectoryAttributes(int fd, const struct stat& source,
                             const ExtendedAttributes& attributes) {
    attributes.applyNamed(fd);
    const mode_t mode = source.st_mode & 07777;
    (void)onDescriptor(
        fd, [&](int descriptor) { return ::fchmod(descriptor, mode); },
        [&](const char* path) { return ::chmod(path, mode); });
    if (int error = attributes.applyAccessControl(fd, mode))
        return error;
    // Flag 0 lets utimensat follow the /proc/self/fd link, so the directory gets the times.
    const Times times(source);
    (void)onDescriptor(
        fd, [&](int descriptor) { return ::futimens(descriptor, times.value); },
        [&](const char* path) { return ::utimensat(AT_FDCWD, path, times.value, 0); });
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
