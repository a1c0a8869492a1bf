// The faulty file systems of the tests (support/fault_fs.hpp) do what they promise, seen
// through plain POSIX calls: the FUSE mirror fails reads, listings, writes and syncs where
// its rules say and passes everything else through; a sized tmpfs runs out of space and
// inodes; a read-only bind mount refuses changes. And none of them leaves a mount behind:
// not when a test fails half-way, not when a descriptor is left open inside, not when the
// process that mounted dies. Without root every fixture declines, saying why.
#include "hierarchy/helpers/file_system.hpp"
#include "support/fault_fs.hpp"
#include "support/file_bytes.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"
#include "support/unprivileged_run.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::FaultMount;
using test_support::FaultRules;
using test_support::isMountPoint;
using test_support::ReadOnlyBind;
using test_support::ScratchDir;
using test_support::SizedTmpfs;

// Unsigned, so the tests cast it to off_t before it goes into a rule, an offset or a comparison
// with a file size.
constexpr size_t kMiB = 1024 * 1024;

// Bytes that differ from one position to the next, so a shifted or repeated block shows.
std::string pattern(size_t size) {
    // 131 is odd, so 256 neighbouring bytes within a block of 4096 all differ, and the i / 4096
    // term moves each block on by one against the block before it: byte 0 is 0, byte 1 is 131,
    // byte 2 is 262 & 0xff = 6, and byte 4096 is 1 where byte 0 was 0.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    return bytes;
}

// The bytes read from `path` with read(2) until its end or an error (its errno in `error`).
std::string readUntilError(const std::string& path, int& error) {
    // Cleared first, so that 0 on return means a clean end of file. Bytes read before a failure
    // are still returned, and a failed open gives an empty string with its errno.
    error = 0;
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        error = errno;
        return bytes;
    }
    char buffer[4096];
    // Both the end (0) and an error (-1) leave the loop through the second test; only an error
    // records errno, and it does so before close can change it.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// What a directory lists, "." and ".." included, and the errno readdir ended with.
struct Listing {
    // In the order readdir gave them, so comparing two listings compares their order too.
    std::vector<std::string> names;
    // 0 after a listing that ended normally. When `opened` is false it is the errno of opendir
    // instead of readdir.
    int error = 0;
    bool opened = false;
};

// Collects entries until readdir returns null and keeps those delivered before an error, so a test
// can check both the partial listing and the errno that cut it short.
Listing list(const std::string& directory) {
    Listing listing;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    listing.opened = true;
    for (;;) {
        // readdir returns null at the end and on an error alike, and leaves errno alone at the
        // end. Without this reset before each call, an older errno would look like a failed
        // listing.
        errno = 0;
        const struct dirent* entry = ::readdir(dir);
        if (!entry) {
            listing.error = errno;
            break;
        }
        // Copied into a string at once: the entry belongs to the directory stream and may be
        // overwritten by the next readdir.
        listing.names.push_back(entry->d_name);
    }
    ::closedir(dir);
    return listing;
}

// Keeps the order of the remaining names, so an expected vector checks the sorting as well as the
// contents.
std::vector<std::string> withoutDots(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& name : names)
        if (name != "." && name != "..")
            out.push_back(name);
    return out;
}

