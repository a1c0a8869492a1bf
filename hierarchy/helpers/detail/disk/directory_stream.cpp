#include "hierarchy/helpers/detail/disk/directory_stream.hpp"

#include "hierarchy/helpers/detail/disk/interrupted.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace helpers_detail {

DirectoryStream::DirectoryStream(DirectoryStream&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

DirectoryStream& DirectoryStream::operator=(DirectoryStream&& other) noexcept {
    if (this != &other) {
        close();
        dir_ = std::exchange(other.dir_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DirectoryStream::~DirectoryStream() {
    close();
}

int DirectoryStream::open(int parentFd, const char* name, bool followLink) {
    close();
    UniqueFd fd(
        openAt(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd)
        return errno;
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr)
        return errno;
    dir_ = dir;
    fd_ = fd.release();
    return 0;
}

int DirectoryStream::readAll(std::vector<DirectoryEntry>& entries) {
    return forEachEntry([&](const dirent& entry) {
        entries.push_back(DirectoryEntry{std::string(entry.d_name), entry.d_type});
    });
}

void DirectoryStream::close() noexcept {
    if (dir_ != nullptr)
        ::closedir(dir_);
    dir_ = nullptr;
    fd_ = -1;
}

UniqueFd openDirectoryHandle(int parentFd, const char* name, int flags) {
    UniqueFd fd(openAt(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
    if (!fd && errno == EACCES)
        fd.reset(openAt(parentFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags));
    return fd;
}

} // namespace helpers_detail
