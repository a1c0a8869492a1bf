/*
 * Gives tests three kinds of mount: a FUSE file system that injects faults, a tmpfs of limited
 * size and a read-only view of a directory. Each mount() first checks that it runs as root and
 * that its input is usable, then makes a private directory, mounts there and returns an owning
 * object, or null with the reason in whyNot. The destructors unmount and remove the directory, but
 * only in the process that made the mount. The fault mount also owns a helper process, which
 * serves the file system and has to be waited for.
 */
#include "support/fault_fs.hpp"
#include "support/scratch_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef HIERARCHY_FAULT_FS
#define HIERARCHY_FAULT_FS ""
#endif
#ifndef HIERARCHY_FAULT_FS_AVAILABLE
// With this default, FaultMount::mount gives up with a reason before it looks for the device or
// the helper.
#define HIERARCHY_FAULT_FS_AVAILABLE 0
#endif

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

std::string errorText(int error) {
    return std::strerror(error);
}

// A fresh private directory under the system's temporary directory, or empty.
std::string makeRoom(const char* kind, std::string& whyNot) {
    const std::string room = makeTemporaryDirectory(kind);
    if (room.empty()) {
        whyNot = std::string("cannot make a private directory for a ") + kind +
                 " mount: " + errorText(errno);
        return std::string();
    }
    // Reachable by the unprivileged user of the tests.
    ::chmod(room.c_str(), 0755);
    return room;
}

std::string notRoot(const char* what) {
    return std::string(what) + " needs root to mount (this process runs as uid " +
           std::to_string(::geteuid()) + ")";
}

// Unmounts `path`: at once when it is not busy, else detached (gone from the namespace
// at once, released when the last user lets go). True when it was unmounted now.
bool unmount(const std::string& path) {
    if (::umount2(path.c_str(), 0) == 0)
        return true;
    // A detached mount still returns false. The destructor of FaultMount uses this to choose how
    // long the helper gets before SIGTERM: 10 s after a plain unmount, 1 s otherwise.
    if (errno == EBUSY)
        ::umount2(path.c_str(), MNT_DETACH);
    return false;
}

// Waits up to `limit` for the child `pid` to end; true when it has (or is not ours).
bool waitForExit(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
    // Polls with WNOHANG every 5 ms, since waitpid has no timeout of its own. A limit of 0 makes a
    // single check, which FaultMount::mount uses to look at the helper between its own checks.
    const auto end = Clock::now() + limit;
    for (;;) {
        int local = 0;
        const pid_t done = ::waitpid(pid, &local, WNOHANG);
        // ECHILD means there is no such child left to wait for; waiting on would only use up the
        // limit. The status given back is then 0.
        if (done == pid || (done < 0 && errno == ECHILD)) {
            if (status)
                *status = local;
            return true;
        }
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Makes a log fit into a one-line message: trailing newlines and blanks go, at most the last 600
// characters stay behind three dots, and inner newlines become blanks. A log that cannot be opened
// gives an empty text.
std::string tailOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    while (!all.empty() && (all.back() == '\n' || all.back() == ' '))
        all.pop_back();
    if (all.size() > 600)
        all = "..." + all.substr(all.size() - 600);
    for (char& c : all)
        if (c == '\n')
            c = ' ';
    return all;
}

void closeFrom(int first) {
#ifdef SYS_close_range
    // Closes the whole range in one call. When the running kernel does not know the call, it fails
    // and the loop below closes the descriptors one by one.
    if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0)
        return;
#endif
    // sysconf gives -1 when there is no fixed limit, and 1024 is used then.
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (limit > 0 ? limit : 1024); ++fd)
        ::close(static_cast<int>(fd));
}

} // namespace

// --------------------------------------------------------------------- FaultMount

