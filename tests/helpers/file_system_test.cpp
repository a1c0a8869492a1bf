/*
 * Runs the file_helper operations on real files in a temporary tree and checks both the status
 * each call returns and the state it leaves on disk. A typical test builds its objects, often
 * keeps a snapshot, makes the call, then compares the tree with that snapshot or with expected
 * contents, modes and times. Where a refusal by permission bits is the point, the work runs in a
 * callback given to runUnprivileged, which reports problems as text, an empty text meaning
 * success. Tests that need root's powers skip themselves without them.
 */
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fs_test;

// Collecting into a set makes comparisons independent of the order in which the directory yields
// its entries. It also merges duplicates, so a caller that cares about repeated names has to check
// the list's size as well.
std::set<std::string> names(const std::list<rtl::OString>& list) {
    std::set<std::string> out;
    for (const auto& n : list)
        out.insert(std::string(n.view()));
    return out;
}

// ---------------------------------------------------------------- readDirectory

class ReadDirectory : public TempTree {};

TEST_F(ReadDirectory, ListsBareNamesWithoutDotEntries) {
    makeDir(path("d"));
    writeFile(path("d/a"), "");
    writeFile(path("d/.hidden"), "");
    // Three dots form an ordinary file name. Only the exact names "." and ".." may be left out of
    // a listing, so a filter that drops everything starting with a dot would lose this entry and
    // ".hidden".
    writeFile(path("d/..."), "");
    makeDir(path("d/sub"));
    makeLink("nowhere", path("d/dangling"));
    makeLink("d", path("via-link"));
    // The list starts with an entry that is not in the directory. If readDirectory appended
    // instead of replacing, the set would hold "stale" and the size would be 6 instead of 5.
    std::list<rtl::OString> list{ostr("stale")};
    EXPECT_EQ(file_helper::readDirectory(ostr(path("d")), list), 0);
    const std::set<std::string> expected{"a", ".hidden", "...", "sub", "dangling"};
    EXPECT_EQ(names(list), expected);
    EXPECT_EQ(list.size(), expected.size());
    // A link naming a directory lists the directory.
    EXPECT_EQ(file_helper::readDirectory(ostr(path("via-link")), list), 0);
    EXPECT_EQ(names(list), expected);
}

// The list must be empty after each of these calls, whether the directory has no entries or the
// call fails. A stale entry is put back before every call, because the previous one emptied the
// list and the next check would otherwise hold without readDirectory doing anything.
TEST_F(ReadDirectory, EmptyMissingAndNotADirectory) {
    makeDir(path("empty"));
    writeFile(path("file"), "x");
    std::list<rtl::OString> list{ostr("stale")};
    EXPECT_EQ(file_helper::readDirectory(ostr(path("empty")), list), 0);
    EXPECT_TRUE(list.empty());
    list.push_back(ostr("stale"));
    EXPECT_EQ(file_helper::readDirectory(ostr(path("missing")), list), ENOENT);
    EXPECT_TRUE(list.empty());
    list.push_back(ostr("stale"));
    EXPECT_EQ(file_helper::readDirectory(ostr(path("file")), list), ENOTDIR);
    EXPECT_TRUE(list.empty());
}

// ---------------------------------------------------------------- resolveLink, pathExists

class ResolveLink : public TempTree {};

// makeLink takes the text stored in the link first and the place of the link second. "chain1"
// takes three steps: it holds "chain2", that holds "dir/lnk", and that holds "x", which is read
// from the directory "dir" and so ends at "dir/x". Each relative target counts from the directory
// of the link it was read from, not from where the chain began.
TEST_F(ResolveLink, FollowsRelativeAbsoluteAndChainedTargets) {
    makeDir(path("dir"));
    writeFile(path("dir/x"), "");
    makeLink("x", path("dir/lnk"));
    makeLink(path("dir/x"), path("abs"));
    makeLink("dir/lnk", path("chain2"));
    makeLink("chain2", path("chain1"));
    makeLink("../missing", path("dir/dangling"));
    const std::pair<std::string, std::string> cases[] = {
        {path("dir//x"), path("dir/x")},              // not a link: normalised
        {path("dir/lnk"), path("dir/x")},             // relative target, from the link's directory
        {path("abs"), path("dir/x")},                 // absolute target replaces the path
        {path("chain1"), path("dir/x")},              // a chain to its last member
        {path("dir/dangling"), path("missing")},      // a dangling link gives its target
        {path("nothing/here"), path("nothing/here")}, // a missing path stays as it is
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(std::string(file_helper::resolveLink(ostr(in)).view()), expected) << in;
}

TEST_F(ResolveLink, StopsInACycleAndKeepsALocalTargetRelative) {
    makeLink("b", path("a"));
    makeLink("a", path("b"));
    // Either member of the cycle is accepted, so the test does not depend on how many steps are
    // taken before giving up. What matters is that the call returns and that its result is still
    // one of the two links.
    std::string end(file_helper::resolveLink(ostr(path("a"))).view());
    EXPECT_TRUE(end == path("a") || end == path("b")) << end;

    // A link named without any '/' points relative to the current directory.
    char saved[4096];
    // The current directory belongs to the whole process, so it is saved first and restored before
    // the results are checked. The two calls in between pass bare names, which only mean the links
    // in this tree while it is the current directory.
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(m_root.c_str()), 0);
    ::symlink("x", "lnk");
    ::symlink("sub/../y", "lnk2");
    std::string local(file_helper::resolveLink(ostr("lnk")).view());
    std::string local2(file_helper::resolveLink(ostr("lnk2")).view());
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_EQ(local, "x");
    // "sub/../y" shrinks to "y" as text alone: the test makes no directory "sub", so asking the
    // file system to walk the path would fail.
    EXPECT_EQ(local2, "y");
}

class PathExists : public TempTree {};

// Links are followed here, so "to-f" counts because its target can be read and "dangling" does
// not, although the link itself is present. The second half shows that presence alone is not
// enough.
TEST_F(PathExists, NeedsAReadableObject) {
    writeFile(path("f"), "x");
    makeLink("f", path("to-f"));
    makeLink("missing", path("dangling"));
    EXPECT_TRUE(file_helper::pathExists(ostr(path("f"))));
    EXPECT_TRUE(file_helper::pathExists(ostr(path("to-f"))));
    EXPECT_TRUE(file_helper::pathExists(ostr(m_root)));
    EXPECT_FALSE(file_helper::pathExists(ostr(path("missing"))));
    EXPECT_FALSE(file_helper::pathExists(ostr(path("dangling"))));
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string f = base + "/secret";
                  // Mode 0200 lets the owner write but not read. Root would pass the read check
                  // whatever the mode, which is why this part runs unprivileged.
                  int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0200);
                  ::close(fd);
                  if (file_helper::pathExists(ostr(f)))
                      return "a file without read permission counts as existing";
                  if (!file_helper::pathExists(ostr(base)))
                      return "the readable directory does not count";
                  return "";
              }),
              "");
}

