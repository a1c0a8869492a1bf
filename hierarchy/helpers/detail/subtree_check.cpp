#include "hierarchy/helpers/detail/subtree_check.hpp"

#include "hierarchy/helpers/detail/same_file.hpp"
#include "hierarchy/helpers/detail/unique_fd.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>

namespace helpers_detail {
namespace {

// Replaces `path` by its directory part; false when there is none left to try.
bool toParent(std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    path.resize(end);
    if (path == "/" || path == "." || path.empty())
        return false;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        path = ".";
    else if (slash == 0)
        path = "/";
    else
        path.resize(slash);
    return true;
}

} // namespace

bool isSameOrInside(const char* destination, const struct stat& directory) {
    std::string path(destination);
    struct stat st;
    while (::stat(path.c_str(), &st) != 0) {
        if ((errno != ENOENT && errno != ENOTDIR) || !toParent(path))
            return false;
    }
    if (!S_ISDIR(st.st_mode))
        return false;
    UniqueFd fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return false;
    // Bounded by the depth of the file-system hierarchy; the limit only guards against
    // a hierarchy that keeps changing underneath.
    for (int depth = 0; depth < (1 << 16); ++depth) {
        if (::fstat(fd.get(), &st) != 0)
            return false;
        if (sameFile(st, directory))
            return true;
        UniqueFd up(::openat(fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat upSt;
        if (!up || ::fstat(up.get(), &upSt) != 0 || sameFile(upSt, st))
            return false; // the root, or a parent that cannot be reached
        fd = std::move(up);
    }
    return false;
}

} // namespace helpers_detail
