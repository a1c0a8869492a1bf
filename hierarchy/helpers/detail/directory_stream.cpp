/*
 * Opens a directory relative to a parent descriptor and owns the resulting stream. The DIR pointer
 * and its descriptor are set, moved and cleared together; closedir also closes the descriptor, so
 * fd_ is never closed separately.
 */
#include "hierarchy/helpers/detail/directory_stream.hpp"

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

int DirectoryStream::open(int parentFd, const char* name, bool followLink) {
    // A stream already open gives up its old directory here, even when the new open then fails.
    close();
    int fd = ::openat(parentFd, name,
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        // Saved first, since close may overwrite errno. After a failed fdopendir the descriptor
        // still belongs to this function.
        int error = errno;
        ::close(fd);
        return error;
    }
    dir_ = dir;
    fd_ = fd;
    return 0;
}

void DirectoryStream::readAll(std::vector<DirectoryEntry>& entries) {
    forEachEntry([&](const dirent& e) {
        entries.push_back(DirectoryEntry{std::string(e.d_name), e.d_type});
    });
}

void DirectoryStream::close() noexcept {
    if (dir_ != nullptr)
        ::closedir(dir_);
    dir_ = nullptr;
    fd_ = -1;
}

bool isResourceError(int error) noexcept {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

} // namespace helpers_detail