// ---------------------------------------------------------------- deletePath

class DeletePath : public TempTree {};

// The tree mixes nested and empty directories, a read-only file, a FIFO and two links. Removing a
// file needs write permission on its directory and not on the file, so mode 0400 must be no
// obstacle. The link to "outside" has to be unlinked as a link: descending through it would delete
// "outside/keep", which the snapshot comparison would show.
TEST_F(DeletePath, RemovesAWholeTreeButNoLinkTarget) {
    makeDir(path("outside"));
    writeFile(path("outside/keep"), "keep");
    makeDir(path("t"));
    makeDir(path("t/a"));
    makeDir(path("t/a/b"));
    writeFile(path("t/a/b/f"), "data", 0400);
    writeFile(path("t/file"), "");
    makeLink(path("outside"), path("t/to-outside"));
    makeLink("nowhere", path("t/dangling"));
    ASSERT_EQ(::mkfifo(path("t/fifo").c_str(), 0600), 0);
    makeDir(path("t/empty"));
    const Snapshot outside = snapshot(path("outside"));
    EXPECT_EQ(file_helper::deletePath(ostr(path("t"))), 0);
    EXPECT_FALSE(exists(path("t")));
    EXPECT_EQ(snapshot(path("outside")), outside);
}

// Root may list and empty any directory, so no mode bits stop its removal: neither a
// directory without write permission nor one without any.
TEST_F(DeletePath, ModeBitsStopNoRemovalByRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to remove from directories whose modes refuse it";
    makeDir(path("t"));
    makeDir(path("t/a"));
    // The file below is written into this directory after it was made with mode 0555, which works
    // only because the test has already established that it runs as root.
    makeDir(path("t/a/b"), 0555);
    writeFile(path("t/a/b/f"), "data", 0400);
    makeDir(path("t/empty"), 0);
    EXPECT_EQ(file_helper::deletePath(ostr(path("t"))), 0);
    EXPECT_FALSE(exists(path("t")));
}

// A missing path is an error and not a silent success. Deleting "link-to-d" must take away the
// link alone, so "d/f" is read afterwards to show that the directory behind it was not emptied.
TEST_F(DeletePath, SingleObjectsAndMissingPaths) {
    makeDir(path("d"));
    writeFile(path("d/f"), "x");
    makeLink("d", path("link-to-d"));
    EXPECT_EQ(file_helper::deletePath(ostr(path("missing"))), ENOENT);
    EXPECT_EQ(file_helper::deletePath(ostr(path("link-to-d"))), 0);
    EXPECT_FALSE(exists(path("link-to-d")));
    EXPECT_EQ(readFile(path("d/f")), "x");
    EXPECT_EQ(file_helper::deletePath(ostr(path("d/f"))), 0);
    EXPECT_FALSE(exists(path("d/f")));
    EXPECT_TRUE(exists(path("d")));
}

TEST_F(DeletePath, StopsAtAnEntryThatCannotBeRemoved) {
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string t = base + "/t";
                  ::mkdir(t.c_str(), 0755);
                  ::mkdir((t + "/locked").c_str(), 0755);
                  ::close(::open((t + "/locked/f").c_str(), O_WRONLY | O_CREAT, 0644));
                  ::chmod((t + "/locked").c_str(), 0555);
                  // Unlinking "f" needs write permission on "locked", which mode 0555 denies, so
                  // the call must return EACCES. The status is kept and the permission given back
                  // before the checks, so that a failed check does not leave the directory locked.
                  long status = file_helper::deletePath(ostr(t));
                  ::chmod((t + "/locked").c_str(), 0755);
                  if (status != EACCES)
                      return "status " + std::to_string(status) + ", expected EACCES";
                  if (!exists(t + "/locked/f") || !exists(t))
                      return "the entry or its directories were removed";
                  return "";
              }),
              "");
}

// A directory that cannot be listed stops the removal with the listing's error, empty or
// not: what it holds is never taken to be nothing. The directory and its content stay.
TEST_F(DeletePath, AnUnreadableDirectoryStopsTheRemovalWithItsError) {
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  // The two cases catch different mistakes. With mode 0300 the file can still be
                  // reached by name, but the directory cannot be listed. With mode 0 and no
                  // content, a plain rmdir would succeed, since it needs permission only on the
                  // parent; code that took a failed listing for an empty directory would therefore
                  // remove it and return 0.
                  const std::pair<const char*, bool> cases[] = {
                      {"searchable, not readable, holding a file", true},
                      {"neither readable nor searchable, empty", false},
                  };
                  int k = 0;
                  for (const auto& [what, holdsFile] : cases) {
                      const std::string t = base + "/t" + std::to_string(k++);
                      const std::string sealed = t + "/sealed";
                      ::mkdir(t.c_str(), 0755);
                      ::mkdir(sealed.c_str(), 0700);
                      if (holdsFile)
                          ::close(::open((sealed + "/f").c_str(), O_WRONLY | O_CREAT, 0644));
                      ::chmod(sealed.c_str(), holdsFile ? 0300 : 0);
                      // The sealed directory is tried first as part of its parent's tree and then
                      // by its own path. The second call also depends on the first having left it
                      // in place, as it would otherwise get ENOENT instead of EACCES.
                      const long status = file_helper::deletePath(ostr(t));
                      const long alone = file_helper::deletePath(ostr(sealed));
                      ::chmod(sealed.c_str(), 0755);
                      if (status != EACCES || alone != EACCES)
                          problems += std::string(what) + ": statuses " + std::to_string(status) +
                                      " and " + std::to_string(alone) + ", expected EACCES; ";
                      if (!exists(sealed) || (holdsFile && !exists(sealed + "/f")))
                          problems += std::string(what) + ": the directory lost entries; ";
                  }
                  return problems;
              }),
              "");
}

// ---------------------------------------------------------------- copyPath

