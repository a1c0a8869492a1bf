/*
 * Holds one directory open at a time, found by name under a parent descriptor, and lists its
 * entries; readAll needs a successful open first.
 */
#include "helpers/detail/directory_stream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace helpers_detail {

DirectoryStream::DirectoryStream(DirectoryStream&& o) noexcept
    : dir_(std::exchange(o.dir_, nullptr)), fd_(std::exchange(o.fd_, -1)) {}

DirectoryStream& DirectoryStream::operator=(DirectoryStream&& o) noexcept {
    if (this != &o) {
        close();
        dir_ = std::exchange(o.dir_, nullptr);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

DirectoryStream::~DirectoryStream() {
    close();
}

int DirectoryStream::open(int parentFd, const char* name) {
    close();
    // With O_NOFOLLOW a symbolic link as the last component fails here instead of opening its
    // target.
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        // Saved first, since the close below may overwrite errno.
        int error = errno;
        ::close(fd);
        return error;
    }
    dir_ = dir;
    fd_ = fd;
    return 0;
}

void DirectoryStream::readAll(std::vector<DirectoryEntry>& entries) {
    // The stream is private to this object, so readdir is safe on any thread.
    while (const dirent* e = ::readdir(dir_)) {
        const char* n = e->d_name;
        // Skips "." and ".." alone; ".a" and "..b" are kept.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        entries.push_back(DirectoryEntry{std::string(n), e->d_type});
    }
}

void DirectoryStream::close() noexcept {
    // closedir also closes the descriptor beneath the stream, so fd_ is only reset.
    if (dir_ != nullptr)
        ::closedir(dir_);
    dir_ = nullptr;
    fd_ = -1;
}

// EMFILE is the process's descriptor limit, ENFILE the whole system's.
bool isResourceError(int error) noexcept {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

} // namespace helpers_detail
