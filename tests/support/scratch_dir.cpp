#include "support/scratch_dir.hpp"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace test_support {

namespace {

// Unlinks every entry of the open directory `dirFd` that is not a directory and returns
// the name of one subdirectory, or an empty name when none is left.
std::string clearFilesAndFindDirectory(int dirFd) {
    const int scan = ::dup(dirFd);
    DIR* dir = scan >= 0 ? ::fdopendir(scan) : nullptr;
    if (!dir) {
        if (scan >= 0)
            ::close(scan);
        return std::string();
    }
    std::string subdirectory;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (subdirectory.empty())
                subdirectory = name;
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
    return subdirectory;
}

} // namespace

std::string makeTemporaryDirectory(const std::string& kind) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/hierarchy-" + kind + "-XXXXXX";
    if (!::mkdtemp(&pattern[0]))
        return std::string();
    return pattern;
}

ScratchDir::ScratchDir() : m_dir(makeTemporaryDirectory("test")) {
    if (m_dir.empty())
        throw std::runtime_error("mkdtemp failed");
}

ScratchDir::~ScratchDir() {
    removeTree(m_dir);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
    const std::string path = pathOf(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const size_t written = std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    if (written != content.size())
        throw std::runtime_error("short write to " + path);
    return path;
}

// Walks down one directory at a time with relative names, keeping a single descriptor
// open and the names of the levels above, and removes each directory once it is empty.
void removeTree(const std::string& path) {
    int current = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (current < 0) {
        ::unlink(path.c_str());
        return;
    }
    std::vector<std::string> names;
    for (;;) {
        const std::string below = clearFilesAndFindDirectory(current);
        if (!below.empty()) {
            const int child = ::openat(current, below.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) {
                ::close(current);
                current = child;
                names.push_back(below);
                continue;
            }
            if (::unlinkat(current, below.c_str(), AT_REMOVEDIR) == 0)
                continue;
            break; // a directory that can be neither entered nor removed stays
        }
        if (names.empty())
            break;
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY);
        ::close(current);
        if (parent < 0)
            return;
        current = parent;
        if (::unlinkat(current, names.back().c_str(), AT_REMOVEDIR) != 0)
            break; // not removable (permissions): leave the rest
        names.pop_back();
    }
    ::close(current);
    ::rmdir(path.c_str());
}

} // namespace test_support