class CopyPath : public TempTree {
protected:
    // A source tree with odd modes, links of every kind, a FIFO and set times.
    void buildSource(const std::string& s) {
        // The order of the steps matters: entries first, then times, then the directory modes.
        // Creating an entry updates the modification time of its directory, so times set earlier
        // would be lost, and a directory already at 0555 would refuse new files to an unprivileged
        // user. Changing a mode afterwards leaves access and modification times alone.
        makeDir(s);
        makeDir(s + "/sub");
        makeDir(s + "/sub/deeper");
        writeFile(s + "/plain", "plain text\n", 0644);
        writeFile(s + "/odd", "odd", 0604);
        writeFile(s + "/exec", "#!/bin/sh\n", 04750);
        writeFile(s + "/empty", "", 0600);
        // The content is 3 MiB whose pattern repeats every 256 bytes but shifts by one after each
        // 4099. Byte 3 is 393 mod 256 = 137, while byte 4099 is 138, so neighbouring 4096-byte
        // blocks differ and a block that was skipped, repeated or put in the wrong place changes
        // the content.
        std::string big(3 << 20, 0);
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 131 + i / 4099);
        writeFile(s + "/sub/big", big, 0640);
        writeFile(s + "/sub/deeper/leaf", "leaf", 0444);
        makeLink("plain", s + "/rel-link");
        makeLink("/nonexistent/target", s + "/dangling");
        makeLink("sub", s + "/dir-link");
        ASSERT_EQ(::mkfifo((s + "/fifo").c_str(), 0644), 0);
        // Each entry gets its own pair of times, with the modification time 17 seconds after the
        // access time. "/plain" gets 1000001000 and 1000001017, the next entry 1000002000 and
        // 1000002017, so mixing up two entries or swapping the two times of one entry is noticed.
        int t = 1000000000;
        for (const char* rel : {"/plain", "/odd", "/exec", "/empty", "/sub/big", "/sub/deeper/leaf",
                                "/sub/deeper", "/sub", ""}) {
            t += 1000;
            setTimes(s + rel, t, t + 17);
        }
        ASSERT_EQ(::chmod((s + "/sub/deeper").c_str(), 0555), 0);
        ASSERT_EQ(::chmod(s.c_str(), 0751), 0);
    }
    // Gives the tree a copy is expected to produce, as copyPath skips FIFOs. The snapshot is taken
    // by value, so the caller's own one keeps its entry and can still be compared with the source.
    static Snapshot withoutFifo(Snapshot s) {
        s.erase("fifo");
        return s;
    }
};

TEST_F(CopyPath, CopiesATreeWithModesTimesLinksAndSkipsTheFifo) {
    buildSource(path("src"));
    // The expected state is recorded before the copy runs, because the reads a copy makes may
    // update access times in the source.
    const Snapshot before = snapshot(path("src"), true);
    EXPECT_EQ(file_helper::copyPath(ostr(path("dst")), ostr(path("src")), false), 0);
    EXPECT_EQ(describe(snapshot(path("dst"), true)), describe(withoutFifo(before)));
}

TEST_F(CopyPath, LeavesTheSourceUntouched) {
    buildSource(path("src"));
    const Snapshot before = snapshot(path("src"));
    // Both paths are given in an untidy form, with doubled or trailing slashes and a leading "./",
    // and must lead to the same result as their plain spellings.
    ASSERT_EQ(file_helper::copyPath(ostr(path("dst//")), ostr(path("./src/")), false), 0);
    EXPECT_EQ(snapshot(path("src")), before);
    EXPECT_EQ(snapshot(path("dst")), withoutFifo(before));
}

