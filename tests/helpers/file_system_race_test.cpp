// deletePath and copyPath while another thread changes the tree under them.
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"

#include <gtest/gtest.h>

#include "support/measurement_conditions.hpp"

#include <poll.h>
#include <sys/inotify.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace fs_test;

class TreeRace : public TempTree {
protected:
    void buildTree(const std::string& t) {
        makeDir(t);
        makeDir(t + "/sub");
        makeDir(t + "/sub/inner");
        for (int i = 0; i < 8; ++i) {
            writeFile(t + "/sub/f" + std::to_string(i), "sub file");
            writeFile(t + "/sub/inner/g" + std::to_string(i), "inner file");
            writeFile(t + "/top" + std::to_string(i), "top file");
        }
    }
};

// One thread keeps swapping the tree's subdirectory for a link to a canary directory
// while the other deletes or copies the tree. Neither may remove, change or read the
// canary's contents.
TEST_F(TreeRace, ASubdirectorySwappedForALinkNeverLeadsOutOfTheTree) {
    const std::string canary = path("canary");
    makeDir(canary);
    makeDir(canary + "/nested");
    writeFile(canary + "/canary-marker", "must survive");
    writeFile(canary + "/nested/canary-marker", "must survive too");
    const Snapshot canaryBefore = snapshot(canary);

    for (int round = 0; round < 150; ++round) {
        const std::string t = path("tree");
        buildTree(t);
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const std::string sub = t + "/sub", aside = t + "/sub.aside";
            while (!stop.load(std::memory_order_relaxed)) {
                if (std::rename(sub.c_str(), aside.c_str()) == 0) {
                    ::symlink(canary.c_str(), sub.c_str());
                    std::this_thread::yield();
                    ::unlink(sub.c_str());
                    std::rename(aside.c_str(), sub.c_str());
                } else {
                    std::this_thread::yield();
                }
            }
        });
        const std::string copy = path("copy" + std::to_string(round % 3));
        long copied = file_helper::copyPath(ostr(copy), ostr(t), false);
        long deleted = file_helper::deletePath(ostr(t));
        stop = true;
        swapper.join();
        EXPECT_GE(copied, 0);
        EXPECT_GE(deleted, 0);

        // The copy holds the tree's own files, never the canary's.
        for (const auto& [rel, node] : snapshot(copy))
            ASSERT_EQ(rel.find("canary-marker"), std::string::npos)
                << "the copy read through the link: " << rel;
        ASSERT_EQ(snapshot(canary), canaryBefore) << "round " << round;

        // Clean up with no one racing.
        if (exists(t)) {
            ASSERT_EQ(file_helper::deletePath(ostr(t)), 0);
        }
        ASSERT_EQ(file_helper::deletePath(ostr(copy)), 0);
    }
}

