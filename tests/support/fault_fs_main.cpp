// hierarchy_fault_fs: a FUSE file system of the tests that mirrors a backing directory and
// injects faults by base name, so that tests meet a real file system that fails.
//
//   hierarchy_fault_fs BACKING MOUNTPOINT [RULE...] [--debug]
//     --read-eio NAME:OFFSET   reads of NAME give the bytes before OFFSET, then EIO
//     --write-eio NAME:OFFSET  writes of NAME at or past OFFSET fail with EIO
//     --readdir-eio NAME:COUNT listing NAME gives ".", ".." and COUNT entries, then EIO
//     --fsync-eio NAME         fsync, fdatasync and close (flush) of NAME fail with EIO
//     --stated-size NAME:SIZE  NAME states SIZE bytes and no blocks, whatever it holds
//     --close-eintr NAME       close (flush) of NAME fails with EINTR, after the file's
//                              data went through to the backing file as usual
//
// It runs in the foreground, single-threaded, and exits when the file system is
// unmounted (or on SIGTERM, SIGINT or SIGHUP, after unmounting it). Run as root, it
// mounts with allow_other and default_permissions: any user may use it and the kernel
// checks permissions against the mirrored modes, and what a caller creates is given to
// the caller. The kernel caches neither names nor attributes (all timeouts 0), drops a
// file's cached pages when it is opened, and reads and writes files with a rule for their
// data or size directly (direct_io), so each read(2) and write(2) reaches this process at
// the offsets the caller asked for, whatever size the kernel was told.
//
// Built without libfuse3 it only says so and exits with status 2.
#if HIERARCHY_HAVE_FUSE3

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rules {
    std::vector<std::pair<std::string, off_t>> readErrors;
    std::vector<std::pair<std::string, off_t>> writeErrors;
    std::vector<std::pair<std::string, long>> listingErrors;
    std::vector<std::string> syncErrors;
    std::vector<std::pair<std::string, off_t>> statedSizes;
    std::vector<std::string> closeInterruptions;
};

struct State {
    std::string backing; // absolute, without a trailing slash
    Rules rules;
};

// One open file: the backing descriptor and the rules that apply to it.
struct OpenFile {
    int fd = -1;
    off_t readLimit = -1;  // reads at or past it fail; -1: no rule
    off_t writeLimit = -1; // writes at or past it fail; -1: no rule
    bool syncFails = false;
    off_t statedSize = -1; // the size its attributes state; -1: its own
    bool closeInterrupted = false;
};

struct Entry {
    std::string name;
    ino_t inode = 0;
    mode_t type = 0;
};

// One open directory: a sorted snapshot of its entries, "." and ".." first.
struct OpenDir {
    std::vector<Entry> entries;
    long failAt = -1; // index (in entries) whose delivery fails; -1: no rule
};

State& state() {
    return *static_cast<State*>(fuse_get_context()->private_data);
}

std::string real(const char* path) {
    return state().backing + path;
}

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(slash + 1) : std::string(path);
}

// The smallest offset of the rules for `name`, or -1.
off_t limitFor(const std::vector<std::pair<std::string, off_t>>& rules, const std::string& name) {
    off_t limit = -1;
    for (const auto& rule : rules)
        if (rule.first == name && (limit < 0 || rule.second < limit))
            limit = rule.second;
    return limit;
}

OpenFile* fileOf(const fuse_file_info* fi) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the file system keeps its pointer in fh
    return reinterpret_cast<OpenFile*>(static_cast<uintptr_t>(fi->fh));
}
OpenDir* dirOf(const fuse_file_info* fi) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the file system keeps its pointer in fh
    return reinterpret_cast<OpenDir*>(static_cast<uintptr_t>(fi->fh));
}

// Run as root for another user, what the call made belongs to that user (and to the
// directory's group where the directory has the set-group-ID bit, as the kernel does).
void giveToCaller(const std::string& path) {
    if (::geteuid() != 0)
        return;
    const fuse_context* context = fuse_get_context();
    gid_t group = context->gid;
    struct stat parent {};
    const std::string directory = path.substr(0, path.rfind('/'));
    if (::stat(directory.empty() ? "/" : directory.c_str(), &parent) == 0 &&
        (parent.st_mode & S_ISGID))
        group = static_cast<gid_t>(-1);
    (void)::lchown(path.c_str(), context->uid, group);
}