TEST_F(CopyPath, SingleObjects) {
    writeFile(path("f"), "content", 0640);
    setTimes(path("f"), 1500000000, 1500000100);
    makeLink("some/target", path("lnk"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    makeDir(path("dir"));
    writeFile(path("other"), "other");

    // The destination is the first argument and the source the second, here and in every other
    // call of copyPath. The checks after it cover content, mode and both times, since a copy that
    // only moved the bytes would carry the current time.
    EXPECT_EQ(file_helper::copyPath(ostr(path("f2")), ostr(path("f")), false), 0);
    EXPECT_EQ(readFile(path("f2")), "content");
    EXPECT_EQ(lstatOf(path("f2")).st_mode & 07777, 0640u);
    EXPECT_EQ(lstatOf(path("f2")).st_mtim.tv_sec, 1500000100);
    EXPECT_EQ(lstatOf(path("f2")).st_mtim.tv_nsec, 0);
    EXPECT_EQ(lstatOf(path("f2")).st_atim.tv_sec, 1500000000);

    // An existing file is overwritten.
    EXPECT_EQ(file_helper::copyPath(ostr(path("other")), ostr(path("f")), false), 0);
    EXPECT_EQ(readFile(path("other")), "content");

    EXPECT_EQ(file_helper::copyPath(ostr(path("lnk2")), ostr(path("lnk")), false), 0);
    // readlink does not end its result with a zero byte. The buffer starts zeroed and one byte is
    // held back from the call, so the text is terminated whatever length comes back.
    char target[64] = {};
    ASSERT_GT(::readlink(path("lnk2").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "some/target");

    // Copying a FIFO on its own counts as success although nothing is made at the destination, so
    // a caller cannot conclude from status 0 that the destination exists.
    EXPECT_EQ(file_helper::copyPath(ostr(path("fifo2")), ostr(path("fifo")), false), 0);
    EXPECT_FALSE(exists(path("fifo2")));
}

// Fixes the status for each mismatch of kinds: a directory onto a file gives 20, a file onto a
// directory gives 2, and a link onto an existing file gives EEXIST. The destination's content is
// read again after several of the refusals, because an error returned after the file had been
// emptied would be as bad as no error.
TEST_F(CopyPath, StatusNumbersOfTheFailures) {
    writeFile(path("file"), "file");
    writeFile(path("other"), "other");
    makeDir(path("dir"));
    makeDir(path("src"));
    writeFile(path("src/x"), "x");
    makeLink("t", path("lnk"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);

    EXPECT_EQ(file_helper::copyPath(ostr(path("d")), ostr(path("missing")), false), ENOENT);
    EXPECT_EQ(file_helper::copyPath(ostr(path("file")), ostr(path("src")), false), 20);
    EXPECT_EQ(readFile(path("file")), "file");
    EXPECT_EQ(file_helper::copyPath(ostr(path("dir")), ostr(path("file")), false), 2);
    EXPECT_EQ(file_helper::copyPath(ostr(path("other")), ostr(path("lnk")), false), EEXIST);
    EXPECT_EQ(readFile(path("other")), "other");
    // The path asks for directories below a regular file. Even with the flag for creating missing
    // directories this must fail with 20, for a file source and a directory source alike, and
    // "file" must keep its content.
    EXPECT_EQ(file_helper::copyPath(ostr(path("file/a/b")), ostr(path("file")), true), 20);
    EXPECT_EQ(file_helper::copyPath(ostr(path("file/a/b")), ostr(path("src")), true), 20);
    EXPECT_EQ(readFile(path("file")), "file");
    EXPECT_EQ(file_helper::copyPath(ostr(path("fifo-copy")), ostr(path("fifo")), true), 0);
    EXPECT_FALSE(exists(path("fifo-copy")));
    // A file copied onto itself is refused instead of being truncated.
    EXPECT_EQ(file_helper::copyPath(ostr(path("file")), ostr(path("./file")), false), EINVAL);
    EXPECT_EQ(readFile(path("file")), "file");
}

// Entries found only in the destination stay, and those present in both take the source's content.
// "old and longer" must become exactly "new"; writing over it without cutting the rest would give
// "new and longer".
TEST_F(CopyPath, MergesIntoAnExistingDirectory) {
    makeDir(path("src"));
    makeDir(path("src/sub"));
    writeFile(path("src/same"), "new");
    writeFile(path("src/sub/a"), "a");
    makeDir(path("dst"));
    makeDir(path("dst/sub"));
    writeFile(path("dst/same"), "old and longer");
    writeFile(path("dst/mine"), "mine");
    writeFile(path("dst/sub/b"), "b");
    EXPECT_EQ(file_helper::copyPath(ostr(path("dst")), ostr(path("src")), false), 0);
    EXPECT_EQ(readFile(path("dst/same")), "new");
    EXPECT_EQ(readFile(path("dst/mine")), "mine");
    EXPECT_EQ(readFile(path("dst/sub/a")), "a");
    EXPECT_EQ(readFile(path("dst/sub/b")), "b");
}

// A destination directory its owner may write and search but not read still takes the
// source's mode and times after the merge.
TEST_F(CopyPath, MergeIntoAWriteAndSearchOnlyDirectoryTakesTheSourceAttributes) {
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  const std::string s = base + "/src", d = base + "/dst";
                  ::mkdir(s.c_str(), 0700);
                  ::close(::open((s + "/f").c_str(), O_WRONLY | O_CREAT, 0644));
                  ::mkdir(d.c_str(), 0700);
                  ::chmod(s.c_str(), 0750);
                  ::chmod(d.c_str(), 0300);
                  // The times are set last because creating "f" in the source directory changed
                  // its modification time. They lie a hundred million seconds apart, so each of
                  // the two can be told from the other.
                  struct timespec t[2] = {{1200000000, 0}, {1300000000, 0}};
                  ::utimensat(AT_FDCWD, s.c_str(), t, 0);
                  const long status = file_helper::copyPath(ostr(d), ostr(s), false);
                  // Reading the attributes of "dst" needs search permission only on the directory
                  // above it, so this works even if the copy left the destination at mode 0300.
                  struct stat st {};
                  ::stat(d.c_str(), &st);
                  std::string problems;
                  if (status != 0)
                      problems += "status " + std::to_string(status) + "; ";
                  if ((st.st_mode & 07777) != 0750)
                      problems += "mode " + std::to_string(st.st_mode & 07777) + "; ";
                  if (st.st_atim.tv_sec != 1200000000 || st.st_mtim.tv_sec != 1300000000)
                      problems += "times not copied; ";
                  if (!exists(d + "/f"))
                      problems += "the file was not copied; ";
                  return problems;
              }),
              "");
}

// Root copying set-id files of other users: a set-id bit stays only where the copy has
// the source's owner (set-user-ID) or group (set-group-ID). A directory keeps its
// set-group-ID bit, which there means group inheritance.
TEST_F(CopyPath, SetIdBitsStayOnlyWithTheSourcesOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own files as another user";
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t expected;
    };
    // All sources have mode 06755, and each case loses the bit whose owner or group differs from
    // that of the copy root makes. For owner 0 with group kNobody the set-user-ID bit stays and
    // the set-group-ID bit goes, giving 04755; with both foreign, only 0755 is left.
    const Case cases[] = {
        {kNobody, kNobody, 0755},
        {0, kNobody, 04755},
        {kNobody, 0, 02755},
        {0, 0, 06755},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string s = path("setid" + std::to_string(k)),
                          d = path("copy" + std::to_string(k));
        ++k;
        writeFile(s, "#!/bin/sh\n");
        // The owner is changed before the mode because changing the owner of an executable file
        // may clear its set-id bits. In the opposite order the source could lose the very bits
        // under test.
        ASSERT_EQ(::chown(s.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(s.c_str(), 06755), 0);
        EXPECT_EQ(file_helper::copyPath(ostr(d), ostr(s), false), 0);
        EXPECT_EQ(lstatOf(d).st_mode & 07777, c.expected)
            << "owner " << c.uid << " group " << c.gid;
        // Onto an existing file the rule is the same.
        EXPECT_EQ(file_helper::copyPath(ostr(d), ostr(s), false), 0);
        EXPECT_EQ(lstatOf(d).st_mode & 07777, c.expected)
            << "owner " << c.uid << " group " << c.gid;
    }
    makeDir(path("shared"));
    writeFile(path("shared/f"), "f");
    ASSERT_EQ(::chown(path("shared").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(path("shared").c_str(), 02775), 0);
    EXPECT_EQ(file_helper::copyPath(ostr(path("shared-copy")), ostr(path("shared")), false), 0);
    // The group of the source directory is foreign here, a case in which a regular file would lose
    // the set-group-ID bit. The full 02775 is expected because the rule for files must not be
    // applied to directories.
    EXPECT_EQ(lstatOf(path("shared-copy")).st_mode & 07777, 02775u);
}

// Reads up to the given length at an offset and returns only the bytes it got. If the file cannot
// be opened or read the result is empty, and a short read gives a shorter string, so any failure
// appears as a mismatch in the caller's comparison.
std::string bytesAt(const std::string& file, off_t offset, size_t length) {
    std::string out(length, 0);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n = fd >= 0 ? ::pread(fd, &out[0], length, offset) : -1;
    if (fd >= 0)
        ::close(fd);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Sparse files keep their holes, alone and inside a tree: the copy has the same size, the
// same data at the same places, and no more blocks than the source.
TEST_F(CopyPath, HolesStayHoles) {
    constexpr off_t kKiB = 1024, kGiB = kKiB * kKiB * kKiB;
    struct Case {
        const char* name;
        off_t size;
        // Each pair is a half-open range of byte offsets, from the first byte written up to but
        // not including the second number.
        std::vector<std::pair<off_t, off_t>> data; // where the data is written
    };
    // The first case has data starting at 2 GiB, one past the largest signed 32-bit offset, and
    // ends in a hole at 4 GiB. The others put the hole first, leave out data altogether, or leave
    // out holes, so that each boundary of the copying loop is met at least once.
    const Case cases[] = {
        {"4 GiB with 1 MiB of data and a final hole",
         4 * kGiB,
         {{0, 256 * kKiB}, {2 * kGiB, 2 * kGiB + 512 * kKiB}, {3 * kGiB, 3 * kGiB + 256 * kKiB}}},
        {"leading hole, data to the end", 64 * 1024 * kKiB, {{63 * 1024 * kKiB, 64 * 1024 * kKiB}}},
        {"only a hole", kGiB, {}},
        {"dense", 300 * kKiB, {{0, 300 * kKiB}}},
    };
    makeDir(path("tree"));
    int k = 0;
    for (const Case& c : cases) {
        const std::string name = "sparse" + std::to_string(k++);
        const std::string s = path("tree/" + name);
        int fd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        for (const auto& [from, to] : c.data) {
            std::string bytes(static_cast<size_t>(to - from), 0);
            // The values run from 1 to 251 and are never zero, so written data cannot be confused
            // with a hole, which reads as zeros. The start offset enters the pattern to tell
            // ranges apart: the range at 0 begins with 1, while the one at 2 GiB begins with 1 +
            // 524288 mod 251 = 201.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(1 + (i * 7 + static_cast<size_t>(from) / 4096) % 251);
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), from), ssize_t(bytes.size()));
        }
        // Extending the file without writing makes the final hole. In the case with no data it is
        // the only step that gives the file its size.
        ASSERT_EQ(::ftruncate(fd, c.size), 0);
        ::close(fd);
        const std::string single = path(name + "-copy");
        ASSERT_EQ(file_helper::copyPath(ostr(single), ostr(s), false), 0) << c.name;
        // Onto an existing, longer file the result is the same.
        writeFile(path(name + "-over"), std::string(512 * 1024, 'o'));
        // The old content is 512 KiB of dense data. In the dense case it is longer than the new
        // 300 KiB, so a leftover tail would change the size; in the case with a leading hole it
        // lies where the copy must have no data at all.
        ASSERT_EQ(file_helper::copyPath(ostr(path(name + "-over")), ostr(s), false), 0) << c.name;
        for (const std::string& copy : {single, path(name + "-over")}) {
            const struct stat source = lstatOf(s), st = lstatOf(copy);
            EXPECT_EQ(st.st_size, c.size) << c.name;
            // The size alone would not reveal a hole filled with zeros, so allocated blocks and
            // data ranges are compared too. The copy may use fewer blocks than the source but not
            // more. Bytes are then compared only inside the source's data ranges, which avoids
            // reading gigabytes of holes.
            EXPECT_LE(st.st_blocks, source.st_blocks) << c.name;
            EXPECT_EQ(dataExtents(copy), dataExtents(s)) << c.name;
            for (const auto& [from, to] : dataExtents(s))
                EXPECT_EQ(bytesAt(copy, from, static_cast<size_t>(to - from)),
                          bytesAt(s, from, static_cast<size_t>(to - from)))
                    << c.name << " at " << from;
        }
    }
    ASSERT_EQ(file_helper::copyPath(ostr(path("tree-copy")), ostr(path("tree")), false), 0);
    for (int i = 0; i < k; ++i) {
        const std::string name = "/sparse" + std::to_string(i);
        EXPECT_EQ(lstatOf(path("tree-copy") + name).st_size, lstatOf(path("tree") + name).st_size);
        EXPECT_LE(lstatOf(path("tree-copy") + name).st_blocks,
                  lstatOf(path("tree") + name).st_blocks);
        EXPECT_EQ(dataExtents(path("tree-copy") + name), dataExtents(path("tree") + name));
    }
}