// Waits up to 10 s for `path` to stop being a mount point.
bool unmountedSoon(const std::string& path) {
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The mount is looked up before the deadline is, so one that is already gone returns true
    // without sleeping. Polling is needed where another process does the unmounting, at a moment
    // the test cannot see.
    while (isMountPoint(path)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Each test gets a fresh fixture object and with it a fresh backing directory. The mount is a
// local of the test body, so it is destroyed before m_backing: the mirror goes first, then what it
// mirrors.
class FaultFsTest : public ::testing::Test {
protected:
    // Mounts over `backing` with `rules`, or skips the test with the reason.
    std::unique_ptr<FaultMount> mountOrSkip(const FaultRules& rules) {
        // GTEST_SKIP returns from the function it stands in and so must be in the test body
        // itself. This helper only returns null and stores the reason; MOUNT_OR_SKIP does the
        // skipping.
        std::string whyNot;
        auto mounted = FaultMount::mount(m_backing.path(), rules, whyNot);
        if (!mounted)
            m_skipReason = whyNot.empty() ? "no reason given" : whyNot;
        return mounted;
    }
    ScratchDir m_backing;
    // Set only when a mount was declined, and then never empty.
    std::string m_skipReason;
};

// NOLINTBEGIN(bugprone-macro-parentheses): name is the variable declared
#define MOUNT_OR_SKIP(name, rules)                                                                 \
    auto name = mountOrSkip(rules);                                                                \
    if (!name)                                                                                     \
    GTEST_SKIP() << m_skipReason
// NOLINTEND(bugprone-macro-parentheses)

TEST_F(FaultFsTest, MirrorsTheBackingDirectory) {
    // Spans 74 blocks of 4096 bytes, each numbered by pattern, so a block delivered in the wrong
    // place makes the comparison fail.
    const std::string content = pattern(300000);
    m_backing.write("file.bin", content);
    ASSERT_EQ(::mkdir(m_backing.pathOf("sub").c_str(), 0750), 0);
    m_backing.write("sub/inner.txt", "inner");
    MOUNT_OR_SKIP(mounted, FaultRules{});
    const std::string top = mounted->path();

    struct stat seen {
    }, real{};
    ASSERT_EQ(::stat((top + "/file.bin").c_str(), &seen), 0);
    ASSERT_EQ(::stat(m_backing.pathOf("file.bin").c_str(), &real), 0);
    // The inode numbers come through because faultInit sets use_ino. Since st_dev differs, the
    // pair of device and inode still tells the mirrored file from its original.
    EXPECT_NE(seen.st_dev, real.st_dev) << "a file system of its own";
    EXPECT_EQ(seen.st_ino, real.st_ino) << "with the backing's inode numbers";
    EXPECT_EQ(seen.st_size, real.st_size);
    EXPECT_EQ(test_support::readFile(top + "/file.bin"), content);
    EXPECT_EQ(test_support::readFile(top + "/sub/inner.txt"), "inner");
    ASSERT_EQ(::stat((top + "/sub").c_str(), &seen), 0);
    // Neither 0750 here nor 0640 below has a bit that the usual umask 022 clears, so the exact
    // mode can be expected.
    EXPECT_EQ(seen.st_mode & 07777, 0750u);

    // Made through the mount, found in the backing.
    ASSERT_EQ(::mkdir((top + "/made").c_str(), 0700), 0);
    const int fd = ::open((top + "/made/new.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0640);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Written in full, then cut to 5 bytes through the same descriptor, which leaves "hello" in
    // the backing. fsync and ftruncate use the open handle; the truncate further down goes by path
    // and takes the other branch of faultTruncate.
    ASSERT_EQ(::write(fd, "hello, world", 12), 12);
    EXPECT_EQ(::fsync(fd), 0);
    EXPECT_EQ(::ftruncate(fd, 5), 0);
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("made/new.txt")), "hello");
    ASSERT_EQ(::stat(m_backing.pathOf("made/new.txt").c_str(), &real), 0);
    EXPECT_EQ(real.st_mode & 07777, 0640u);
    EXPECT_EQ(::chmod((top + "/made/new.txt").c_str(), 0604), 0);
    // Index 0 is the access time and index 1 the modification time. The two differ, so the st_mtim
    // check below would notice them swapped.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, (top + "/made/new.txt").c_str(), times, 0), 0);
    ASSERT_EQ(::stat(m_backing.pathOf("made/new.txt").c_str(), &real), 0);
    EXPECT_EQ(real.st_mode & 07777, 0604u);
    EXPECT_EQ(real.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(::truncate((top + "/made/new.txt").c_str(), 2), 0);
    EXPECT_EQ(test_support::readFile(top + "/made/new.txt"), "he");

    EXPECT_EQ(::rename((top + "/made/new.txt").c_str(), (top + "/made/moved.txt").c_str()), 0);
    EXPECT_EQ(::access(m_backing.pathOf("made/moved.txt").c_str(), F_OK), 0);
    EXPECT_EQ(::symlink("moved.txt", (top + "/made/link").c_str()), 0);
    char target[64] = {};
    // readlink does not terminate what it writes. The zeroed buffer and the byte held back make
    // `target` a proper string; 9 is the length of "moved.txt".
    EXPECT_EQ(::readlink((top + "/made/link").c_str(), target, sizeof target - 1), 9);
    EXPECT_STREQ(target, "moved.txt");
    EXPECT_EQ(::link((top + "/made/moved.txt").c_str(), (top + "/made/hard").c_str()), 0);
    // The hard link names the file that was last cut to 2 bytes, so it holds "he".
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("made/hard")), "he");
    EXPECT_EQ(::mkfifo((top + "/made/fifo").c_str(), 0600), 0);
    // Looks at the node without opening it: opening a FIFO for reading would wait for a writer.
    ASSERT_EQ(::lstat(m_backing.pathOf("made/fifo").c_str(), &real), 0);
    EXPECT_TRUE(S_ISFIFO(real.st_mode));

    // Changes in the backing show at once: names and attributes are not cached.
    m_backing.write("made/direct.txt", "direct");
    EXPECT_EQ(test_support::readFile(top + "/made/direct.txt"), "direct");
    ASSERT_EQ(::unlink(m_backing.pathOf("made/direct.txt").c_str()), 0);
    // The name was read through the mount just before, so this lookup would still succeed if the
    // kernel kept names; entry_timeout 0 makes it ask again.
    EXPECT_NE(::access((top + "/made/direct.txt").c_str(), F_OK), 0);

    struct statvfs space {};
    EXPECT_EQ(::statvfs(top.c_str(), &space), 0);
    EXPECT_GT(space.f_bsize, 0u);

    // All four names have to go before the rmdir, which refuses a directory that is not empty. Its
    // success also shows that the rename left no "new.txt" behind.
    for (const char* name : {"/made/link", "/made/hard", "/made/moved.txt", "/made/fifo"})
        EXPECT_EQ(::unlink((top + name).c_str()), 0) << name;
    EXPECT_EQ(::rmdir((top + "/made").c_str()), 0);
    EXPECT_NE(::access(m_backing.pathOf("made").c_str(), F_OK), 0);
}

// Runs the library's tree operations in three directions: out of the mount, into it, and within
// it. Results are checked in the backing or the outside directory, not through the mount that is
// under test.
TEST_F(FaultFsTest, TheLibraryCopiesAndDeletesTreesThroughIt) {
    ASSERT_EQ(::mkdir(m_backing.pathOf("tree").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_backing.pathOf("tree/d").c_str(), 0700), 0);
    m_backing.write("tree/a.txt", "alpha");
    m_backing.write("tree/d/b.bin", pattern(200000));
    ASSERT_EQ(::symlink("a.txt", m_backing.pathOf("tree/ln").c_str()), 0);
    MOUNT_OR_SKIP(mounted, FaultRules{});
    const std::string top = mounted->path();
    ScratchDir outside;

    using test_support::ostr;
    // The destination comes first and the source second, here and in the calls below.
    EXPECT_EQ(file_helper::copyPath(ostr(outside.pathOf("out")), ostr(top + "/tree"), false), 0);
    EXPECT_EQ(test_support::readFile(outside.pathOf("out/d/b.bin")), pattern(200000));
    EXPECT_EQ(file_helper::copyPath(ostr(top + "/back"), ostr(outside.pathOf("out")), false), 0);
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("back/a.txt")), "alpha");
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("back/d/b.bin")), pattern(200000));
    char target[16] = {};
    // 5 is the length of "a.txt": the link was copied as a link in both directions, not replaced
    // by the file it points to.
    EXPECT_EQ(::readlink(m_backing.pathOf("back/ln").c_str(), target, sizeof target - 1), 5);
    // Source and destination are both inside the mount, so one single-threaded helper serves the
    // reads and the writes of the same copy.
    EXPECT_EQ(file_helper::copyPath(ostr(top + "/inside"), ostr(top + "/tree"), false), 0);
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("inside/d/b.bin")), pattern(200000));
    EXPECT_EQ(file_helper::deletePath(ostr(top + "/back")), 0);
    EXPECT_EQ(file_helper::deletePath(ostr(top + "/inside")), 0);
    EXPECT_NE(::access(m_backing.pathOf("back").c_str(), F_OK), 0);
    EXPECT_NE(::access(m_backing.pathOf("inside").c_str(), F_OK), 0);
}

