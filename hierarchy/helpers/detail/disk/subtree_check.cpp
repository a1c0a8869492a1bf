#include "hierarchy/helpers/detail/disk/subtree_check.hpp"

#include "hierarchy/helpers/detail/disk/same_file.hpp"
#include "hierarchy/helpers/detail/text/path_split.hpp"
#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

bool isSameOrInside(const rtl::OString& destination, const struct stat& directory) {
    rtl::OString existing = destination;
    struct stat status;
    while (::stat(existing.getStr(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        rtl::OString parent = lookupDirectoryOf(existing);
        if (parent == existing)
            return false; // nothing left to try
        existing = parent;
    }
    if (!S_ISDIR(status.st_mode))
        return false;
    Descriptor current(openAt(AT_FDCWD, existing.getStr(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current)
        return false;
    // Bounded by the depth of the file-system hierarchy; the limit only guards against
    // a hierarchy that keeps changing underneath.
    for (int depth = 0; depth < (1 << 16); ++depth) {
        if (::fstat(current.get(), &status) != 0)
            return false;
        if (sameFile(status, directory))
            return true;
        Descriptor up(openAt(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat upStatus;
        if (!up || ::fstat(up.get(), &upStatus) != 0 || sameFile(upStatus, status))
            return false; // the root, or a parent that cannot be reached
        current = std::move(up);
    }
    return false;
}

} // namespace com::dax::mirl::hierarchy::detail
