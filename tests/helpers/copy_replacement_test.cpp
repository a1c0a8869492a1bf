// copyPath over an existing file: a replacement keeps the owner and group of the file it
// replaces (and the set-id bits follow them), a file with more names is written in place
// so that all of them show the new content, and a file written in place is never more
// open than its old or its new mode allows, even when the copy is killed half-way. These
// need root (to own files as another user, and for the mounts); without it, or without
// FUSE or tmpfs, each test is skipped with the reason.
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"
#include "support/fault_fs.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace fs_test;
using test_support::FaultMount;
using test_support::FaultRules;
using test_support::SizedTmpfs;

constexpr gid_t kRootGroup = 0;

void giveTo(const std::string& path, uid_t owner, gid_t group) {
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path << ": " << std::strerror(errno);
}

void hardLink(const std::string& existing, const std::string& name) {
    ASSERT_EQ(::link(existing.c_str(), name.c_str()), 0) << name << ": " << std::strerror(errno);
}

// `size` bytes that differ from one offset to the next, so that a shifted or partly
// written copy shows.
std::string pattern(size_t size, int seed) {
    std::string data(size, 0);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 31 + i / 4093 + static_cast<size_t>(seed));
    return data;
}

// Runs copyPath(destination, source) in a child process, as the unprivileged user when
// `unprivileged`; the child's exit status is the copy's status.
pid_t startCopy(const std::string& destination, const std::string& source, bool unprivileged) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (unprivileged &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::_exit(static_cast<int>(file_helper::copyPath(ostr(destination), ostr(source), false)));
    }
    return child;
}

// Waits, through `watch` (an inotify descriptor watching `path` for changes), until the
// file at `path` has grown past `size` bytes. False when the copier `child` ends first or
// nothing happens for ten seconds.
bool waitForGrowth(int watch, const std::string& path, off_t size, pid_t child) {
    for (int quiet = 0; quiet < 100;) {
        struct pollfd ready = {watch, POLLIN, 0};
        const int got = ::poll(&ready, 1, 100);
        if (got > 0) {
            alignas(inotify_event) char events[4096];
            (void)!::read(watch, events, sizeof events);
        } else {
            ++quiet;
        }
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && now.st_size > size)
            return true;
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return false;
    }
    return false;
}

class CopyOverAFile : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to own files as another user";
    }
};

// ---------------------------------------------------------------- owner and group

// Copied by root over a file of nobody's that only nobody may read, alone and inside a
// tree: the replacement is still nobody's, with the source's mode, so nobody reads it.
TEST_F(CopyOverAFile, AReplacementKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    makeDir(path("src"));
    writeFile(path("src/f"), "new content", 0640);
    makeDir(path("alone"));
    writeFile(path("alone/f"), "nobody's own", 0600);
    giveTo(path("alone/f"), kNobody, kNobody);
    makeDir(path("tree"));
    writeFile(path("tree/f"), "nobody's own", 0600);
    giveTo(path("tree/f"), kNobody, kNobody);

    EXPECT_EQ(file_helper::copyPath(ostr(path("alone/f")), ostr(path("src/f")), false), 0);
    EXPECT_EQ(file_helper::copyPath(ostr(path("tree")), ostr(path("src")), false), 0);
    for (const std::string& copy : {path("alone/f"), path("tree/f")}) {
        const struct stat status = lstatOf(copy);
        EXPECT_EQ(status.st_uid, kNobody) << copy;
        EXPECT_EQ(status.st_gid, kNobody) << copy;
        EXPECT_EQ(status.st_mode & 07777, 0640u) << copy;
        EXPECT_EQ(runUnprivileged([&]() -> std::string {
                      const std::string seen = readFile(copy);
                      return seen == "new content" ? "" : "nobody reads " + seen;
                  }),
                  "")
            << copy;
    }
}

// A set-user-ID or set-group-ID bit of the source stays only where the copy's owner or
// group, the one the destination had, is the source's (root's), whether the file is
// replaced or, having a second name, written in place.
TEST_F(CopyOverAFile, SetIdBitsStayOnlyWithTheSourcesOwnerAndGroup) {
    struct Case {
        mode_t source;
        uid_t owner;
        gid_t group;
        mode_t copy;
    };
    const Case cases[] = {
        {04755, kNobody, kNobody, 0755},
        {06755, kNobody, kRootGroup, 02755},
        {06755, 0, kNobody, 04755},
        {06755, 0, kRootGroup, 06755},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool linked : {false, true}) {
            const std::string source = path("src" + std::to_string(n));
            const std::string destination = path("dst" + std::to_string(n++));
            writeFile(source, "#!/bin/sh\n", 0700);
            ASSERT_EQ(::chmod(source.c_str(), c.source), 0);
            writeFile(destination, "old program", 0755);
            giveTo(destination, c.owner, c.group);
            if (linked)
                hardLink(destination, destination + "-link");
            EXPECT_EQ(file_helper::copyPath(ostr(destination), ostr(source), false), 0);
            const struct stat copy = lstatOf(destination);
            EXPECT_EQ(copy.st_mode & 07777, c.copy)
                << std::oct << "source " << c.source << " over " << std::dec << c.owner << ":"
                << c.group << (linked ? ", written in place" : ", replaced");
            EXPECT_EQ(copy.st_uid, c.owner);
            EXPECT_EQ(copy.st_gid, c.group);
            EXPECT_EQ(readFile(destination), "#!/bin/sh\n");
        }
    }
}

