/*
 * Checks the type by name, opens, and checks again by descriptor; the caller's `file` is filled
 * only at the last step, so an earlier return closes whatever was opened.
 */
#include "hierarchy/system/regular_file_open.hpp"

#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

int openRegularFile(const char* path, Descriptor& file, struct stat& status) {
    // Dropped first, so that a failure never leaves an earlier file in the caller's hands.
    file.reset();
    if (::stat(path, &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return kNotARegularFile;
    Descriptor opened(openAt(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened)
        return errno;
    if (::fstat(opened.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return kNotARegularFile;
    file = std::move(opened);
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
