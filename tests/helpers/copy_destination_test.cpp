// What a file copy leaves at its destination: a copy as long as reading its source goes,
// whatever size the source states, holes kept where the source has them; and nothing made
// through a link at the destination that dangles. The mounts (a tmpfs of a fixed size,
// the fault file system) need root: without it those tests are skipped with the reason.
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"
#include "support/fault_fs.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace fs_test;
using test_support::FaultMount;
using test_support::FaultRules;
using test_support::SizedTmpfs;

// The target of the link `link`, or "" when it is none.
std::string readLinkOf(const std::string& link) {
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// Bytes that differ from one offset to the next, and from zeros.
std::string patterned(size_t length, size_t seed) {
    std::string bytes(length, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(1 + (i * 7 + seed) % 251);
    return bytes;
}

// ---------------------------------------------------------------- the length of a copy

class CopyLength : public TempTree {};

// Files of the kernel state a size that is not their content: those of /sys a page and no
// blocks, those of /proc nothing. A copy holds what reading them gives, no zeros added
// and nothing cut, new and over an existing longer file.
TEST_F(CopyLength, AKernelFileIsCopiedAsItReads) {
    const std::string sources[] = {"/sys/devices/system/cpu/online", "/proc/version"};
    int copied = 0;
    for (const std::string& source : sources) {
        struct stat status;
        if (::stat(source.c_str(), &status) != 0)
            continue;
        const std::string content = readFile(source);
        const std::string fresh = path("new" + std::to_string(copied));
        const std::string over = path("over" + std::to_string(copied));
        writeFile(over, std::string(3 * 4096, 'o'));
        for (const std::string& destination : {fresh, over}) {
            EXPECT_EQ(file_helper::copyPath(ostr(destination), ostr(source), false), 0) << source;
            const std::string copy = readFile(destination);
            EXPECT_TRUE(copy == content)
                << source << ", stating " << status.st_size << " bytes: " << copy.size()
                << " copied of " << content.size();
        }
        ++copied;
    }
    if (copied == 0)
        GTEST_SKIP() << "neither /sys/devices/system/cpu/online nor /proc/version exists here";
}

// On a tmpfs, sparse files keep their holes: in the middle and at the end, and in the
// middle with data up to the end. The copy, on the tmpfs and on another file system, new
// and over an existing file, has the same length, the same data at the same places and
// no more blocks than the source.
TEST_F(CopyLength, HolesInTheMiddleAndAtTheEndStayHolesOnATmpfs) {
    constexpr off_t kKiB = 1024, kMiB = 1024 * kKiB;
    std::string whyNot;
    const std::unique_ptr<SizedTmpfs> disk = SizedTmpfs::mount(64 * kMiB, whyNot);
    if (!disk)
        GTEST_SKIP() << "no tmpfs of a fixed size: " << whyNot;
    struct Case {
        const char* name;
        off_t size;
        std::vector<std::pair<off_t, off_t>> data; // where the data is written
    };
    const Case cases[] = {
        {"holes-at-the-end", 8 * kMiB, {{0, 64 * kKiB}, {kMiB, kMiB + 64 * kKiB}}},
        {"data-to-the-end", 4 * kMiB, {{0, 4 * kKiB}, {4 * kMiB - 128 * kKiB, 4 * kMiB}}},
    };
    for (const Case& c : cases) {
        const std::string source = disk->path() + "/" + c.name;
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        for (const auto& [from, to] : c.data) {
            const std::string bytes =
                patterned(static_cast<size_t>(to - from), static_cast<size_t>(from));
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), from), ssize_t(bytes.size()));
        }
        ASSERT_EQ(::ftruncate(fd, c.size), 0);
        ::close(fd);
        ASSERT_EQ(dataExtents(source), c.data) << c.name << ": the tmpfs keeps no such holes";

        const std::string copies[] = {disk->path() + "/new-" + c.name,
                                      disk->path() + "/over-" + c.name, path(c.name)};
        writeFile(copies[1], std::string(256 * kKiB, 'o'));
        for (const std::string& copy : copies) {
            ASSERT_EQ(file_helper::copyPath(ostr(copy), ostr(source), false), 0) << copy;
            const struct stat from = lstatOf(source), to = lstatOf(copy);
            EXPECT_EQ(to.st_size, c.size) << copy;
            EXPECT_LE(to.st_blocks, from.st_blocks) << copy;
            EXPECT_EQ(dataExtents(copy), c.data) << copy;
            EXPECT_TRUE(readFile(copy) == readFile(source)) << copy;
        }
    }
}