int attach(const char* path, int fd, fuse_file_info* fi) {
    const std::string name = baseName(path);
    auto* file = new OpenFile;
    file->fd = fd;
    file->readLimit = limitFor(state().rules.readErrors, name);
    file->writeLimit = limitFor(state().rules.writeErrors, name);
    const auto& sync = state().rules.syncErrors;
    file->syncFails = std::find(sync.begin(), sync.end(), name) != sync.end();
    const auto& interrupted = state().rules.closeInterruptions;
    file->closeInterrupted =
        std::find(interrupted.begin(), interrupted.end(), name) != interrupted.end();
    file->statedSize = limitFor(state().rules.statedSizes, name);
    if (file->readLimit >= 0 || file->writeLimit >= 0 || file->statedSize >= 0)
        fi->direct_io = 1; // no page cache, no readahead: the kernel asks for what the caller asks
    fi->keep_cache = 0;
    fi->fh = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(file));
    return 0;
}

int result(int status) {
    return status < 0 ? -errno : 0;
}

void* faultInit(fuse_conn_info* conn, fuse_config* cfg) {
    conn->want &= ~static_cast<unsigned>(FUSE_CAP_READDIRPLUS); // plain listings
    cfg->use_ino = 1;                                           // the backing inode numbers
    cfg->readdir_ino = 1;
    cfg->entry_timeout = 0;    // names are looked up each time,
    cfg->negative_timeout = 0; // missing names too,
    cfg->attr_timeout = 0;     // and attributes are asked for each time
    cfg->hard_remove = 1;      // an open file that is removed is gone (no .fuse_hidden)
    cfg->nullpath_ok = 1;      // operations on open files use the descriptor
    cfg->kernel_cache = 0;
    cfg->auto_cache = 0;
    return fuse_get_context()->private_data;
}

// A stated size in place of the file's own, and no blocks, as the files of /sys and /proc
// have them.
int stateSize(struct stat* st, off_t stated) {
    if (stated >= 0 && S_ISREG(st->st_mode)) {
        st->st_size = stated;
        st->st_blocks = 0;
    }
    return 0;
}

int faultGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    if (fi) {
        const OpenFile* file = fileOf(fi);
        return ::fstat(file->fd, st) < 0 ? -errno : stateSize(st, file->statedSize);
    }
    if (::lstat(real(path).c_str(), st) < 0)
        return -errno;
    return stateSize(st, limitFor(state().rules.statedSizes, baseName(path)));
}