// With the flag set, the missing directories above the last name are made and the last name
// becomes the copy itself. For a directory source this means its entries land directly in "x/y/z",
// as "x/y/z/in", and not in a further directory "d" below it.
TEST_F(CopyPath, CreatesTheMissingPath) {
    writeFile(path("f"), "f");
    makeDir(path("d"));
    writeFile(path("d/in"), "in");
    EXPECT_EQ(file_helper::copyPath(ostr(path("new/deeper/f")), ostr(path("f")), true), 0);
    EXPECT_TRUE(S_ISDIR(lstatOf(path("new/deeper")).st_mode));
    EXPECT_EQ(readFile(path("new/deeper/f")), "f");
    EXPECT_EQ(file_helper::copyPath(ostr(path("x/y/z")), ostr(path("d")), true), 0);
    EXPECT_EQ(readFile(path("x/y/z/in")), "in");
    // Without the flag a missing parent is an error.
    EXPECT_EQ(file_helper::copyPath(ostr(path("nope/f")), ostr(path("f")), false), 2);
    EXPECT_EQ(file_helper::copyPath(ostr(path("nope/d")), ostr(path("d")), false), ENOENT);
}

TEST_F(CopyPath, RefusesToCopyADirectoryIntoItself) {
    makeDir(path("src"));
    makeDir(path("src/sub"));
    writeFile(path("src/sub/f"), "f");
    // This link lies outside "src" but leads into it. The target "into-src/x" shares no leading
    // text with "src/", so the refusal has to rest on where the path really ends up and not on
    // comparing names.
    makeLink("src/sub", path("into-src"));
    const Snapshot before = snapshot(path("src"));
    for (const char* target : {"src", "src/", "src/copy", "src/sub/a/b", "into-src/x"}) {
        EXPECT_EQ(file_helper::copyPath(ostr(path(target)), ostr(path("src")), true), EINVAL)
            << target;
        // The calls allow missing directories to be created, so the unchanged snapshot also shows
        // that the refusal comes before anything is made: "src/sub/a/b" must not leave a new
        // "src/sub/a" behind.
        EXPECT_EQ(snapshot(path("src")), before) << target;
    }
    // "src2" starts with the same letters as "src" but is its sibling. A comparison of prefixes
    // that ignored the separator would wrongly refuse it.
    EXPECT_EQ(file_helper::copyPath(ostr(path("src2")), ostr(path("src")), false), 0);
}

