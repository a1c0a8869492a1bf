// The file-system operations on file systems that fail or fill up: a FUSE file system that
// injects errors into listings, a tmpfs of a fixed size, a read-only mount, and a FUSE mirror
// without unnamed temporary files on which a copying process is killed; and a copy under a storm of
// signals. These need root (for the mounts); without it, or without FUSE, each test is skipped with
// the reason.
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"
#include "support/fault_fs.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace fs_test;
using test_support::FaultMount;
using test_support::FaultRules;
using test_support::SizedTmpfs;

std::set<std::string> entriesOf(const std::string& directory) {
    std::list<rtl::OString> names;
    std::set<std::string> out;
    if (file_helper::readDirectory(ostr(directory), names) == 0)
        for (const auto& name : names)
            out.insert(std::string(name.view()));
    return out;
}

// ---------------------------------------------------------------- listings that fail

// A directory whose listing gives three entries and then EIO ("listed", wherever it
// stands) stops every operation with EIO: nothing is taken for a shorter listing, nothing
// is copied of it or removed from it.
class FailingListing : public TempTree {};

TEST_F(FailingListing, StopsTheCopyTheRemovalAndTheListingWithEio) {
    const std::string backing = path("backing");
    makeDir(backing);
    makeDir(backing + "/tree");
    writeFile(backing + "/tree/first", "first");
    makeDir(backing + "/tree/listed");
    for (int k = 0; k < 6; ++k)
        writeFile(backing + "/tree/listed/f" + std::to_string(k), "data");
    FaultRules rules;
    rules.listingErrors = {{"listed", 3}};
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, rules, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const std::string tree = mount->path() + "/tree", listed = tree + "/listed";
    const Snapshot before = snapshot(backing + "/tree/listed");

    std::list<rtl::OString> names{ostr("stale")};
    EXPECT_EQ(file_helper::readDirectory(ostr(listed), names), EIO);
    EXPECT_TRUE(names.empty()) << names.size() << " names handed out";

    EXPECT_EQ(file_helper::copyPath(ostr(path("alone")), ostr(listed), false), EIO);
    EXPECT_FALSE(exists(path("alone")));
    EXPECT_EQ(file_helper::copyPath(ostr(path("copy")), ostr(tree), false), EIO);
    EXPECT_FALSE(exists(path("copy/listed")));

    EXPECT_EQ(file_helper::deletePath(ostr(listed)), EIO);
    EXPECT_EQ(file_helper::deletePath(ostr(tree)), EIO);
    // A removal may take the other entry before it meets the directory, nothing in it.
    EXPECT_EQ(describe(snapshot(backing + "/tree/listed")), describe(before));
}

// ---------------------------------------------------------------- in place on a full disk

// Where no new file can be made beside it, an existing file is written in place. When the
// file system cannot hold the new content, the copy returns ENOSPC before the first byte
// changes: the old content stays byte for byte, with its mode. New content that fits
// replaces it.
class FullDisk : public TempTree {};

TEST_F(FullDisk, AnInPlaceCopyThatCannotFitKeepsTheOldFile) {
    std::string whyNot;
    const std::unique_ptr<SizedTmpfs> disk = SizedTmpfs::mount(1 << 20, whyNot);
    if (!disk)
        GTEST_SKIP() << "no tmpfs of a fixed size: " << whyNot;
    const std::string closed = disk->path() + "/closed", target = closed + "/f";
    makeDir(closed, 0755);
    std::string old(100 << 10, 0);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 13 + 5);
    writeFile(target, old, 0640);
    const std::string big = owned() + "/big", small = owned() + "/small";
    writeFile(big, std::string(2 << 20, 'B'), 0644);
    writeFile(small, std::string(200 << 10, 's'), 0644);
    ASSERT_EQ(::chown(closed.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0500), 0); // no new file in it for its owner
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  const long tooBig = file_helper::copyPath(ostr(target), ostr(big), false);
                  if (tooBig != ENOSPC)
                      problems += "status " + std::to_string(tooBig) + ", expected ENOSPC; ";
                  if (readFile(target) != old)
                      problems += "the old content changed; ";
                  if ((lstatOf(target).st_mode & 07777) != 0640)
                      problems += "the old mode changed; ";
                  const long fits = file_helper::copyPath(ostr(target), ostr(small), false);
                  if (fits != 0 || readFile(target) != std::string(200 << 10, 's'))
                      problems += "a copy that fits gave " + std::to_string(fits) + "; ";
                  return problems;
              }),
              "");
    ::chmod(closed.c_str(), 0755);
}