// Files of the fault file system whose stated size is not their content, and no blocks:
// one states a page and holds a line (as a file of /sys), one states a mebibyte and holds
// 5000 bytes, one states 100 bytes and holds 10000 (as a file that grew), one states
// nothing (as a file of /proc). A copy, new or over an existing file, holds what reading
// the file gives. Written in place, where no file can be made beside the destination, a
// file is written no further than the size it states, the room reserved for it, unless
// it states none.
TEST_F(CopyLength, AStatedSizeNeitherPadsNorCutsTheCopy) {
    struct Case {
        const char* name;
        std::string content;
        off_t stated;
        size_t inPlace; // how much of the content a copy in place holds
    };
    const Case cases[] = {
        {"page", "0-3\n", 4096, 4},
        {"mebibyte", patterned(5000, 1), 1 << 20, 5000},
        {"grown", patterned(10000, 2), 100, 100},
        {"unstated", patterned(300, 3), 0, 300},
    };
    const std::string backing = path("backing");
    makeDir(backing);
    FaultRules rules;
    for (const Case& c : cases) {
        writeFile(backing + "/" + c.name, c.content);
        rules.statedSizes.emplace_back(c.name, c.stated);
    }
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, rules, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const std::string closed = owned() + "/closed";
    makeDir(closed, 0755);
    for (const Case& c : cases) {
        const std::string source = mount->path() + "/" + c.name;
        const struct stat stated = lstatOf(source);
        ASSERT_EQ(stated.st_size, c.stated) << c.name << ": the stated size did not take";
        ASSERT_EQ(stated.st_blocks, 0) << c.name;
        const std::string fresh = path(std::string("new-") + c.name);
        const std::string over = path(std::string("over-") + c.name);
        writeFile(over, std::string(20000, 'o'));
        for (const std::string& destination : {fresh, over}) {
            EXPECT_EQ(file_helper::copyPath(ostr(destination), ostr(source), false), 0)
                << destination;
            EXPECT_TRUE(readFile(destination) == c.content)
                << destination << ": " << readFile(destination).size() << " bytes of "
                << c.content.size();
        }
        const std::string target = closed + "/" + c.name;
        writeFile(target, std::string(20000, 'o'), 0644);
        ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chown(closed.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0500), 0); // no new file in it for its owner
    const std::string mounted = mount->path();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  for (const Case& c : cases) {
                      const std::string target = closed + "/" + c.name;
                      const long status =
                          file_helper::copyPath(ostr(target), ostr(mounted + "/" + c.name), false);
                      const std::string got = readFile(target);
                      if (status != 0 || got != c.content.substr(0, c.inPlace))
                          problems += std::string(c.name) + ": status " + std::to_string(status) +
                                      ", " + std::to_string(got.size()) + " bytes; ";
                  }
                  return problems;
              }),
              "");
    ::chmod(closed.c_str(), 0755);
}

// ---------------------------------------------------------------- a link at the destination

class DestinationLink : public TempTree {};