// A deep copy holds only the lowest levels open. When the destination tree is moved
// while the copy is at its bottom (held there by a FIFO that takes the bytes of the last
// file only as fast as the test reads them), the way back up no longer leads to the
// directories the copy came down through: it stops with ENOENT instead of going on
// elsewhere.
TEST_F(TreeRace, ATreeMovedDuringTheWalkStopsTheCopyWithEnoent) {
    constexpr int kDepth = 40;
    std::string s = path("src"), d = path("dst");
    makeDir(s);
    makeDir(d);
    for (int level = 0; level < kDepth; ++level) {
        s += "/d";
        d += "/d";
        makeDir(s);
        makeDir(d);
    }
    writeFile(s + "/big", std::string(1 << 20, 'b'));
    writeFile(s + "/later", "after the FIFO");
    ASSERT_EQ(::mkfifo((d + "/big").c_str(), 0600), 0);
    makeDir(path("elsewhere"));

    const int reader = ::open((d + "/big").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::atomic<long> status{-1};
    std::thread copier(
        [&] { status = file_helper::copyPath(ostr(path("dst")), ostr(path("src")), false); });
    // Once bytes arrive the copy is at the bottom; move the upper part of the tree.
    pollfd p{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    ASSERT_EQ(std::rename(path("dst/d/d").c_str(), path("elsewhere/d").c_str()), 0);
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(reader, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0)
            ::poll(&p, 1, 100);
    }
    copier.join();
    ::close(reader);
    EXPECT_EQ(status.load(), ENOENT);
    // The copy went on only inside its own directories: nothing was made in the places
    // the moved tree left or arrived at.
    EXPECT_FALSE(exists(path("dst/d/d")));
    EXPECT_FALSE(exists(path("elsewhere/big")));
    EXPECT_FALSE(exists(path("elsewhere/later")));
}

// A file or directory being copied is never more open to others than its source while
// the copy is under way: a watcher looks at each new entry as soon as it appears, made
// or renamed into place.
TEST_F(TreeRace, NewEntriesAreNeverWiderThanTheirSource) {
    if (test_support::underMemoryChecker())
        GTEST_SKIP() << "the memory checker runs one thread at a time, so the watcher cannot "
                        "see the entries while the copy makes them";
    const std::string s = path("src");
    makeDir(s, 0700);
    makeDir(s + "/private", 0700);
    std::string data(8 << 20, 'p');
    writeFile(s + "/private/file", data, 0600);
    writeFile(s + "/readonly", data, 0400);
    const std::string d = path("dst");
    makeDir(d, 0777);

    // Copies the tree to d/<name> while a thread records the mode of every entry as it
    // appears. The watch on the new directory is set when it appears, so an attempt may
    // miss the entries made right after it; the test repeats until one sees them.
    auto copyWatched = [&](const std::string& name) {
        const std::string target = d + "/" + name;
        int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        EXPECT_GE(::inotify_add_watch(watch, d.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        std::atomic<bool> done{false};
        std::string seen;
        std::thread watcher([&] {
            alignas(inotify_event) char buf[4096];
            bool nestedWatched = false;
            while (!done.load()) {
                pollfd p{watch, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0)
                    continue;
                ssize_t n = ::read(watch, buf, sizeof buf);
                for (ssize_t off = 0; off < n;) {
                    auto* e = reinterpret_cast<inotify_event*>(buf + off);
                    off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    std::string rel = e->len ? e->name : "";
                    std::string full = target + "/" + rel;
                    if (rel == name) {
                        full = target;
                        if (!nestedWatched)
                            ::inotify_add_watch(watch, full.c_str(), IN_CREATE | IN_MOVED_TO);
                        nestedWatched = true;
                    }
                    struct stat st;
                    if (::lstat(full.c_str(), &st) == 0) {
                        char line[128];
                        std::snprintf(line, sizeof line, "%s %04o\n", rel.c_str(),
                                      unsigned(st.st_mode & 07777));
                        seen += line;
                    }
                }
            }
        });
        EXPECT_EQ(file_helper::copyPath(ostr(target), ostr(s), false), 0);
        done = true;
        watcher.join();
        ::close(watch);
        return seen;
    };

    const mode_t savedMask = ::umask(0);
    std::string seen;
    for (int attempt = 0; attempt < 20 && seen.find("readonly") == std::string::npos; ++attempt)
        seen = copyWatched("copy" + std::to_string(attempt));
    ::umask(savedMask);
    ASSERT_NE(seen.find("readonly"), std::string::npos) << "the watcher saw nothing: " << seen;
    // Each entry first seen with no group or other bits (the final modes here have none).
    for (size_t at = 0; (at = seen.find(' ', at)) != std::string::npos; ++at) {
        unsigned mode = std::stoul(seen.substr(at + 1, 4), nullptr, 8);
        EXPECT_EQ(mode & 077, 0u) << seen;
    }
    EXPECT_EQ(lstatOf(d + "/copy0/readonly").st_mode & 07777, 0400u);
    EXPECT_EQ(lstatOf(d + "/copy0/private").st_mode & 07777, 0700u);
}

} // namespace