TEST_F(CopyPath, ReadOnlyAndUnreadableSourcesAsAnUnprivilegedUser) {
    const std::string base = owned();
    EXPECT_EQ(
        runUnprivileged([&]() -> std::string {
            std::string s = base + "/src";
            ::mkdir(s.c_str(), 0700);
            ::mkdir((s + "/ro").c_str(), 0700);
            ::close(::open((s + "/ro/f").c_str(), O_WRONLY | O_CREAT, 0400));
            ::chmod((s + "/ro").c_str(), 0555);
            ::close(::open((s + "/secret").c_str(), O_WRONLY | O_CREAT, 0000));
            ::chmod(s.c_str(), 0500);
            long tree = file_helper::copyPath(ostr(base + "/dst"), ostr(s), false);
            std::string problems;
            // The unreadable file stops the walk with 2, wherever it comes.
            if (tree != 2)
                problems += "tree status " + std::to_string(tree) + "; ";
            // The copied directory ends at mode 0555, which would stop its owner from creating
            // files in it. The file therefore has to be copied before the directory takes its
            // final mode, and the checks below require both modes to arrive.
            long single = file_helper::copyPath(ostr(base + "/copy-ro"), ostr(s + "/ro"), false);
            struct stat st;
            if (single != 0)
                problems += "read-only directory status " + std::to_string(single) + "; ";
            else if (::stat((base + "/copy-ro").c_str(), &st) != 0 || (st.st_mode & 07777) != 0555)
                problems += "read-only directory mode not copied; ";
            else if (::stat((base + "/copy-ro/f").c_str(), &st) != 0 ||
                     (st.st_mode & 07777) != 0400)
                problems += "read-only file not copied; ";
            if (file_helper::copyPath(ostr(base + "/s2"), ostr(s + "/secret"), false) != 2)
                problems += "unreadable file did not give 2; ";
            if (exists(base + "/s2"))
                problems += "unreadable file left a destination; ";
            ::chmod((s + "/ro").c_str(), 0700);
            ::chmod((base + "/copy-ro").c_str(), 0700);
            ::chmod((base + "/dst").c_str(), 0700);
            ::chmod((base + "/dst/ro").c_str(), 0700);
            return problems;
        }),
        "");
}

// A source directory that cannot be listed stops the copy with the listing's error, alone
// or inside a tree, before anything is made for it; nothing is copied as if it were empty.
TEST_F(CopyPath, AnUnreadableDirectoryStopsTheCopyWithItsError) {
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  // With 0300 the entry inside can be reached by name but not listed, with 0
                  // neither. The tag is the mode in decimal, so the first round works on "src192"
                  // and the second on "src0", and the rounds do not meet each other's files.
                  for (const mode_t mode : {mode_t(0300), mode_t(0)}) {
                      const std::string tag = std::to_string(mode);
                      const std::string s = base + "/src" + tag, sealed = s + "/sealed";
                      ::mkdir(s.c_str(), 0700);
                      ::mkdir(sealed.c_str(), 0700);
                      ::close(::open((sealed + "/x").c_str(), O_WRONLY | O_CREAT, 0600));
                      ::chmod(sealed.c_str(), mode);
                      const std::string alone = base + "/alone" + tag, tree = base + "/tree" + tag;
                      const long aloneStatus =
                          file_helper::copyPath(ostr(alone), ostr(sealed), false);
                      const long treeStatus = file_helper::copyPath(ostr(tree), ostr(s), false);
                      if (aloneStatus != EACCES || treeStatus != EACCES)
                          problems += "mode " + tag + ": statuses " + std::to_string(aloneStatus) +
                                      " and " + std::to_string(treeStatus) + "; ";
                      // Only the copy of the sealed directory must be absent. The outer "tree" may
                      // exist, because the copy can have begun with it before it reached the
                      // directory that stopped it.
                      if (exists(alone) || exists(tree + "/sealed"))
                          problems += "mode " + tag + ": a copy was made of what was not read; ";
                      // The same directory is also read directly, starting from a list with a
                      // stale entry, so a failure must both report EACCES and clear what the
                      // caller had in the list.
                      std::list<rtl::OString> list{ostr("stale")};
                      if (file_helper::readDirectory(ostr(sealed), list) != EACCES || !list.empty())
                          problems += "mode " + tag + ": readDirectory did not fail empty; ";
                      ::chmod(sealed.c_str(), 0700);
                  }
                  return problems;
              }),
              "");
}

// The names in a directory, sorted.
std::set<std::string> entriesOf(const std::string& dir) {
    // Uses opendir directly, so what the copy left behind is judged without relying on the helpers
    // under test. A directory that is missing or cannot be opened gives an empty set, and a caller
    // that expects an empty directory has to check separately that it exists.
    std::set<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                out.insert(e->d_name);
        ::closedir(d);
    }
    return out;
}