// A caller who may not give a file away is not failed by that: it owns the replacement,
// which keeps the old group when the caller belongs to it (and has whatever group it was
// made with otherwise). "shared" has the set-group-ID bit and root's group, so a file made
// there starts in root's group.
TEST_F(CopyOverAFile, AnUnprivilegedCallerOwnsTheReplacementOfAnotherUsersFile) {
    const std::string plain = owned() + "/plain", shared = owned() + "/shared";
    makeDir(plain, 0755);
    giveTo(plain, kNobody, kNobody);
    makeDir(shared, 0775);
    giveTo(shared, kNobody, kRootGroup);
    ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
    writeFile(path("source"), "new content", 0644);
    struct Case {
        std::string destination;
        gid_t oldGroup;
        gid_t copyGroup;
    };
    const Case cases[] = {
        {plain + "/f", kRootGroup, kNobody},     // root's group: not the caller's
        {shared + "/f", kNobody, kNobody},       // the caller's group, kept
        {shared + "/g", kRootGroup, kRootGroup}, // the group the file was made with
    };
    for (const Case& c : cases) {
        writeFile(c.destination, "root's file", 0666);
        giveTo(c.destination, 0, c.oldGroup);
    }
    const std::string source = path("source");
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  for (const Case& c : cases) {
                      const long status =
                          file_helper::copyPath(ostr(c.destination), ostr(source), false);
                      if (status != 0)
                          problems += c.destination + ": status " + std::to_string(status) + "; ";
                  }
                  return problems;
              }),
              "");
    for (const Case& c : cases) {
        const struct stat copy = lstatOf(c.destination);
        EXPECT_EQ(copy.st_uid, kNobody) << c.destination;
        EXPECT_EQ(copy.st_gid, c.copyGroup) << c.destination;
        EXPECT_EQ(copy.st_mode & 07777, 0644u) << c.destination;
        EXPECT_EQ(readFile(c.destination), "new content") << c.destination;
    }
}

// ---------------------------------------------------------------- more names

// A file with a second name is written in place: both names show the new content and
// stay one file, with its owner and group, and the source's mode at the end.
TEST_F(CopyOverAFile, AFileWithMoreNamesIsWrittenInPlaceForAllOfThem) {
    makeDir(path("other"));
    writeFile(path("f"), "the old content, longer than the new", 0644);
    giveTo(path("f"), kNobody, kNobody);
    hardLink(path("f"), path("other/g"));
    const ino_t inode = lstatOf(path("f")).st_ino;
    writeFile(path("source"), "new content", 0600);

    EXPECT_EQ(file_helper::copyPath(ostr(path("f")), ostr(path("source")), false), 0);
    for (const std::string& name : {path("f"), path("other/g")}) {
        const struct stat status = lstatOf(name);
        EXPECT_EQ(readFile(name), "new content") << name;
        EXPECT_EQ(status.st_ino, inode) << name;
        EXPECT_EQ(status.st_nlink, 2u) << name;
        EXPECT_EQ(status.st_uid, kNobody) << name;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }
}

// On a full disk, the in-place write of a file with two names that cannot get room for
// the new content returns ENOSPC before a byte changes: both names keep the old content
// and mode. Content that fits is written for both.
TEST_F(CopyOverAFile, AnInPlaceWriteThatCannotFitKeepsTheOldContentForAllNames) {
    std::string whyNot;
    const std::unique_ptr<SizedTmpfs> disk = SizedTmpfs::mount(1 << 20, whyNot);
    if (!disk)
        GTEST_SKIP() << "no tmpfs of a fixed size: " << whyNot;
    const std::string first = disk->path() + "/first", second = disk->path() + "/second";
    const std::string old = pattern(100 << 10, 1);
    writeFile(first, old, 0640);
    hardLink(first, second);
    const ino_t inode = lstatOf(first).st_ino;
    writeFile(path("big"), pattern(2 << 20, 2), 0644);
    const std::string fits = pattern(200 << 10, 3);
    writeFile(path("fits"), fits, 0644);

    EXPECT_EQ(file_helper::copyPath(ostr(first), ostr(path("big")), false), 28);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(readFile(name) == old) << name << ": the old content changed";
        EXPECT_EQ(lstatOf(name).st_mode & 07777, 0640u) << name;
    }
    EXPECT_EQ(file_helper::copyPath(ostr(first), ostr(path("fits")), false), 0);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(readFile(name) == fits) << name << ": not the new content";
        EXPECT_EQ(lstatOf(name).st_ino, inode) << name;
        EXPECT_EQ(lstatOf(name).st_mode & 07777, 0644u) << name;
    }
}