int faultReadlink(const char* path, char* buffer, size_t size) {
    if (size == 0)
        return -EINVAL;
    const ssize_t n = ::readlink(real(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int faultMknod(const char* path, mode_t mode, dev_t device) {
    const std::string target = real(path);
    int status;
    if (S_ISREG(mode)) {
        status = ::open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (status >= 0)
            status = ::close(status);
    } else if (S_ISFIFO(mode)) {
        status = ::mkfifo(target.c_str(), mode);
    } else {
        status = ::mknod(target.c_str(), mode, device);
    }
    if (status < 0)
        return -errno;
    giveToCaller(target);
    return 0;
}

int faultMkdir(const char* path, mode_t mode) {
    const std::string target = real(path);
    if (::mkdir(target.c_str(), mode) < 0)
        return -errno;
    giveToCaller(target);
    return 0;
}

int faultUnlink(const char* path) {
    return result(::unlink(real(path).c_str()));
}

int faultRmdir(const char* path) {
    return result(::rmdir(real(path).c_str()));
}

int faultSymlink(const char* target, const char* path) {
    const std::string link = real(path);
    if (::symlink(target, link.c_str()) < 0)
        return -errno;
    giveToCaller(link);
    return 0;
}

int faultRename(const char* from, const char* to, unsigned int flags) {
    return result(::renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags));
}

int faultLink(const char* from, const char* to) {
    return result(::link(real(from).c_str(), real(to).c_str()));
}

int faultChmod(const char* path, mode_t mode, fuse_file_info* fi) {
    if (fi)
        return result(::fchmod(fileOf(fi)->fd, mode));
    return result(::chmod(real(path).c_str(), mode));
}

int faultChown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    if (fi)
        return result(::fchown(fileOf(fi)->fd, uid, gid));
    return result(::lchown(real(path).c_str(), uid, gid));
}

int faultTruncate(const char* path, off_t size, fuse_file_info* fi) {
    if (fi)
        return result(::ftruncate(fileOf(fi)->fd, size));
    return result(::truncate(real(path).c_str(), size));
}

int faultUtimens(const char* path, const struct timespec times[2], fuse_file_info* fi) {
    if (fi)
        return result(::futimens(fileOf(fi)->fd, times));
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int faultOpen(const char* path, fuse_file_info* fi) {
    const int fd = ::open(real(path).c_str(), fi->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    return attach(path, fd, fi);
}

int faultCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    const std::string target = real(path);
    const int fd = ::open(target.c_str(), fi->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    giveToCaller(target);
    return attach(path, fd, fi);
}

int faultRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    const OpenFile* file = fileOf(fi);
    if (file->readLimit >= 0) {
        if (offset >= file->readLimit)
            return -EIO;
        size = static_cast<size_t>(
            std::min<off_t>(static_cast<off_t>(size), file->readLimit - offset));
    }
    size = std::min<size_t>(size, INT_MAX);
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(file->fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done > 0)
                break;
            return -errno;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

int faultWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    const OpenFile* file = fileOf(fi);
    if (file->writeLimit >= 0) {
        if (offset >= file->writeLimit)
            return -EIO;
        size = static_cast<size_t>(
            std::min<off_t>(static_cast<off_t>(size), file->writeLimit - offset));
    }
    size = std::min<size_t>(size, INT_MAX);
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(file->fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done > 0)
                break;
            return -errno;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

int faultStatfs(const char* path, struct statvfs* st) {
    return result(::statvfs(real(path ? path : "/").c_str(), st));
}

// The error of a flush is what close(2) reports; the file is closed all the same.
int faultFlush(const char*, fuse_file_info* fi) {
    const OpenFile* file = fileOf(fi);
    if (file->syncFails)
        return -EIO;
    return file->closeInterrupted ? -EINTR : 0;
}

int faultRelease(const char*, fuse_file_info* fi) {
    OpenFile* file = fileOf(fi);
    ::close(file->fd);
    delete file;
    return 0;
}

int faultFsync(const char*, int dataOnly, fuse_file_info* fi) {
    const OpenFile* file = fileOf(fi);
    if (file->syncFails)
        return -EIO;
    return result(dataOnly ? ::fdatasync(file->fd) : ::fsync(file->fd));
}

int faultFallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi) {
    return result(::fallocate(fileOf(fi)->fd, mode, offset, length));
}

int faultOpendir(const char* path, fuse_file_info* fi) {
    const std::string directory = real(path);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return -errno;
    auto* open = new OpenDir;
    struct stat self {
    }, parent{};
    ::stat(directory.c_str(), &self);
    ::stat((directory + "/..").c_str(), &parent);
    open->entries.push_back({".", self.st_ino, S_IFDIR});
    open->entries.push_back({"..", parent.st_ino, S_IFDIR});
    std::vector<Entry> named;
    errno = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        named.push_back({entry->d_name, entry->d_ino, static_cast<mode_t>(DTTOIF(entry->d_type))});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        delete open;
        return -error;
    }
    // Sorted: the same listing each time, whatever order the backing gives.
    std::sort(named.begin(), named.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    open->entries.insert(open->entries.end(), named.begin(), named.end());
    const std::string name = baseName(path);
    for (const auto& rule : state().rules.listingErrors)
        if (rule.first == name) {
            // After "." and ".." and COUNT entries, or at the end of a shorter listing.
            const long at = 2 + std::min<long>(rule.second, static_cast<long>(named.size()));
            if (open->failAt < 0 || at < open->failAt)
                open->failAt = at;
        }
    fi->cache_readdir = 0;
    fi->keep_cache = 0;
    fi->fh = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(open));
    return 0;
}

// Entries are delivered with their own offsets, so the kernel asks for the rest from
// where it stopped and a failure comes as the answer to its own request, after the
// entries before it were delivered.
int faultReaddir(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi,
                 fuse_readdir_flags) {
    const OpenDir* open = dirOf(fi);
    const long count = static_cast<long>(open->entries.size());
    for (long i = static_cast<long>(offset); i < count || open->failAt >= 0; ++i) {
        if (open->failAt >= 0 && i >= open->failAt)
            return i == static_cast<long>(offset) ? -EIO : 0;
        const Entry& entry = open->entries[static_cast<size_t>(i)];
        struct stat st {};
        st.st_ino = entry.inode;
        st.st_mode = entry.type;
        if (fill(buffer, entry.name.c_str(), &st, static_cast<off_t>(i + 1),
                 static_cast<fuse_fill_dir_flags>(0)) != 0)
            return 0; // the kernel's buffer is full
    }
    return 0;
}

int faultReleasedir(const char*, fuse_file_info* fi) {
    delete dirOf(fi);
    return 0;
}

int faultFsyncdir(const char*, int, fuse_file_info*) {
    return 0;
}

bool splitRule(const std::string& text, std::string& name, long long& number) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    name = text.substr(0, colon);
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(text.c_str() + colon + 1, &end, 0);
    return errno == 0 && *end == '\0' && number >= 0 && name.find('/') == std::string::npos;
}