// ---------------------------------------------------------------- a read-only mount

// On a read-only mount every change fails with EROFS (or the fixed 2 of a file that
// cannot be opened), the status says so, and nothing there or at the source is lost.
class ReadOnlyMount : public TempTree {};

TEST_F(ReadOnlyMount, EveryChangeIsRefusedAndReportedAndNothingIsLost) {
    makeDir(path("shown"));
    makeDir(path("shown/tree"));
    writeFile(path("shown/tree/f"), "kept");
    writeFile(path("shown/file"), "old");
    makeDir(path("src"));
    writeFile(path("src/g"), "new");
    std::string whyNot;
    const std::unique_ptr<test_support::ReadOnlyBind> mounted =
        test_support::ReadOnlyBind::mount(path("shown"), whyNot);
    if (!mounted)
        GTEST_SKIP() << "no read-only mount: " << whyNot;
    const std::string at = mounted->path();
    const Snapshot before = snapshot(path("shown"));
    const Snapshot source = snapshot(path("src"));
    EXPECT_EQ(file_helper::deletePath(ostr(at + "/tree")), EROFS);
    EXPECT_EQ(file_helper::deletePath(ostr(at + "/file")), EROFS);
    EXPECT_EQ(file_helper::copyPath(ostr(at + "/file"), ostr(path("src/g")), false), 2);
    EXPECT_EQ(file_helper::copyPath(ostr(at + "/copy"), ostr(path("src")), false), EROFS);
    EXPECT_EQ(file_helper::copyPath(ostr(at + "/made/deep"), ostr(path("src/g")), true), EROFS);
    EXPECT_EQ(file_helper::movePath(ostr(at + "/moved"), ostr(at + "/file")), EROFS);
    EXPECT_EQ(snapshot(path("shown")), before) << describe(snapshot(path("shown")));
    EXPECT_EQ(snapshot(path("src")), source);
    std::list<rtl::OString> names;
    EXPECT_EQ(file_helper::readDirectory(ostr(at), names), 0);
    EXPECT_EQ(names.size(), 2u);
}

// ---------------------------------------------------------- an interrupted close

// On Linux a close that reports EINTR has closed the file, so the copy counts it as a
// successful close. The fault file system makes every close of a file named "closed"
// report EINTR; a tree holding such files is copied into it in full, with status 0.
class InterruptedClose : public TempTree {};

TEST_F(InterruptedClose, IsASuccessfulCloseForTheCopy) {
    const std::string backing = path("backing");
    makeDir(backing);
    FaultRules rules;
    rules.closeInterruptions = {"closed"};
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, rules, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const std::string probe = mount->path() + "/closed";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    errno = 0;
    ASSERT_EQ(::close(fd), -1) << "the rule is not in force";
    ASSERT_EQ(errno, EINTR);
    ASSERT_EQ(::unlink(probe.c_str()), 0);

    makeDir(path("tree"));
    writeFile(path("tree/closed"), "first");
    makeDir(path("tree/below"));
    writeFile(path("tree/below/closed"), "second", 0600);
    EXPECT_EQ(file_helper::copyPath(ostr(mount->path() + "/copy"), ostr(path("tree")), false), 0);
    EXPECT_EQ(describe(snapshot(backing + "/copy")), describe(snapshot(path("tree"))));
}

// ---------------------------------------------------------------- a killed copy

// On a file system without unnamed temporary files, a copy writes a temporary file beside
// its destination, which stays when the copying process is killed. Its name tells whose
// it is: ".<destination>.<16 hex digits>.part", the destination's name cut (never inside a
// character) so that the whole stays within 255 bytes.
class KilledCopy : public TempTree {};

