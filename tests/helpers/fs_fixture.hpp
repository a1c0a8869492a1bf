// Files, links and directories made for the file-system tests, and a snapshot of a tree
// for comparing copies and checking that something stayed untouched. The temporary tree
// fixture and the unprivileged child process come from the shared test support.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"
#include "support/file_bytes.hpp"
#include "support/runtime_strings.hpp"
#include "support/temp_tree.hpp"
#include "support/unprivileged_run.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs_test {

using test_support::ostr;
using test_support::readFile;
using test_support::writeFile;

inline void makeDir(const std::string& path, mode_t mode = 0755) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

inline void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

inline void setTimes(const std::string& path, time_t atime, time_t mtime) {
    struct timespec t[2] = {{atime, 123456789}, {mtime, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// One node of a tree: its kind and permission bits, its whole-second modification time
// (and access time when asked), and its content or link target.
struct Node {
    char kind;
    mode_t mode;
    time_t mtime;
    time_t atime;
    std::string data;
    bool operator==(const Node& o) const {
        return kind == o.kind && mode == o.mode && mtime == o.mtime && atime == o.atime &&
               data == o.data;
    }
};
using Snapshot = std::map<std::string, Node>;

inline void snapshotInto(const std::string& root, const std::string& rel, bool withAtime,
                         Snapshot& out) {
    std::string path = rel.empty() ? root : root + "/" + rel;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return;
    Node node{'?', st.st_mode & 07777, st.st_mtim.tv_sec, withAtime ? st.st_atim.tv_sec : 0, {}};
    if (S_ISREG(st.st_mode)) {
        node.kind = 'f';
        node.data = test_support::readFileIfReadable(path).value_or("<unreadable>");
    } else if (S_ISLNK(st.st_mode)) {
        node.kind = 'l';
        node.mode = 0;
        node.mtime = 0;
        node.atime = 0;
        char buf[4096];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        node.data.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISFIFO(st.st_mode)) {
        node.kind = 'p';
    } else if (S_ISDIR(st.st_mode)) {
        node.kind = 'd';
    }
    out[rel.empty() ? "." : rel] = node;
    if (node.kind == 'd') {
        // Readable for the snapshot even when the tree's own modes forbid it (where the
        // owner may change them).
        bool opened = ::chmod(path.c_str(), st.st_mode | 0700) == 0;
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    snapshotInto(root, rel.empty() ? n : rel + "/" + n, withAtime, out);
            }
            ::closedir(d);
        }
        if (opened)
            ::chmod(path.c_str(), st.st_mode & 07777);
        // Restore the directory's times after reading it.
        struct timespec t[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
    }
}

inline Snapshot snapshot(const std::string& root, bool withAtime = false) {
    Snapshot s;
    snapshotInto(root, "", withAtime, s);
    return s;
}

inline std::string describe(const Snapshot& s) {
    std::string out;
    for (const auto& [path, n] : s) {
        char line[128];
        std::snprintf(line, sizeof line, " %c %04o m%lld a%lld ", n.kind, unsigned(n.mode),
                      (long long)n.mtime, (long long)n.atime);
        out += path + line + (n.kind == 'f' || n.kind == 'l' ? n.data.substr(0, 20) : "") + "\n";
    }
    return out;
}

using test_support::kNobody;
using test_support::runUnprivileged;
using test_support::TempTree;

// The data extents of a file, as (offset, end) pairs found with SEEK_DATA and SEEK_HOLE.
inline std::vector<std::pair<off_t, off_t>> dataExtents(const std::string& file) {
    std::vector<std::pair<off_t, off_t>> extents;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    off_t at = 0;
    for (off_t data; fd >= 0 && (data = ::lseek(fd, at, SEEK_DATA)) >= 0;) {
        at = ::lseek(fd, data, SEEK_HOLE);
        extents.emplace_back(data, at);
    }
    if (fd >= 0)
        ::close(fd);
    return extents;
}

} // namespace fs_test