// ---------------------------------------------------------------- the mode while written

// The old and the source's mode of a file written in place, and the mode it has while it
// is written: the old one, or what both allow when the source's allows less.
struct ModeCase {
    mode_t old;
    mode_t source;
    mode_t whileWritten;
};
std::string describe(const ModeCase& c) {
    char text[48];
    std::snprintf(text, sizeof text, "old mode %04o, source %04o", unsigned(c.old),
                  unsigned(c.source));
    return text;
}

const ModeCase kModeCases[] = {
    {0644, 0755, 0644},                       // a wider source: the old mode stays
    {0666, 0604, 0604},                       // a narrower one: narrowed to it
    {0664, 0640, 0640},   {0640, 0604, 0600}, // neither contains the other: what both allow
    {04755, 04755, 0755},                     // no set-id bit while the content is half written
};

// A copy in place through the fault file system, killed once the destination has grown
// past its old size (a 64 MiB copy through FUSE is far from done then), leaves the file
// with the mode it had while written, never one wider than the old or the new. In place
// for both reasons: a second name (copied by root), and a directory closed to new files
// (copied by its owner, nobody).
TEST_F(CopyOverAFile, AKilledInPlaceCopyLeavesAModeNoWiderThanEitherFile) {
    const std::string backing = path("backing");
    makeDir(backing);
    makeDir(backing + "/closed", 0755);
    giveTo(backing + "/closed", kNobody, kNobody);
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, FaultRules{}, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const off_t full = off_t(64) << 20;
    const std::string old = "old content";
    const std::string source = path("source");
    int n = 0;
    for (const ModeCase& c : kModeCases) {
        // nobody's, so that nobody may read it whatever its mode
        writeFile(source, std::string(static_cast<size_t>(full), 'n'), c.source);
        giveTo(source, kNobody, kNobody);
        for (const bool linked : {true, false}) {
            const std::string name =
                (linked ? "" : "closed/") + std::string("f") + std::to_string(n++);
            const std::string stored = backing + "/" + name;
            writeFile(stored, old, c.old);
            if (linked) {
                hardLink(stored, stored + "-link");
            } else {
                giveTo(stored, kNobody, kNobody);
                ASSERT_EQ(::chmod((backing + "/closed").c_str(), 0555), 0);
            }
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, stored.c_str(), IN_MODIFY), 0);
            const pid_t copier = startCopy(mount->path() + "/" + name, source, !linked);
            ASSERT_GE(copier, 0);
            const bool caught = waitForGrowth(watch, stored, off_t(old.size()), copier);
            ::kill(copier, SIGKILL);
            ::waitpid(copier, nullptr, 0);
            ::close(watch);
            ::chmod((backing + "/closed").c_str(), 0755);

            const struct stat left = lstatOf(stored);
            const std::string label =
                std::string(linked ? "second name" : "closed directory") + ", " + describe(c);
            ASSERT_TRUE(caught) << label << ": the copy was not seen writing";
            EXPECT_LT(left.st_size, full) << label << ": the copy was complete";
            EXPECT_EQ(left.st_mode & 07777, c.whileWritten) << label;
        }
    }
}

// A write in place that fails part way (the fault file system fails writes of "failing"
// past 1 MiB) returns EIO and leaves the mixed content with the mode it had while
// written, not the old one back: a narrower source's data is never shown to whom the old
// mode let read. A complete copy in place ends with the source's mode.
TEST_F(CopyOverAFile, AnInPlaceWriteThatFailsKeepsTheModeItWasWrittenWith) {
    const std::string backing = path("backing");
    makeDir(backing);
    FaultRules rules;
    rules.writeErrors = {{"failing", 1 << 20}};
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, rules, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const std::string data = pattern(4 << 20, 4);
    for (const ModeCase& c : kModeCases) {
        writeFile(path("source"), data, c.source);
        for (const std::string name : {"failing", "complete"}) {
            const std::string stored = backing + "/" + name;
            ::unlink(stored.c_str());
            ::unlink((stored + "-link").c_str());
            writeFile(stored, "old content", c.old);
            hardLink(stored, stored + "-link");
            const bool fails = name == "failing";
            const long status = file_helper::copyPath(ostr(mount->path() + "/" + name),
                                                      ostr(path("source")), false);
            const std::string label = name + ", " + describe(c);
            EXPECT_EQ(status, fails ? EIO : 0) << label;
            EXPECT_EQ(lstatOf(stored).st_mode & 07777, fails ? c.whileWritten : c.source) << label;
            EXPECT_EQ(lstatOf(stored).st_ino, lstatOf(stored + "-link").st_ino) << label;
            const std::string written = readFile(stored + "-link");
            if (fails)
                EXPECT_TRUE(written.compare(0, 1 << 20, data, 0, 1 << 20) == 0) << label;
            else
                EXPECT_TRUE(written == data) << label;
        }
    }
}

} // namespace
