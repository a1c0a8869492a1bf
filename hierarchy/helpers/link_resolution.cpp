// file_helper::resolveLink
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/file_helper.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace file_helper {
namespace {

// The system's own bound on links followed in one path lookup.
constexpr int kMaxLinks = 40;

// The target of the link at `path`, read in full; false when it cannot be read.
bool readTarget(const rtl::OString& path, off_t size, rtl::OString& target) {
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) + 1 : 1024);
    for (;;) {
        ssize_t n = ::readlink(path.getStr(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            target = rtl::OString(buffer.data(), static_cast<int32_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2); // the link grew since lstat
    }
}

} // namespace

rtl::OString resolveLink(const rtl::OString& path) {
    rtl::OString p = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat st;
        if (::lstat(p.getStr(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        rtl::OString target;
        if (!readTarget(p, st.st_size, target))
            break;
        if (target.getLength() > 0 && target[0] == '/') {
            p = target;
        } else if (p.indexOf(rtl::OString("/")) < 0) {
            p = target; // a link in the current directory: its target is relative to it
        } else {
            p = dirname(p) + rtl::OString("/") + target;
        }
    }
    return normalizeFileName(p);
}

} // namespace file_helper
