// Real file systems that fail, for tests of the streams and the tree operations. Each
// fixture mounts over a fresh empty directory and unmounts in its destructor, so a test
// that fails half-way still leaves no mount behind. They need root: as any other user
// (or where the kernel refuses the mount) `mount` returns null and says why, in a
// sentence for GTEST_SKIP:
//
//   std::string whyNot;
//   auto faulty = test_support::FaultMount::mount(scratch.path(), rules, whyNot);
//   if (!faulty)
//       GTEST_SKIP() << whyNot;
//
// FaultMount mirrors a backing directory through the FUSE file system of the tests
// (hierarchy_fault_fs), which fails chosen operations with EIO. The rules name files and
// directories by base name, anywhere in the tree:
//   readErrors    {NAME, OFFSET}: a read returns the bytes before OFFSET; a read that
//                 starts at or past OFFSET fails (so a read spanning OFFSET is short and
//                 the next one fails). A file shorter than OFFSET reads normally.
//   listingErrors {NAME, COUNT}: a listing gives ".", ".." and the first COUNT entries
//                 (in name order), then readdir fails with EIO (at the end of the
//                 listing when it has fewer); each new opendir does the same.
//   writeErrors   {NAME, OFFSET}: a write is short up to OFFSET; one at or past it fails.
//   syncErrors    NAME: fsync, fdatasync and close (the flush of each close) fail.
//   statedSizes   {NAME, SIZE}: the file's attributes state SIZE bytes and no blocks,
//                 whatever it holds, as the files of /sys and /proc do; reads give what
//                 it holds, and end where it ends.
//   closeInterruptions NAME: close (the flush of each close) fails with EINTR, as an
//                 interrupted close does, once the data has gone through; the file is
//                 closed all the same.
// Everything else passes through to the backing directory: contents, modes, owners,
// times, links, renames, removals; the mount is a file system of its own (its own
// st_dev), with the backing's inode numbers. The kernel caches no names or attributes of
// it and drops a file's cached pages on each open; files with a read or write rule or a
// stated size are read and written without the page cache, so each read(2) or write(2)
// gets exactly the rule's answer. Files of the backing may be changed directly between
// opens (and names at any time); the contents of a file open through the mount may be
// cached. Caveats: a file with a read or write rule cannot be mapped shared (mmap fails
// with ENODEV), and a private mapping of it raises SIGBUS at pages past OFFSET; a sync
// rule fails every close of the file, read-only ones included; the mount's top directory
// has no base name, so a listing rule names a directory inside it.
//
// The file system runs in a helper process, which any descriptor or directory left open
// inside the mount keeps alive: the destructor then detaches the mount, waits a second
// and ends the helper, and what was left open fails with ENOTCONN. If the process that
// made the mount dies without its destructor, the helper unmounts by itself (it is told
// when the thread that mounted goes away: mount from the test's own thread, not from a
// thread that ends before the mount is done with).
//
// SizedTmpfs is a tmpfs of a given size (and number of inodes): writing past it fails
// with ENOSPC, as does making more files than it has inodes. Its top directory is
// world-writable with the sticky bit (mode 1777), like /tmp.
//
// ReadOnlyBind shows a directory again, read-only: whatever changes something there fails
// with EROFS; reading works.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct FaultRules {
    std::vector<std::pair<std::string, off_t>> readErrors;
    std::vector<std::pair<std::string, int>> listingErrors;
    std::vector<std::pair<std::string, off_t>> writeErrors;
    std::vector<std::string> syncErrors;
    std::vector<std::pair<std::string, off_t>> statedSizes;
    std::vector<std::string> closeInterruptions;
};

class FaultMount {
public:
    // Mounts the fault file system over a fresh empty mount point that mirrors `backing`.
    // Returns null and sets `whyNot` (a sentence for GTEST_SKIP) when the process is not
    // root, /dev/fuse or the helper is missing, or the mount fails.
    static std::unique_ptr<FaultMount> mount(const std::string& backing, const FaultRules& rules,
                                             std::string& whyNot);
    const std::string& path() const { return m_mountPoint; } // the mount point
    // Unmounts (lazily if busy), waits for the helper to exit, removes the mount point.
    ~FaultMount();
    FaultMount(const FaultMount&) = delete;
    FaultMount& operator=(const FaultMount&) = delete;

private:
    FaultMount() = default;
    std::string m_room;       // private directory holding the mount point and the helper's log
    std::string m_mountPoint; // m_room + "/mnt"
    pid_t m_helper = -1;
    pid_t m_owner = -1; // the process that mounted; a forked copy does not unmount
};

class SizedTmpfs {
public:
    // A tmpfs of `bytes` bytes (rounded up to whole pages; 0 is refused) and, when
    // `inodes` is not 0, at most that many inodes (its top directory takes one).
    static std::unique_ptr<SizedTmpfs> mount(size_t bytes, std::string& whyNot, size_t inodes = 0);
    const std::string& path() const { return m_mountPoint; }
    ~SizedTmpfs(); // unmounts (lazily if busy) and removes the mount point
    SizedTmpfs(const SizedTmpfs&) = delete;
    SizedTmpfs& operator=(const SizedTmpfs&) = delete;

private:
    SizedTmpfs() = default;
    std::string m_mountPoint;
    pid_t m_owner = -1;
};

class ReadOnlyBind {
public:
    // `directory` again, read-only, at a fresh mount point (mounts below it not included).
    static std::unique_ptr<ReadOnlyBind> mount(const std::string& directory, std::string& whyNot);
    const std::string& path() const { return m_mountPoint; }
    ~ReadOnlyBind(); // unmounts (lazily if busy) and removes the mount point
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

private:
    ReadOnlyBind() = default;
    std::string m_mountPoint;
    pid_t m_owner = -1;
};

// True when `path` is the mount point of a mount in this process's namespace (from
// /proc/self/mountinfo); for checking that a fixture left nothing mounted.
bool isMountPoint(const std::string& path);

} // namespace test_support