std::unique_ptr<FaultMount> FaultMount::mount(const std::string& backing, const FaultRules& rules,
                                              std::string& whyNot) {
    // The rule checks below use whyNot as their error flag, so text left by an earlier call would
    // make good rules fail.
    whyNot.clear();
    if (::geteuid() != 0) {
        whyNot = notRoot("the fault file system");
        return nullptr;
    }
    if (!HIERARCHY_FAULT_FS_AVAILABLE) {
        whyNot = "the fault file system was built without libfuse3 (install fuse3 and "
                 "libfuse3-dev and configure again)";
        return nullptr;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        whyNot = "no usable /dev/fuse (" + errorText(errno) + "): FUSE is not available here";
        return nullptr;
    }
    const std::string program = HIERARCHY_FAULT_FS;
    if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
        whyNot = "the fault file system helper is missing (" + program + ")";
        return nullptr;
    }
    struct stat backingStatus {};
    if (::stat(backing.c_str(), &backingStatus) != 0 || !S_ISDIR(backingStatus.st_mode)) {
        whyNot = "the backing directory " + backing + " is not a directory";
        return nullptr;
    }

    // The helper's command line: program, backing directory, then an option and a value for each
    // rule. A read error for a.bin with the number 4096 becomes --read-eio followed by a.bin:4096.
    std::vector<std::string> arguments = {program, backing};
    auto badName = [](const std::string& n) {
        return n.empty() || n.find('/') != std::string::npos;
    };
    // A bad rule only sets whyNot and the loops go on, so with several bad rules the last one is
    // reported. The check after the loops refuses them before a directory or a process exists.
    auto add = [&](const char* option, const std::string& n, long long number, bool counted) {
        if (badName(n))
            whyNot = std::string("bad base name in a ") + option + " rule: '" + n + "'";
        else if (number < 0)
            whyNot = std::string("negative number in a ") + option + " rule for " + n;
        arguments.push_back(option);
        arguments.push_back(counted ? n + ":" + std::to_string(number) : n);
    };
    for (const auto& rule : rules.readErrors)
        add("--read-eio", rule.first, rule.second, true);
    for (const auto& rule : rules.writeErrors)
        add("--write-eio", rule.first, rule.second, true);
    for (const auto& rule : rules.listingErrors)
        add("--readdir-eio", rule.first, rule.second, true);
    for (const auto& rule : rules.syncErrors)
        add("--fsync-eio", rule, 0, false);
    for (const auto& rule : rules.statedSizes)
        add("--stated-size", rule.first, rule.second, true);
    for (const auto& rule : rules.closeInterruptions)
        add("--close-eintr", rule, 0, false);
    if (!whyNot.empty())
        return nullptr;

    std::unique_ptr<FaultMount> made(new FaultMount);
    made->m_room = makeRoom("faultfs", whyNot);
    if (made->m_room.empty())
        return nullptr;
    // Recorded before the fork, so a copy of the object in a child process can tell that the mount
    // is not its own.
    made->m_owner = ::getpid();
    made->m_mountPoint = made->m_room + "/mnt";
    const std::string log = made->m_room + "/helper.log";
    if (::mkdir(made->m_mountPoint.c_str(), 0755) != 0) {
        whyNot = "cannot make " + made->m_mountPoint + ": " + errorText(errno);
        ::rmdir(made->m_room.c_str());
        return nullptr;
    }
    // The mount point goes after the rules: the helper takes the first two plain words.
    arguments.push_back(made->m_mountPoint);

    // Everything the child needs is prepared before the fork.
    std::vector<char*> argv;
    // argv points into the strings of arguments, which must not be changed or added to from here
    // until the exec.
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // The original descriptors close on exec, but the copies dup2 makes as 0, 1 and 2 do not carry
    // that flag and stay open in the helper.
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // The helper unmounts and ends when the thread that made the mount goes away.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended between the fork and the prctl, its death signal will never come. A
        // changed parent pid shows that, and the child leaves instead of running on alone.
        if (::getppid() != parent)
            ::_exit(1);
        // The signal mask survives an exec. If the caller had SIGTERM blocked, the helper would
        // start with it blocked too and could not be ended by it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (nullFd >= 0)
            ::dup2(nullFd, 0);
        if (logFd >= 0) {
            ::dup2(logFd, 1);
            ::dup2(logFd, 2);
        }
        // Must come after the dup2 calls, since logFd and nullFd may lie in this range.
        // Descriptors the helper inherited, such as pipes of the test, would otherwise stay open
        // for as long as it runs.
        closeFrom(3);
        ::execv(argv[0], argv.data());
        // Reached only when execv failed. Descriptor 2 normally leads to the log by now, so the
        // text turns up in the parent's whyNot through tailOf.
        const char message[] = "exec of the helper failed\n";
        (void)!::write(2, message, sizeof message - 1);
        ::_exit(127);
    }
    // Saved at once, because the close calls below may change errno before the message is made.
    const int forkError = errno;
    if (logFd >= 0)
        ::close(logFd);
    if (nullFd >= 0)
        ::close(nullFd);
    if (child < 0) {
        whyNot = "fork failed: " + errorText(forkError);
        // Without a helper the destructor skips unmounting and waiting, and only removes files and
        // directories.
        made->m_helper = -1;
        return nullptr; // the destructor removes the room
    }
    made->m_helper = child;

    // Mounted once the mount point is a file system of its own.
    struct stat roomStatus {};
    ::stat(made->m_room.c_str(), &roomStatus);
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        int status = 0;
        if (waitForExit(child, std::chrono::milliseconds(0), &status)) {
            // The helper has been reaped, so its pid may be given to another process; clearing it
            // keeps the destructor from signalling that one.
            made->m_helper = -1;
            whyNot = "the fault file system did not mount (helper exit status " +
                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                     "): " + tailOf(log);
            return nullptr;
        }
        struct stat mounted {};
        // Before the mount, the mount point is a plain directory on the same device as the room
        // around it. A different st_dev shows that the new file system is in place.
        if (::stat(made->m_mountPoint.c_str(), &mounted) == 0 &&
            mounted.st_dev != roomStatus.st_dev)
            return made;
        if (Clock::now() >= end) {
            whyNot = "the fault file system did not mount within 10 s: " + tailOf(log);
            return nullptr; // the destructor unmounts, ends the helper, removes the room
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FaultMount::~FaultMount() {
    if (::getpid() != m_owner)
        return; // a forked copy: the mount belongs to the process that made it
    if (m_helper > 0) {
        const bool now = unmount(m_mountPoint);
        // Unmounted, the helper ends by itself; busy, it serves what is still open until
        // it is told to end.
        if (!waitForExit(m_helper, std::chrono::milliseconds(now ? 10000 : 1000))) {
            ::kill(m_helper, SIGTERM);
            // SIGTERM lets the helper end in its own way; SIGKILL follows only after 2 s more. The
            // last wait reaps the child so that no zombie is left.
            if (!waitForExit(m_helper, std::chrono::milliseconds(2000))) {
                ::kill(m_helper, SIGKILL);
                waitForExit(m_helper, std::chrono::milliseconds(10000));
            }
        }
    }
    // EBUSY means something is still mounted here, for instance after the helper had to be killed,
    // so the mount is detached before the second rmdir.
    if (::rmdir(m_mountPoint.c_str()) != 0 && errno == EBUSY) {
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
        ::rmdir(m_mountPoint.c_str());
    }
    ::unlink((m_room + "/helper.log").c_str());
    ::rmdir(m_room.c_str());
}

// --------------------------------------------------------------------- SizedTmpfs

std::unique_ptr<SizedTmpfs> SizedTmpfs::mount(size_t bytes, std::string& whyNot, size_t inodes) {
    whyNot.clear();
    if (::geteuid() != 0) {
        whyNot = notRoot("a sized tmpfs");
        return nullptr;
    }
    if (bytes == 0) {
        whyNot = "a sized tmpfs needs a size above 0 (tmpfs takes 0 as no limit)";
        return nullptr;
    }
    std::unique_ptr<SizedTmpfs> made(new SizedTmpfs);
    made->m_mountPoint = makeRoom("tmpfs", whyNot);
    if (made->m_mountPoint.empty())
        return nullptr;
    made->m_owner = ::getpid();
    // A size of 1048576 with 100 inodes gives size=1048576,mode=1777,nr_inodes=100. Mode 1777 lets
    // any user create files in the mount, as in /tmp; with inodes at 0 the option is left out and
    // the kernel's default holds.
    std::string options = "size=" + std::to_string(bytes) + ",mode=1777";
    if (inodes > 0)
        options += ",nr_inodes=" + std::to_string(inodes);
    if (::mount("hierarchy_test_tmpfs", made->m_mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        whyNot = "cannot mount a tmpfs (" + options + "): " + errorText(errno);
        ::rmdir(made->m_mountPoint.c_str());
        // The directory is already gone, and no process has the pid -1, so the destructor of made
        // returns without doing anything.
        made->m_owner = -1;
        return nullptr;
    }
    return made;
}

SizedTmpfs::~SizedTmpfs() {
    if (::getpid() != m_owner)
        return;
    // Even a busy mount is detached from the path here, which frees the directory for the rmdir
    // that follows.
    unmount(m_mountPoint);
    ::rmdir(m_mountPoint.c_str());
}

// --------------------------------------------------------------------- ReadOnlyBind

std::unique_ptr<ReadOnlyBind> ReadOnlyBind::mount(const std::string& directory,
                                                  std::string& whyNot) {
    whyNot.clear();
    if (::geteuid() != 0) {
        whyNot = notRoot("a read-only bind mount");
        return nullptr;
    }
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        whyNot = directory + " is not a directory";
        return nullptr;
    }
    std::unique_ptr<ReadOnlyBind> made(new ReadOnlyBind);
    made->m_mountPoint = makeRoom("robind", whyNot);
    if (made->m_mountPoint.empty())
        return nullptr;
    // A read-only bind takes two calls: the kernel ignores MS_RDONLY while binding, so the flag is
    // set by the remount below. It applies to this mount alone, and the directory stays writable
    // through its own path.
    if (::mount(directory.c_str(), made->m_mountPoint.c_str(), "none", MS_BIND, nullptr) != 0) {
        whyNot = "cannot bind-mount " + directory + ": " + errorText(errno);
        ::rmdir(made->m_mountPoint.c_str());
        return nullptr;
    }
    // Set before the remount, so that a failure there still lets the destructor undo the bind.
    made->m_owner = ::getpid();
    // (The kernel ignores the source and type here; "none" keeps memory checkers content.)
    if (::mount("none", made->m_mountPoint.c_str(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY,
                nullptr) != 0) {
        whyNot = "cannot make the bind mount of " + directory + " read-only: " + errorText(errno);
        return nullptr; // the destructor unmounts
    }
    return made;
}

ReadOnlyBind::~ReadOnlyBind() {
    if (::getpid() != m_owner)
        return;
    unmount(m_mountPoint);
    ::rmdir(m_mountPoint.c_str());
}

// --------------------------------------------------------------------- isMountPoint

bool isMountPoint(const std::string& path) {
    // Compares text only: path has to be spelled as the kernel lists it, without a trailing slash
    // or a symbolic link on the way. When the list cannot be read, the answer is false.
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        // id parent major:minor root mount-point ...; blanks and such in names as \ooo.
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (!(fields >> id >> parent >> device >> root >> point))
            continue;
        std::string decoded;
        for (size_t i = 0; i < point.size(); ++i) {
            // A backslash with three characters after it is an octal code: \040 is 32, a blank, so
            // /tmp/a\040b becomes /tmp/a b. Adding 3 here and 1 in the loop header steps over all
            // four characters.
            if (point[i] == '\\' && i + 3 < point.size()) {
                decoded +=
                    static_cast<char>(std::strtol(point.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else {
                decoded += point[i];
            }
        }
        if (decoded == path)
            return true;
    }
    return false;
}

} // namespace test_support