// A write that fails (the file-size limit) leaves no new file behind and an existing
// destination with its old content, alone and in a tree, and reports the error.
TEST_F(CopyPath, FailedWriteLeavesNoFileAndKeepsAnExistingOne) {
    const std::string base = owned();
    std::string big(1 << 20, 'x');
    writeFile(base + "/big", big);
    makeDir(base + "/tree");
    writeFile(base + "/tree/big", big);
    writeFile(base + "/old", "old content", 0640);
    makeDir(base + "/old-tree");
    writeFile(base + "/old-tree/big", "old content in a tree", 0640);
    // Files made by root would not be writable for the unprivileged callback, so the whole tree is
    // handed over once everything in it has been created.
    if (::geteuid() == 0) {
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + base + "'").c_str()), 0);
    }
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  ::signal(SIGXFSZ, SIG_IGN);
                  // The limit is 65536 bytes and the source 1 MiB, so the copy starts normally and
                  // fails part of the way with EFBIG. The signal sent on crossing the limit has to
                  // be ignored, as its default action would end the process before the write could
                  // return an error. The sources were written beforehand because the limit would
                  // have stopped them too.
                  struct rlimit limit = {1 << 16, 1 << 16};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  std::string problems;
                  const long single =
                      file_helper::copyPath(ostr(base + "/copy"), ostr(base + "/big"), false);
                  const long tree =
                      file_helper::copyPath(ostr(base + "/tree-copy"), ostr(base + "/tree"), false);
                  const long over =
                      file_helper::copyPath(ostr(base + "/old"), ostr(base + "/big"), false);
                  const long overInTree =
                      file_helper::copyPath(ostr(base + "/old-tree"), ostr(base + "/tree"), false);
                  if (single != EFBIG || tree != EFBIG || over != EFBIG || overInTree != EFBIG)
                      problems += "statuses " + std::to_string(single) + " " +
                                  std::to_string(tree) + " " + std::to_string(over) + " " +
                                  std::to_string(overInTree) + "; ";
                  // The directory "tree-copy" is expected to remain, since it was made before the
                  // write failed; only the unfinished file in it must be gone. The later check of
                  // its entries relies on this, as a missing directory would also count as having
                  // none.
                  if (exists(base + "/copy") || exists(base + "/tree-copy/big") ||
                      !exists(base + "/tree-copy"))
                      problems += "a failed new copy was left behind; ";
                  // The old content can survive only if the new bytes are not written over it
                  // before the whole copy has succeeded. The mode is checked as well, because it
                  // must not change ahead of the content.
                  if (readFile(base + "/old") != "old content" ||
                      readFile(base + "/old-tree/big") != "old content in a tree")
                      problems += "an existing destination lost its content; ";
                  if ((lstatOf(base + "/old").st_mode & 07777) != 0640)
                      problems += "an existing destination changed its mode; ";
                  if (entriesOf(base + "/old-tree") != std::set<std::string>{"big"} ||
                      entriesOf(base + "/tree-copy").size() != 0)
                      problems += "temporary files were left behind; ";
                  return problems;
              }),
              "");
}

// A secret copied onto an existing file that everyone may read is never readable by
// another user while it is written: a reader polls the destination as that user.
TEST_F(CopyPath, ReplacingAnExistingFileNeverExposesTheNewContent) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to poll as another user";
    // The source is 32 MiB so that each copy takes long enough for the reader to open the
    // destination in the middle of it. It consists of a letter that "public text" does not
    // contain, so finding a single one in the first 4096 bytes proves that secret content was
    // read.
    writeFile(path("secret"), std::string(32 << 20, 'S'), 0600);
    const std::string destination = path("public");
    writeFile(destination, "public text", 0644);
    // The reader is stopped by the appearance of a file, so the callback only has to look at the
    // file system and needs no variable shared with this thread.
    const std::string stop = path("stop");
    std::string readerReport;
    std::thread reader([&] {
        readerReport = runUnprivileged([&]() -> std::string {
            long opened = 0;
            while (!exists(stop)) {
                int fd = ::open(destination.c_str(), O_RDONLY | O_CLOEXEC);
                // A refused open is an expected result: once the destination has the secret's mode
                // 0600, the other user can no longer open it. The loop just tries again until the
                // next round or the stop file.
                if (fd < 0)
                    continue;
                ++opened;
                char buf[4096];
                ssize_t n = ::read(fd, buf, sizeof buf);
                ::close(fd);
                if (n > 0 && std::memchr(buf, 'S', static_cast<size_t>(n)) != nullptr)
                    return "another user read the secret";
            }
            // A reader that never got the file open would prove nothing, so that outcome is
            // reported as a failure instead of passing.
            return opened > 0 ? "" : "the reader never opened the destination";
        });
    });
    // Let the reader start before the first copy.
    ::usleep(50000);
    for (int round = 0; round < 10; ++round) {
        writeFile(destination, "public text", 0644);
        EXPECT_EQ(file_helper::copyPath(ostr(destination), ostr(path("secret")), false), 0);
    }
    writeFile(stop, "");
    // The report is written by the reader's thread, so it may be read only after the join. The
    // stop file has to be written first, or the join would wait for a loop that does not end.
    reader.join();
    EXPECT_EQ(readerReport, "");
    EXPECT_EQ(lstatOf(destination).st_mode & 07777, 0600u);
    EXPECT_EQ(lstatOf(destination).st_size, 32 << 20);
}

// What may stand at the destination of a file copy: a link named by the caller is
// followed and the file it names replaced (the link stays), a dangling one refused;
// inside a tree a link is never followed. No temporary name is left anywhere.
TEST_F(CopyPath, ExistingDestinationsOfAFileCopy) {
    writeFile(path("src"), "new");
    makeDir(path("elsewhere"));
    writeFile(path("elsewhere/target"), "old target");
    makeLink(path("elsewhere/target"), path("to-target"));
    makeLink("elsewhere/../elsewhere/created", path("dangling"));
    // "chain" leads through "to-target" to the real file, so this copy has to follow two links.
    // The source's content is changed between the two copies, since otherwise the second check
    // would be met by the result of the first.
    makeLink("to-target", path("chain"));
    EXPECT_EQ(file_helper::copyPath(ostr(path("to-target")), ostr(path("src")), false), 0);
    EXPECT_EQ(readFile(path("elsewhere/target")), "new");
    EXPECT_TRUE(S_ISLNK(lstatOf(path("to-target")).st_mode));
    writeFile(path("src"), "newer");
    EXPECT_EQ(file_helper::copyPath(ostr(path("chain")), ostr(path("src")), false), 0);
    EXPECT_EQ(readFile(path("elsewhere/target")), "newer");
    EXPECT_EQ(file_helper::copyPath(ostr(path("dangling")), ostr(path("src")), false), 2);
    // The single remaining entry shows two things at once: the dangling link did not cause
    // "created" to be made, and the successful copies left no temporary file beside the target.
    EXPECT_EQ(entriesOf(path("elsewhere")), std::set<std::string>{"target"});

    makeDir(path("tree"));
    writeFile(path("tree/f"), "tree file");
    makeDir(path("into"));
    // The destination tree already has a link where the source tree has a regular file. The copy
    // must fail with 2 and leave both the link and the file behind it as they were, although the
    // same link named directly by the caller would be followed.
    makeLink(path("elsewhere/target"), path("into/f"));
    EXPECT_EQ(file_helper::copyPath(ostr(path("into")), ostr(path("tree")), false), 2);
    EXPECT_EQ(readFile(path("elsewhere/target")), "newer");
    EXPECT_TRUE(S_ISLNK(lstatOf(path("into/f")).st_mode));
    EXPECT_EQ(entriesOf(path("into")), std::set<std::string>{"f"});
}