TEST_F(KilledCopy, LeavesATemporaryFileNamedAfterItsDestination) {
    const std::string backing = path("backing");
    makeDir(backing);
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, FaultRules{}, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    const int unnamed = ::open(mount->path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        GTEST_SKIP() << "this FUSE file system offers unnamed temporary files";
    }
    const std::string source = path("source");
    writeFile(source, std::string(64 << 20, 'c'));

    std::string accented = "x";
    for (int k = 0; k < 120; ++k)
        accented += "\xc3\xa9"; // U+00E9, two bytes
    const std::string names[] = {"report.txt", std::string(250, 'n'), accented};
    for (const std::string& name : names) {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, backing.c_str(), IN_CREATE), 0);
        const pid_t copier = ::fork();
        ASSERT_GE(copier, 0);
        if (copier == 0) {
            file_helper::copyPath(ostr(mount->path() + "/" + name), ostr(source), false);
            ::_exit(0);
        }
        // Killed as soon as the temporary file appears, long before 64 MiB are written.
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);
        ::kill(copier, SIGKILL);
        ::waitpid(copier, nullptr, 0);
        ::close(watch);
        ASSERT_GT(got, 0);

        const std::set<std::string> left = entriesOf(backing);
        ASSERT_EQ(left.size(), 1u) << name.size() << "-byte name";
        const std::string temporary = *left.begin();
        const size_t kept = temporary.size() - 23;
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_TRUE(temporary.size() == name.size() + 23 || temporary.size() >= 254) << temporary;
        EXPECT_EQ(temporary.substr(0, 1 + kept), "." + name.substr(0, kept));
        EXPECT_EQ(temporary.substr(temporary.size() - 5), ".part");
        const std::string hex = temporary.substr(temporary.size() - 21, 16);
        EXPECT_EQ(temporary[temporary.size() - 22], '.');
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        // Cut at a character boundary: the next byte of the name starts a character.
        if (kept < name.size()) {
            EXPECT_NE(static_cast<unsigned char>(name[kept]) & 0xc0, 0x80) << temporary;
        }
        ::unlink((backing + "/" + temporary).c_str());
    }
}

// ---------------------------------------------------------------- signals

int interruptions = 0;
void countInterruption(int) {
    ++interruptions;
}

// Too many signals for valgrind, which would handle nothing else.
class Interruptions : public TempTree {};

// A signal handler installed without SA_RESTART, called every 100 µs, interrupts the
// writes of a copy into a FIFO whose reader takes the bytes slowly (the writes then fail
// with EINTR or come back short). The copy, alone and inside a tree, is complete anyway.
TEST_F(Interruptions, SignalsWithoutRestartNeitherFailNorShortenACopy) {
    std::string data(2 << 20, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 65521);
    makeDir(path("src"));
    writeFile(path("src/big"), data);
    writeFile(path("src/small"), "small");
    makeDir(path("dst"));
    ASSERT_EQ(::mkfifo(path("dst/big").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::pair<std::string, std::string> copies[] = {
        {path("fifo"), path("src/big")}, // destination FIFO, source file
        {path("dst"), path("src")},      // the FIFO inside a tree
    };
    for (const auto& [destination, source] : copies) {
        const std::string fifo = destination == path("dst") ? path("dst/big") : destination;
        const std::string received = path("received");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t reader = ::fork();
        ASSERT_GE(reader, 0);
        if (reader == 0) {
            // Opened before the copy looks for a reader; read, 4 KiB at a time, once the
            // first bytes are there (until then no writer has come, which reads as EOF).
            const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            const int out = ::open(received.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            (void)!::write(ready[1], "r", 1);
            pollfd first{in, POLLIN, 0};
            ::poll(&first, 1, -1);
            ::fcntl(in, F_SETFL, 0);
            char buffer[4096];
            for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0; ::usleep(100))
                (void)!::write(out, buffer, static_cast<size_t>(n));
            ::_exit(0);
        }
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);

        struct sigaction action {
        }, saved{};
        action.sa_handler = countInterruption;
        action.sa_flags = 0; // no SA_RESTART: a waiting call fails with EINTR
        ASSERT_EQ(::sigaction(SIGALRM, &action, &saved), 0);
        interruptions = 0;
        struct itimerval every {
            {0, 100}, { 0, 100 }
        }, off{};
        ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
        const long status = file_helper::copyPath(ostr(destination), ostr(source), false);
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &saved, nullptr);
        int readerStatus = 0;
        ::waitpid(reader, &readerStatus, 0);

        EXPECT_EQ(status, 0) << destination;
        EXPECT_GT(interruptions, 0) << destination;
        EXPECT_TRUE(readFile(received) == data) << destination << ": " << readFile(received).size()
                                                << " of " << data.size() << " bytes arrived";
    }
    EXPECT_EQ(readFile(path("dst/small")), "small");
    EXPECT_TRUE(S_ISFIFO(lstatOf(path("dst/big")).st_mode));
}

} // namespace