TEST_F(FaultFsTest, ReadsStopWithEioAtTheOffset) {
    // Twice as long as the rule's offset, so the failure comes in the middle of the file and
    // cannot be taken for its end.
    const std::string content = pattern(2 * kMiB);
    m_backing.write("big.bin", content);
    m_backing.write("other.bin", content);
    FaultRules rules;
    rules.readErrors.push_back({"big.bin", static_cast<off_t>(kMiB)});
    MOUNT_OR_SKIP(mounted, rules);
    const std::string faulty = mounted->path() + "/big.bin";

    // Read in 64 KiB pieces: exactly 1 MiB, the right bytes, then EIO.
    int fd = ::open(faulty.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::string got;
    std::vector<char> buffer(64 * 1024);
    ssize_t n;
    // 16 reads of 64 KiB make up the 1 MiB; the 17th starts at the limit, where faultRead answers
    // EIO. The file is opened with direct_io, so no readahead moves the failure to an earlier
    // read.
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        got.append(buffer.data(), static_cast<size_t>(n));
    // Saved straight after the loop, before another call can change errno. The check of n that
    // follows tells the error (-1) from an end of file (0).
    const int error = errno;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, EIO) << std::strerror(error);
    EXPECT_EQ(got.size(), kMiB);
    // A plain comparison under EXPECT_TRUE: a failing EXPECT_EQ would print both strings, 1 MiB
    // each.
    EXPECT_TRUE(got == content.substr(0, kMiB));
    EXPECT_EQ(::read(fd, buffer.data(), buffer.size()), -1) << "it keeps failing";
    ::close(fd);

    // One read across the offset is short; the next fails.
    fd = ::open(faulty.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<char> whole(2 * kMiB);
    // faultRead cuts a request to readLimit - offset, so 2 MiB asked for from offset 0 give 1 MiB.
    // The position then stands at the limit and the next read fails.
    EXPECT_EQ(::read(fd, whole.data(), whole.size()), static_cast<ssize_t>(kMiB));
    errno = 0;
    EXPECT_EQ(::read(fd, whole.data(), whole.size()), -1);
    EXPECT_EQ(errno, EIO);
    // Starts 10 bytes before the limit, so 10 of the 100 bytes come back. pread goes by its own
    // offset, and the last of these calls shows that earlier failures do not stick to the
    // descriptor.
    EXPECT_EQ(::pread(fd, whole.data(), 100, static_cast<off_t>(kMiB) - 10), 10);
    EXPECT_EQ(::pread(fd, whole.data(), 100, static_cast<off_t>(kMiB) + 4096), -1);
    EXPECT_EQ(::pread(fd, whole.data(), 100, 4096), 100) << "before the offset all is well";
    ::close(fd);

    // The size is the real one; a file of another name reads whole.
    struct stat status {};
    // faultGetattr changes the size only for a stated-size rule; a read rule leaves the attributes
    // as they are.
    ASSERT_EQ(::stat(faulty.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, static_cast<off_t>(2 * kMiB));
    EXPECT_TRUE(test_support::readFile(mounted->path() + "/other.bin") == content);
}

TEST_F(FaultFsTest, ReadsFailFromTheStartWithOffsetZero) {
    m_backing.write("zero.txt", "some text");
    FaultRules rules;
    // 0 is a rule of its own and must not be confused with "no rule", which is -1 in OpenFile. The
    // first read has offset 0, which is already at the limit; faultOpen does not consult the
    // limit, so the open succeeds.
    rules.readErrors.push_back({"zero.txt", 0});
    MOUNT_OR_SKIP(mounted, rules);
    const int fd = ::open((mounted->path() + "/zero.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << "opening works";
    char byte;
    errno = 0;
    EXPECT_EQ(::read(fd, &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
}

TEST_F(FaultFsTest, ListingsStopWithEioAfterTheCount) {
    // "deep" stands before "deep/listed" because mkdir makes one level at a time.
    for (const char* dir : {"listed", "plain", "deep", "deep/listed", "short"})
        ASSERT_EQ(::mkdir(m_backing.pathOf(dir).c_str(), 0755), 0);
    for (const char* name : {"f1", "f2", "f3", "f4", "f5", "f6"}) {
        m_backing.write(std::string("listed/") + name, name);
        m_backing.write(std::string("plain/") + name, name);
        m_backing.write(std::string("deep/listed/") + name, name);
    }
    m_backing.write("short/only", "x");
    FaultRules rules;
    // faultOpendir sets the failing index to 2 + min(count, entries). For "listed" that is 2 + 3 =
    // 5, so five names arrive first; for "short", with one entry, it is 2 + 1 = 3, right after
    // "only".
    rules.listingErrors.push_back({"listed", 3});
    rules.listingErrors.push_back({"short", 5});
    MOUNT_OR_SKIP(mounted, rules);
    const std::string top = mounted->path();

    const Listing first = list(top + "/listed");
    ASSERT_TRUE(first.opened) << std::strerror(first.error);
    // The entries before the failing index are answered as a successful request, and the EIO comes
    // as the answer to the next one. That is why the caller sees all five names and then the
    // error.
    EXPECT_EQ(first.error, EIO) << std::strerror(first.error);
    ASSERT_EQ(first.names.size(), 5u) << "\".\", \"..\" and 3 entries";
    EXPECT_EQ(first.names[0], ".");
    EXPECT_EQ(first.names[1], "..");
    // The first three by name can be expected because the helper sorts its snapshot, whatever
    // order the backing lists them in.
    EXPECT_EQ(withoutDots(first.names), (std::vector<std::string>{"f1", "f2", "f3"}));
    // A fresh opendir gives the same, in the same order.
    const Listing again = list(top + "/listed");
    EXPECT_EQ(again.error, EIO);
    EXPECT_EQ(again.names, first.names);
    // The rule goes by base name, at any depth; other directories list whole.
    EXPECT_EQ(list(top + "/deep/listed").names, first.names);
    const Listing plain = list(top + "/plain");
    EXPECT_EQ(plain.error, 0);
    EXPECT_EQ(withoutDots(plain.names).size(), 6u);
    // A listing shorter than the count fails at its end.
    const Listing shorter = list(top + "/short");
    EXPECT_EQ(shorter.error, EIO);
    EXPECT_EQ(withoutDots(shorter.names), (std::vector<std::string>{"only"}));
    // The entries themselves are there as usual.
    EXPECT_EQ(test_support::readFile(top + "/listed/f6"), "f6");
}

TEST_F(FaultFsTest, WritesFailWithEioFromTheOffset) {
    FaultRules rules;
    // The file does not exist yet: rules are matched by base name when a file is opened or
    // created, so a rule can be set for a file the test makes later.
    rules.writeErrors.push_back({"out.bin", 4096});
    MOUNT_OR_SKIP(mounted, rules);
    const std::string block = pattern(3000);

    const int fd =
        ::open((mounted->path() + "/out.bin").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // The first write covers bytes 0 to 2999. The second starts at 3000 and has 4096 - 3000 = 1096
    // bytes left before the limit; the third starts at 4096 and fails.
    EXPECT_EQ(::write(fd, block.data(), block.size()), 3000);
    EXPECT_EQ(::write(fd, block.data(), block.size()), 1096) << "short up to the offset";
    errno = 0;
    EXPECT_EQ(::write(fd, block.data(), block.size()), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(::pwrite(fd, block.data(), 10, 100), 10) << "before the offset all is well";
    EXPECT_EQ(::pwrite(fd, block.data(), 10, 5000), -1);
    // A write rule does not touch the flush, so close reports nothing of the earlier failures.
    EXPECT_EQ(::close(fd), 0);
    struct stat status {};
    ASSERT_EQ(::stat(m_backing.pathOf("out.bin").c_str(), &status), 0);
    // Exactly up to the limit: the failed pwrite at 5000 neither wrote nor extended the file.
    EXPECT_EQ(status.st_size, 4096);
    // Another name takes any size.
    m_backing.write("free.bin", "");
    const int other = ::open((mounted->path() + "/free.bin").c_str(), O_WRONLY);
    ASSERT_GE(other, 0);
    const std::string big = pattern(100000);
    EXPECT_EQ(::write(other, big.data(), big.size()), static_cast<ssize_t>(big.size()));
    EXPECT_EQ(::close(other), 0);
}

TEST_F(FaultFsTest, SyncAndCloseFailWithEio) {
    FaultRules rules;
    rules.syncErrors.push_back("synced.bin");
    MOUNT_OR_SKIP(mounted, rules);

    const int fd = ::open((mounted->path() + "/synced.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::write(fd, "data", 4), 4) << "writing works";
    // Reset before each call so that the EIO found afterwards comes from that call and not from
    // the one before it.
    errno = 0;
    EXPECT_EQ(::fsync(fd), -1);
    EXPECT_EQ(errno, EIO);
    errno = 0;
    EXPECT_EQ(::fdatasync(fd), -1);
    EXPECT_EQ(errno, EIO);
    errno = 0;
    // The descriptor is gone even though close reports an error. Closing it again could hit an
    // unrelated file that was given the same number.
    EXPECT_EQ(::close(fd), -1) << "the flush of close fails";
    EXPECT_EQ(errno, EIO);
    // Read from the backing, not through the mount, where the rule would make the reader's own
    // close fail too. The data is there because faultWrite had already passed it on.
    EXPECT_EQ(test_support::readFile(m_backing.pathOf("synced.bin")), "data")
        << "written all the same";

    const int other = ::open((mounted->path() + "/calm.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::fsync(other), 0);
    EXPECT_EQ(::close(other), 0);
}

TEST_F(FaultFsTest, SeveralRulesInOneMount) {
    ASSERT_EQ(::mkdir(m_backing.pathOf("dir").c_str(), 0755), 0);
    m_backing.write("dir/a", "a");
    m_backing.write("dir/b", "b");
    m_backing.write("read.bin", pattern(10000));
    FaultRules rules;
    // Two rules for one name: limitFor keeps the smaller offset. With the 4096-byte buffer of
    // readUntilError the reads give 4096, then 904 bytes, then EIO, which makes 5000.
    rules.readErrors = {{"read.bin", 5000}, {"read.bin", 7000}};
    rules.listingErrors = {{"dir", 1}};
    rules.writeErrors = {{"write.bin", 10}};
    rules.syncErrors = {"sync.bin"};
    MOUNT_OR_SKIP(mounted, rules);
    const std::string top = mounted->path();

    int error = 0;
    EXPECT_EQ(readUntilError(top + "/read.bin", error).size(), 5000u) << "the smaller offset";
    EXPECT_EQ(error, EIO);
    const Listing listing = list(top + "/dir");
    EXPECT_EQ(listing.error, EIO);
    EXPECT_EQ(withoutDots(listing.names), (std::vector<std::string>{"a"}));
    int fd = ::open((top + "/write.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "0123456789abc", 13), 10);
    EXPECT_EQ(::close(fd), 0);
    fd = ::open((top + "/sync.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The close that follows goes unchecked, as the same rule fails it too.
    EXPECT_EQ(::fsync(fd), -1);
    ::close(fd);
}

TEST_F(FaultFsTest, PermissionsHoldForOtherUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a check as another user";
    m_backing.write("public.txt", "public");
    m_backing.write("private.txt", "private");
    ASSERT_EQ(::chmod(m_backing.pathOf("public.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(m_backing.pathOf("private.txt").c_str(), 0600), 0);
    // The mount's top directory shows the backing's mode, and the kernel checks callers against
    // it. 0755 lets the other user in to read but not to create, which the "new.txt" check relies
    // on.
    ASSERT_EQ(::chmod(m_backing.path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_backing.pathOf("owned").c_str(), 0755), 0);
    ASSERT_EQ(
        ::chown(m_backing.pathOf("owned").c_str(), test_support::kNobody, test_support::kNobody),
        0);
    MOUNT_OR_SKIP(mounted, FaultRules{});
    const std::string top = mounted->path();

    // Has to run as another user, since root passes the mode checks. The outcome comes back as
    // text: empty when all went well, otherwise the first thing that went wrong.
    const std::string verdict = test_support::runUnprivileged([&]() -> std::string {
        if (test_support::readFile(top + "/public.txt") != "public")
            return "cannot read a readable file";
        // Both halves matter: an open that succeeds is wrong, and so is one that fails for another
        // reason than the permissions.
        if (::open((top + "/private.txt").c_str(), O_RDONLY) >= 0 || errno != EACCES)
            return "read a file that is not readable to it";
        if (::open((top + "/new.txt").c_str(), O_WRONLY | O_CREAT, 0644) >= 0 || errno != EACCES)
            return "made a file in a directory it may not write";
        const int fd = ::open((top + "/owned/mine.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            return std::string("cannot make a file in its own directory: ") + std::strerror(errno);
        ::close(fd);
        return std::string();
    });
    EXPECT_EQ(verdict, "");
    struct stat status {};
    ASSERT_EQ(::stat(m_backing.pathOf("owned/mine.txt").c_str(), &status), 0);
    // The helper runs as root and creates the file itself, so it would belong to root if
    // giveToCaller did not hand it over.
    EXPECT_EQ(status.st_uid, test_support::kNobody) << "what a user makes belongs to the user";
}

// ------------------------------------------------------------------ no mount left behind

TEST_F(FaultFsTest, TheDestructorUnmountsAndRemovesTheMountPoint) {
    MOUNT_OR_SKIP(mounted, FaultRules{});
    // A copy: path() returns a reference into the object that reset() destroys, and the path is
    // still needed afterwards.
    const std::string top = mounted->path();
    EXPECT_TRUE(isMountPoint(top));
    mounted.reset();
    EXPECT_FALSE(isMountPoint(top));
    EXPECT_NE(::access(top.c_str(), F_OK), 0) << "the mount point is removed";
}

TEST_F(FaultFsTest, ADescriptorLeftOpenInsideDoesNotKeepTheMount) {
    m_backing.write("held.txt", "held");
    MOUNT_OR_SKIP(mounted, FaultRules{});
    const std::string top = mounted->path();
    // A file and a directory are both held open across the unmount, so the mount is busy and the
    // destructor has to detach it and end the helper.
    const int fd = ::open((top + "/held.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    DIR* dir = ::opendir(top.c_str());
    ASSERT_NE(dir, nullptr);
    const auto start = std::chrono::steady_clock::now();
    mounted.reset();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Well above the second the destructor waits for the helper, so a slow machine passes, while a
    // destructor that waited for the descriptors would never get here.
    EXPECT_LT(seconds, 8.0);
    EXPECT_FALSE(isMountPoint(top));
    char byte;
    // Nothing was read from this descriptor before, so no cached page can answer in place of the
    // helper that has ended.
    EXPECT_EQ(::read(fd, &byte, 1), -1) << "what was left open is cut off";
    ::close(fd);
    ::closedir(dir);
}

// An ASSERT that fails returns from the function it is in: the fixture still unmounts.
void mountAndFailHalfWay(const std::string& backing, std::string& mountPoint) {
    // Stands in a void function of its own because a failing ASSERT returns from the function it
    // is in; that return is what runs the destructor of `mounted`.
    std::string whyNot;
    auto mounted = FaultMount::mount(backing, FaultRules{}, whyNot);
    ASSERT_TRUE(mounted) << whyNot;
    // Handed out before the failure, so the caller can look for the mount afterwards. It stays
    // empty if the mount itself was declined.
    mountPoint = mounted->path();
    ASSERT_EQ(1, 2) << "a test failing half-way";
    ADD_FAILURE() << "not reached";
}

TEST_F(FaultFsTest, ATestFailingHalfWayStillUnmounts) {
    // A trial mount, released at once: where mounting is impossible the test is skipped here
    // instead of failing on the ASSERT inside mountAndFailHalfWay.
    MOUNT_OR_SKIP(probe, FaultRules{});
    probe.reset();
    std::string mountPoint;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Its failure is collected in `failures` while the reporter is in scope and does not count
        // against this test.
        mountAndFailHalfWay(m_backing.path(), mountPoint);
    }
    // Exactly one: the planned ASSERT. A second would mean the code after it ran. A declined mount
    // would also give one failure, which is why mountPoint is checked as well.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    ASSERT_FALSE(mountPoint.empty());
    EXPECT_FALSE(isMountPoint(mountPoint));
}

TEST_F(FaultFsTest, TheHelperUnmountsWhenTheMountingProcessDies) {
    MOUNT_OR_SKIP(probe, FaultRules{});
    probe.reset();
    // Carries the mount point's path from the child to the parent, as the child's variables are
    // out of the parent's reach after the fork.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        std::string whyNot;
        auto mounted = FaultMount::mount(m_backing.path(), FaultRules{}, whyNot);
        // An empty text when the mount was declined: the parent then reads nothing and reports
        // that the child could not mount.
        const std::string text = mounted ? mounted->path() : std::string();
        (void)!::write(channel[1], text.data(), text.size());
        ::_exit(0); // no destructor runs
    }
    ::close(channel[1]);
    std::string mountPoint;
    char buffer[512];
    // Reads to the end of the pipe, since the path may arrive in pieces. The end is only seen once
    // the parent's own copy of the write end is closed, which is done above.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        mountPoint.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(mountPoint.empty()) << "the child could not mount";
    // The helper notices the death and unmounts on its own time, so the test waits for it instead
    // of checking once.
    EXPECT_TRUE(unmountedSoon(mountPoint));
    // Only the empty mount point and the helper's log stay.
    test_support::removeTree(mountPoint.substr(0, mountPoint.rfind('/')));
}

TEST_F(FaultFsTest, DeclinesWithAReason) {
    std::string whyNot;
    EXPECT_EQ(FaultMount::mount(m_backing.pathOf("missing"), FaultRules{}, whyNot), nullptr);
    EXPECT_FALSE(whyNot.empty());
    FaultRules bad;
    // Rules go by base name, so a name with a slash could never match and is refused.
    bad.readErrors.push_back({"a/b", 1});
    // Emptied so that the reason of the previous refusal cannot pass for this one.
    whyNot.clear();
    EXPECT_EQ(FaultMount::mount(m_backing.path(), bad, whyNot), nullptr);
    EXPECT_FALSE(whyNot.empty());
    // What follows changes to another user, which only root can do.
    if (::geteuid() != 0)
        return;
    // Without root, each fixture declines, saying why.
    ASSERT_EQ(::chmod(m_backing.path().c_str(), 0755), 0);
    const std::string verdict = test_support::runUnprivileged([&]() -> std::string {
        std::string reason;
        // Fails the check in two cases: a mount that was made after all, and a refusal that gave
        // no reason.
        if (FaultMount::mount(m_backing.path(), FaultRules{}, reason) || reason.empty())
            return "FaultMount did not decline";
        reason.clear();
        if (SizedTmpfs::mount(65536, reason) || reason.empty())
            return "SizedTmpfs did not decline";
        reason.clear();
        if (ReadOnlyBind::mount(m_backing.path(), reason) || reason.empty())
            return "ReadOnlyBind did not decline";
        return std::string();
    });
    EXPECT_EQ(verdict, "");
}

// ------------------------------------------------------------------ plain kernel mounts

TEST(SizedTmpfsTest, WritingPastTheSizeGivesEnospc) {
    std::string whyNot;
    auto small = SizedTmpfs::mount(64 * 1024, whyNot);
    if (!small)
        GTEST_SKIP() << whyNot;
    const std::string top = small->path();
    EXPECT_TRUE(isMountPoint(top));
    const int fd = ::open((top + "/big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // 16 times what the tmpfs holds, so the loop below must run out of space before it runs out of
    // data.
    const std::string block = pattern(kMiB);
    size_t written = 0;
    int error = 0;
    // The write that reaches the limit may be short instead of failing; going on with the rest
    // brings out the ENOSPC. If everything fitted, the loop would end with error still 0 and the
    // check below would fail.
    while (written < block.size()) {
        const ssize_t n = ::write(fd, block.data() + written, block.size() - written);
        if (n < 0) {
            error = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    EXPECT_EQ(error, ENOSPC) << std::strerror(error);
    EXPECT_LE(written, 64u * 1024);
    small.reset();
    EXPECT_FALSE(isMountPoint(top));
    EXPECT_NE(::access(top.c_str(), F_OK), 0);
}

TEST(SizedTmpfsTest, MakingMoreFilesThanInodesGivesEnospc) {
    std::string whyNot;
    // The top directory takes one of the 4 inodes, which leaves at most three files.
    auto small = SizedTmpfs::mount(kMiB, whyNot, 4);
    if (!small)
        GTEST_SKIP() << whyNot;
    int made = 0;
    int error = 0;
    // The bound of 100 only ends the loop if the inode limit is not in force; error is then 0 and
    // the test fails.
    for (int i = 0; i < 100; ++i) {
        const int fd =
            ::open((small->path() + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) {
            error = errno;
            break;
        }
        ::close(fd);
        ++made;
    }
    EXPECT_EQ(error, ENOSPC) << std::strerror(error);
    EXPECT_LT(made, 4);
    EXPECT_EQ(SizedTmpfs::mount(0, whyNot), nullptr) << "0 would mean no limit";
}

TEST(ReadOnlyBindTest, ChangesFailWithErofsAndReadingWorks) {
    ScratchDir directory;
    directory.write("there.txt", "there");
    std::string whyNot;
    auto readOnly = ReadOnlyBind::mount(directory.path(), whyNot);
    if (!readOnly)
        GTEST_SKIP() << whyNot;
    const std::string top = readOnly->path();
    EXPECT_EQ(test_support::readFile(top + "/there.txt"), "there");
    // Reset before each attempt, since every one of them expects the same EROFS and a leftover
    // value would hide a wrong error.
    errno = 0;
    EXPECT_EQ(::open((top + "/new.txt").c_str(), O_WRONLY | O_CREAT, 0644), -1);
    EXPECT_EQ(errno, EROFS);
    errno = 0;
    // Fails at the open, before a byte is written, and for root as well: a read-only mount is not
    // a matter of permissions.
    EXPECT_EQ(::open((top + "/there.txt").c_str(), O_WRONLY), -1);
    EXPECT_EQ(errno, EROFS);
    errno = 0;
    EXPECT_EQ(::mkdir((top + "/dir").c_str(), 0755), -1);
    EXPECT_EQ(errno, EROFS);
    errno = 0;
    EXPECT_EQ(::unlink((top + "/there.txt").c_str()), -1);
    EXPECT_EQ(errno, EROFS);
    // The directory itself stays writable.
    directory.write("later.txt", "later");
    // The bind mount shows the directory itself and not a copy, so a file added afterwards by its
    // own path appears here too.
    EXPECT_EQ(test_support::readFile(top + "/later.txt"), "later");
    // Only the second view goes away. `directory` was declared first and so outlives the mount,
    // even when an assertion ends the test early.
    readOnly.reset();
    EXPECT_FALSE(isMountPoint(top));
    EXPECT_NE(::access(top.c_str(), F_OK), 0);
}

} // namespace