int usage(const char* program, const std::string& problem) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s BACKING MOUNTPOINT [--read-eio NAME:OFFSET] "
                 "[--write-eio NAME:OFFSET] [--readdir-eio NAME:COUNT] [--fsync-eio NAME] "
                 "[--stated-size NAME:SIZE] [--debug]\n",
                 program, problem.c_str(), program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    State fs;
    std::vector<std::string> places;
    bool debug = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        const size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        } else if (option == "--read-eio" || option == "--write-eio" || option == "--readdir-eio" ||
                   option == "--fsync-eio" || option == "--stated-size" ||
                   option == "--close-eintr") {
            if (i + 1 >= argc)
                return usage(argv[0], option + " needs a value");
            value = argv[++i];
        }
        std::string name;
        long long number = 0;
        if (option == "--debug") {
            debug = true;
        } else if (option == "--fsync-eio") {
            if (value.empty() || value.find('/') != std::string::npos)
                return usage(argv[0], "bad name for --fsync-eio: " + value);
            fs.rules.syncErrors.push_back(value);
        } else if (option == "--close-eintr") {
            if (value.empty() || value.find('/') != std::string::npos)
                return usage(argv[0], "bad name for --close-eintr: " + value);
            fs.rules.closeInterruptions.push_back(value);
        } else if (option == "--read-eio" || option == "--write-eio" || option == "--readdir-eio" ||
                   option == "--stated-size") {
            if (!splitRule(value, name, number))
                return usage(argv[0], "bad rule for " + option + ": " + value);
            if (option == "--read-eio")
                fs.rules.readErrors.emplace_back(name, static_cast<off_t>(number));
            else if (option == "--write-eio")
                fs.rules.writeErrors.emplace_back(name, static_cast<off_t>(number));
            else if (option == "--stated-size")
                fs.rules.statedSizes.emplace_back(name, static_cast<off_t>(number));
            else
                fs.rules.listingErrors.emplace_back(name, static_cast<long>(number));
        } else if (option.rfind('-', 0) == 0) {
            return usage(argv[0], "unknown option " + option);
        } else {
            places.push_back(option);
        }
    }
    if (places.size() != 2)
        return usage(argv[0], "expected a backing directory and a mount point");
    char resolved[PATH_MAX];
    if (!::realpath(places[0].c_str(), resolved))
        return usage(argv[0], places[0] + ": " + std::strerror(errno));
    struct stat backing {};
    if (::stat(resolved, &backing) != 0 || !S_ISDIR(backing.st_mode))
        return usage(argv[0], places[0] + " is not a directory");
    fs.backing = resolved;
    if (fs.backing == "/")
        fs.backing.clear();

    fuse_operations ops{};
    ops.init = faultInit;
    ops.getattr = faultGetattr;
    ops.readlink = faultReadlink;
    ops.mknod = faultMknod;
    ops.mkdir = faultMkdir;
    ops.unlink = faultUnlink;
    ops.rmdir = faultRmdir;
    ops.symlink = faultSymlink;
    ops.rename = faultRename;
    ops.link = faultLink;
    ops.chmod = faultChmod;
    ops.chown = faultChown;
    ops.truncate = faultTruncate;
    ops.utimens = faultUtimens;
    ops.open = faultOpen;
    ops.create = faultCreate;
    ops.read = faultRead;
    ops.write = faultWrite;
    ops.statfs = faultStatfs;
    ops.flush = faultFlush;
    ops.release = faultRelease;
    ops.fsync = faultFsync;
    ops.fallocate = faultFallocate;
    ops.opendir = faultOpendir;
    ops.readdir = faultReaddir;
    ops.releasedir = faultReleasedir;
    ops.fsyncdir = faultFsyncdir;

    // The mode a caller asks for is applied as given (the kernel has applied its umask).
    ::umask(0);
    std::string options =
        "default_permissions,fsname=hierarchy_fault_fs,subtype=hierarchy_fault_fs";
    if (::geteuid() == 0)
        options = "allow_other," + options;
    std::vector<std::string> arguments = {argv[0], "-f", "-s", "-o", options};
    if (debug)
        arguments.push_back("-d");
    arguments.push_back(places[1]);
    std::vector<char*> fuseArgv;
    for (auto& argument : arguments)
        fuseArgv.push_back(&argument[0]);
    fuseArgv.push_back(nullptr);
    return fuse_main(static_cast<int>(arguments.size()), fuseArgv.data(), &ops, &fs);
}

#else // no libfuse3

#include <cstdio>

int main(int, char** argv) {
    std::fprintf(stderr, "%s: built without libfuse3 (install libfuse3-dev and configure again)\n",
                 argv[0]);
    return 2;
}

#endif