// A link at the destination whose chain ends at nothing is refused with 2 and nothing is
// made anywhere, with or without createPath: whether its target is absolute or relative,
// in another folder, at the end of a chain of links, or in a directory that is missing.
TEST_F(DestinationLink, ADanglingLinkIsNotWrittenThrough) {
    writeFile(path("src"), "new");
    makeDir(path("elsewhere"));
    struct Case {
        const char* what;
        const char* link;
        std::string target;
    };
    const Case cases[] = {
        {"an absolute target", "absolute", path("elsewhere/absolute-target")},
        {"a relative target", "relative", "relative-target"},
        {"a target in another folder", "other", "elsewhere/../elsewhere/other-target"},
        {"a chain ending dangling", "chain", "chain-middle"},
        {"a target in a missing directory", "deep", "missing/deep-target"},
    };
    makeLink("elsewhere/chain-end", path("chain-middle"));
    for (const Case& c : cases)
        makeLink(c.target, path(c.link));
    const Snapshot before = snapshot(m_root);
    for (const Case& c : cases)
        for (const bool createPath : {false, true})
            EXPECT_EQ(file_helper::copyPath(ostr(path(c.link)), ostr(path("src")), createPath), 2)
                << c.what << (createPath ? ", with createPath" : "");
    EXPECT_EQ(describe(snapshot(m_root)), describe(before));
}

// A link to something that exists is followed, also along a chain: a file at its end is
// replaced by the copy and the links stay as they were; a directory there gives 2, as a
// directory named directly does, and keeps what it holds. Nothing else is made.
TEST_F(DestinationLink, ALinkToSomethingThatExistsIsFollowed) {
    writeFile(path("src"), "new content");
    makeDir(path("elsewhere"));
    makeDir(path("elsewhere/dir"));
    writeFile(path("elsewhere/dir/inside"), "inside");
    struct Case {
        const char* what;
        const char* link;
        std::string target;
        long status;
    };
    const Case cases[] = {
        {"an absolute link to a file", "absolute", path("elsewhere/file"), 0},
        {"a relative link to a file", "relative", "elsewhere/../elsewhere/file", 0},
        {"a chain to a file", "chain", "relative", 0},
        {"a link to a directory", "to-dir", "elsewhere/dir", 2},
        {"a chain to a directory", "to-dir-chain", "to-dir", 2},
    };
    for (const Case& c : cases)
        makeLink(c.target, path(c.link));
    const Snapshot directory = snapshot(path("elsewhere/dir"));
    for (const Case& c : cases) {
        writeFile(path("elsewhere/file"), "old");
        EXPECT_EQ(file_helper::copyPath(ostr(path(c.link)), ostr(path("src")), false), c.status)
            << c.what;
        EXPECT_EQ(readFile(path("elsewhere/file")), c.status == 0 ? "new content" : "old")
            << c.what;
        EXPECT_EQ(readLinkOf(path(c.link)), c.target) << c.what;
        EXPECT_EQ(snapshot(path("elsewhere/dir")), directory) << c.what;
    }
    std::list<rtl::OString> names;
    ASSERT_EQ(file_helper::readDirectory(ostr(path("elsewhere")), names), 0);
    EXPECT_EQ(names.size(), 2u) << "more than the file and the directory";
}

// While copies are made through a link, another thread keeps exchanging the file the link
// names with a link to a missing "bait": each copy replaces what it found or is refused,
// and the bait is never made.
TEST_F(DestinationLink, AFileSwappedForADanglingLinkIsNotWrittenThrough) {
    writeFile(path("src"), "new");
    makeDir(path("elsewhere"));
    const std::string named = path("elsewhere/file"), aside = path("elsewhere/aside");
    const std::string bait = path("elsewhere/bait");
    writeFile(named, "old");
    makeLink(named, path("link"));
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            // A fresh dangling link each round: a copy may have replaced the last one.
            ::unlink(aside.c_str());
            if (::symlink("bait", aside.c_str()) != 0)
                continue;
            ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, named.c_str(), RENAME_EXCHANGE);
            std::this_thread::yield();
            ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, named.c_str(), RENAME_EXCHANGE);
        }
    });
    std::string problems;
    for (int round = 0; round < 400 && problems.empty(); ++round) {
        const long status = file_helper::copyPath(ostr(path("link")), ostr(path("src")), false);
        if (status != 0 && status != 2)
            problems = "status " + std::to_string(status) + " in round " + std::to_string(round);
        else if (exists(bait))
            problems = "the bait was made in round " + std::to_string(round);
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(problems, "");
    EXPECT_FALSE(exists(bait));
}

} // namespace
