#include "hierarchy/helpers/detail/disk/replacement_file.hpp"

#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int kNameAttempts = 64;

// What a temporary name adds to the destination's name: ".", "." and 16 hex digits,
// ".part".
constexpr size_t kNameFrame = 1 + 1 + 16 + 5;

// ".<destination>.<16 hex digits>.part": hidden, telling whose it is, with 64 random
// bits so that names others may have placed are unlikely to be met and cannot be
// predicted. The destination's name is cut to fit NAME_MAX, never inside a UTF-8
// sequence.
std::string temporaryName(const std::string& destination) {
    unsigned long long bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
        static std::atomic<unsigned long long> counter{0};
        bits = (static_cast<unsigned long long>(::getpid()) << 32) ^
               counter.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed);
    }
    size_t kept = std::min(destination.size(), size_t(NAME_MAX) - kNameFrame);
    while (kept > 0 && kept < destination.size() &&
           (static_cast<unsigned char>(destination[kept]) & 0xc0) == 0x80)
        --kept;
    char suffix[kNameFrame];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", bits);
    return "." + destination.substr(0, kept) + suffix;
}

// Errors of O_TMPFILE that mean only that the file system or kernel does not offer it.
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Errors of fchown that mean only that the caller may not give the file that owner or
// group: EPERM, or EINVAL for an owner the caller's user namespace cannot name.
bool ownerNotAllowed(int error) {
    return error == EPERM || error == EINVAL;
}

// fchown, made again when interrupted; -1 leaves the owner or the group as it is.
int changeOwner(int fd, uid_t owner, gid_t group) {
    return retryInterrupted([&] { return ::fchown(fd, owner, group); });
}

} // namespace

ReplacementFile::~ReplacementFile() {
    discard();
}

int ReplacementFile::create(int dirFd, const char* name) {
    discard();
    m_dirFd = dirFd;
    m_destination = name;
    m_fd.reset(openAt(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (m_fd)
        return 0;
    if (!unnamedFilesUnsupported(errno))
        return errno;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = temporaryName(m_destination);
        m_fd.reset(openAt(dirFd, temporary.c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (m_fd) {
            m_temporaryName = std::move(temporary);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacementFile::takeOwnerOf(const struct stat& replaced) {
    if (changeOwner(m_fd.get(), replaced.st_uid, replaced.st_gid) == 0)
        return 0;
    if (!ownerNotAllowed(errno))
        return errno;
    if (changeOwner(m_fd.get(), static_cast<uid_t>(-1), replaced.st_gid) == 0 ||
        ownerNotAllowed(errno))
        return 0;
    return errno;
}

int ReplacementFile::linkAs(const char* name) {
    // By the descriptor itself where the kernel allows it, else through its entry under
    // /proc/self/fd.
    if (::linkat(m_fd.get(), "", m_dirFd, name, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL)
        return errno;
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd.get());
    return ::linkat(AT_FDCWD, self, m_dirFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int ReplacementFile::linkUnderTemporaryName() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = temporaryName(m_destination);
        int error = linkAs(temporary.c_str());
        if (error == 0) {
            m_temporaryName = std::move(temporary);
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int ReplacementFile::commit(const char* name, bool replacing) {
    if (!replacing && m_temporaryName.empty()) {
        int error = linkAs(name);
        if (error == 0) {
            // Nothing stood there, so a late write error removes only the new file.
            error = m_fd.close();
            if (error != 0)
                ::unlinkat(m_dirFd, name, 0);
            return error;
        }
        if (error != EEXIST)
            discard();
        return error;
    }
    if (m_temporaryName.empty()) {
        if (int error = linkUnderTemporaryName()) {
            discard();
            return error;
        }
    }
    if (int error = m_fd.close()) {
        discard();
        return error;
    }
    if (::renameat(m_dirFd, m_temporaryName.c_str(), m_dirFd, name) != 0) {
        int error = errno;
        discard();
        return error;
    }
    m_temporaryName.clear();
    return 0;
}

void ReplacementFile::discard() noexcept {
    m_fd.reset();
    if (!m_temporaryName.empty())
        ::unlinkat(m_dirFd, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
}

} // namespace com::dax::mirl::hierarchy::detail
