/*
 * Resolves a chain of links by path, one step at a time: lstat tests the path, readLinkTarget
 * fetches its target, and that target makes the next path to test.
 */
#include "hierarchy/helpers/detail/disk/symbolic_links.hpp"

#include "hierarchy/helpers/detail/text/path_split.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

int readLinkTarget(int directory, const char* name, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(directory, name, buffer.data(), buffer.size());
        if (length < 0)
            return errno;
        // readlinkat cuts a long target without an error, so a full buffer proves nothing: 256
        // bytes in 256 are read again with 512.
        if (static_cast<size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(length));
            return 0;
        }
        buffer.resize(buffer.size() * 2); // perhaps cut off: read again with more room
    }
}

bool followLinks(rtl::OString& path) {
    for (int links = 0;; ++links) {
        struct stat status;
        // Any failure of lstat, not just a missing file, also ends the chain with true.
        if (::lstat(path.getStr(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        std::string target;
        // The count is tested before the read: 40 links are followed, and a 41st gives false with
        // `path` still naming it.
        if (links == kMostLinksFollowed || readLinkTarget(AT_FDCWD, path.getStr(), target) != 0)
            return false;
        const rtl::OString next(target.data(), static_cast<int32_t>(target.size()));
        path = !target.empty() && target[0] == '/' ? next : withinDirectoryOf(path, next);
    }
}

} // namespace com::dax::mirl::hierarchy::detail