// Where no file can be made in the destination's directory, an existing file the user
// may write is copied into in place, and ends with the source's mode.
TEST_F(CopyPath, ADirectoryClosedToNewFilesIsWrittenInPlace) {
    const std::string base = owned();
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  const std::string dir = base + "/closed", s = base + "/secret";
                  ::mkdir(dir.c_str(), 0700);
                  // The file is created while the directory is still writable; mode 0500 then
                  // forbids new names but not writing to a file already there. The old text has 14
                  // bytes and the new one 6, so writing in place without shortening the file would
                  // leave "secretd longer".
                  int fd = ::open((dir + "/f").c_str(), O_WRONLY | O_CREAT, 0644);
                  (void)!::write(fd, "old and longer", 14);
                  ::close(fd);
                  ::chmod(dir.c_str(), 0500);
                  fd = ::open(s.c_str(), O_WRONLY | O_CREAT, 0600);
                  (void)!::write(fd, "secret", 6);
                  ::close(fd);
                  ::chmod(s.c_str(), 0640);
                  std::string problems;
                  const long status = file_helper::copyPath(ostr(dir + "/f"), ostr(s), false);
                  if (status != 0)
                      problems += "status " + std::to_string(status) + "; ";
                  if (readFile(dir + "/f") != "secret")
                      problems += "content " + readFile(dir + "/f") + "; ";
                  if ((lstatOf(dir + "/f").st_mode & 07777) != 0640)
                      problems += "mode not the source's; ";
                  // With no existing file to write into, the closed directory leaves no way to
                  // make the copy, and the failure must be reported as 2.
                  if (file_helper::copyPath(ostr(dir + "/new"), ostr(s), false) != 2)
                      problems += "a file that cannot be made did not give 2; ";
                  ::chmod(dir.c_str(), 0700);
                  return problems;
              }),
              "");
}

// ---------------------------------------------------------------- names with a NUL byte

// A path whose text holds a NUL byte, in either argument, is refused by every
// file-system operation before it touches anything: the system would read the path only
// up to the NUL and act on another file ("victim\0.bak" would name "victim").
class NulInPath : public TempTree {};

TEST_F(NulInPath, EveryOperationRefusesItAndTouchesNothing) {
    makeDir(path("dir"));
    writeFile(path("dir/victim"), "victim");
    writeFile(path("other"), "other");
    makeLink("dir/victim", path("lnk"));
    const Snapshot before = snapshot(m_root);
    // Each names an existing file, or one copyPath would make, in its text before the NUL.
    const auto withNul = [&](const std::string& rel) {
        // The length 5 is given explicitly because a string built from the bare literal would end
        // at its first byte, the NUL, and the test would then use ordinary valid paths.
        return ostr(path(rel) + std::string("\0.bak", 5));
    };
    const rtl::OString victim = withNul("dir/victim"), dir = withNul("dir"), fresh = withNul("new");
    const rtl::OString other = ostr(path("other")), freshName = ostr(path("new"));
    // The calls run in the order of the list while the array is being filled, before any status is
    // checked. None of them may change the tree, so each one still finds the files the earlier
    // ones were given, and the snapshot at the end covers them all together.
    const std::pair<const char*, long> statuses[] = {
        {"deletePath of a file", file_helper::deletePath(victim)},
        {"deletePath of a directory", file_helper::deletePath(dir)},
        {"copyPath from a file", file_helper::copyPath(freshName, victim, false)},
        {"copyPath from a directory", file_helper::copyPath(freshName, dir, true)},
        {"copyPath to a new file", file_helper::copyPath(fresh, other, true)},
        {"copyPath over a file", file_helper::copyPath(victim, other, false)},
        {"movePath from", file_helper::movePath(freshName, victim)},
        {"movePath over a file", file_helper::movePath(victim, other)},
    };
    for (const auto& [what, status] : statuses)
        EXPECT_EQ(status, EINVAL) << what;
    std::list<rtl::OString> list{ostr("stale")};
    EXPECT_EQ(file_helper::readDirectory(dir, list), EINVAL);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(file_helper::pathExists(victim));
    // Normalised as text, and no link followed.
    const rtl::OString link = ostr(m_root + "//lnk" + std::string("\0x", 2));
    // The doubled slash is reduced to one while the NUL and the byte after it are kept. Had the
    // text been cut at the NUL and used as a path, it would have named the link "lnk" and the
    // result would have been "dir/victim".
    EXPECT_EQ(file_helper::resolveLink(link), ostr(m_root + "/lnk" + std::string("\0x", 2)));
    EXPECT_EQ(snapshot(m_root), before);
}

// ---------------------------------------------------------------- movePath

class MovePath : public TempTree {};

TEST_F(MovePath, RenamesNormalisedPaths) {
    makeDir(path("a"));
    writeFile(path("a/f"), "f");
    // The destination comes first, as in copyPath. The system's rename refuses a path whose last
    // part is ".", so "./a/." can be moved only after it has been reduced to the directory's real
    // name.
    EXPECT_EQ(file_helper::movePath(ostr(path("b//")), ostr(path("./a/."))), 0);
    EXPECT_FALSE(exists(path("a")));
    EXPECT_EQ(readFile(path("b/f")), "f");
    EXPECT_EQ(file_helper::movePath(ostr(path("c")), ostr(path("missing"))), ENOENT);
}

TEST_F(MovePath, AcrossFileSystemsReturnsExdevAndMovesNothing) {
    struct stat shm, here;
    // The error under test arises only between two devices. If the shared-memory directory is
    // absent or lies on the same device as the test's tree, the case cannot be set up and is
    // skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(m_root.c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev)
        GTEST_SKIP() << "/dev/shm is not a separate file system here";
    // mkdtemp writes the generated name over the final letters, so the pattern has to be a
    // modifiable array and not a pointer to a literal.
    char pattern[] = "/dev/shm/hierarchy-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string other = pattern;
    writeFile(other + "/f", "f");
    // A move is a rename only, with no fallback to copying and deleting. A caller that gets EXDEV
    // still has its source untouched and nothing at the destination, and both directions are
    // tried.
    EXPECT_EQ(file_helper::movePath(ostr(path("f")), ostr(other + "/f")), EXDEV);
    EXPECT_EQ(readFile(other + "/f"), "f");
    EXPECT_FALSE(exists(path("f")));
    writeFile(path("g"), "g");
    EXPECT_EQ(file_helper::movePath(ostr(other + "/g"), ostr(path("g"))), EXDEV);
    EXPECT_EQ(readFile(path("g")), "g");
    // This directory lies outside the test's own tree, so it is removed here explicitly.
    EXPECT_EQ(file_helper::deletePath(ostr(other)), 0);
}

} // namespace
