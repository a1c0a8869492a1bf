/*
 * Opens directories relative to a parent descriptor, either as a stream whose entries can be
 * listed or as a bare descriptor. A stream's pointer and descriptor change together, and closedir
 * ends both.
 */
#include "hierarchy/helpers/detail/disk/directory_stream.hpp"

#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace com::dax::mirl::hierarchy::detail {

DirectoryStream::DirectoryStream(DirectoryStream&& other) noexcept
    : m_dir(std::exchange(other.m_dir, nullptr)), m_fd(std::exchange(other.m_fd, -1)) {}

DirectoryStream& DirectoryStream::operator=(DirectoryStream&& other) noexcept {
    if (this != &other) {
        close();
        m_dir = std::exchange(other.m_dir, nullptr);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

DirectoryStream::~DirectoryStream() {
    close();
}

int DirectoryStream::open(int parentFd, const char* name, bool followLink) {
    close();
    Descriptor fd(
        openAt(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd)
        return errno;
    DIR* dir = ::fdopendir(fd.get());
    if (dir == nullptr)
        return errno;
    m_dir = dir;
    // The DIR owns the descriptor from here on and closedir will close it, so fd has to give it
    // up.
    m_fd = fd.release();
    return 0;
}

// Entries are appended to what the vector already holds.
int DirectoryStream::readAll(std::vector<DirectoryEntry>& entries) {
    return forEachEntry([&](const dirent& entry) {
        entries.push_back(DirectoryEntry{std::string(entry.d_name), entry.d_type});
    });
}

void DirectoryStream::close() noexcept {
    if (m_dir != nullptr)
        ::closedir(m_dir);
    m_dir = nullptr;
    m_fd = -1;
}

Descriptor openDirectoryHandle(int parentFd, const char* name, int flags) {
    Descriptor fd(openAt(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
    // O_PATH needs no read permission on the directory itself, so one that may be searched but not
    // listed still yields a descriptor. Other errors are not retried.
    if (!fd && errno == EACCES)
        fd.reset(openAt(parentFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags));
    return fd;
}

} // namespace com::dax::mirl::hierarchy::detail
