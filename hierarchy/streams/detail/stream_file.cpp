/*
 * Keeps one open descriptor and hands back the outcome of the system calls on it: error numbers as
 * return values, results through reference parameters. A file is opened or adopted first. Reads
 * then stop at the end of the data or at a set end, which readSome checks against m_offset; seekTo
 * resets that offset. Measuring has to leave the descriptor's offset in place, because the stream
 * positions are derived from it.
 */
#include "hierarchy/streams/detail/stream_file.hpp"

#include "hierarchy/system/interrupted.hpp"
#include "hierarchy/system/path_argument.hpp"
#include "hierarchy/system/transfer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// The most one read or write asks for; the system takes no more in one call anyway.
constexpr size_t kLargestTransfer = 1u << 30;

} // namespace

int StreamFile::open(const rtl::OString& path, int flags) {
    // Comes before the checks, so that after a failed open the object holds no file rather than
    // the previous one.
    close();
    if (detail::holdsNul(path))
        return EINVAL;
    const int fd = detail::openAt(AT_FDCWD, path.getStr(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    // Adopting also drops a read end set for the previous file and restarts m_offset at 0.
    adopt(detail::Descriptor(fd));
    return 0;
}

int StreamFile::readSome(char* into, size_t count, size_t& got) noexcept {
    got = 0;
    if (count > kLargestTransfer)
        count = kLargestTransfer;
    // With a read end of 100 and m_offset at 90, a request for 64 bytes is cut to 10; the next
    // call returns with `got` at 0 without a system call.
    if (m_readEnd >= 0) {
        if (m_offset >= m_readEnd)
            return 0;
        if (static_cast<uint64_t>(m_readEnd - m_offset) < count)
            count = static_cast<size_t>(m_readEnd - m_offset);
    }
    const int fd = m_file.get();
    const ssize_t n = detail::retryInterrupted([&] { return ::read(fd, into, count); });
    if (n < 0)
        return errno;
    got = static_cast<size_t>(n);
    m_offset += n;
    return 0;
}

int StreamFile::writeAll(const char* from, size_t count, size_t& written) noexcept {
    return detail::writeAll(m_file.get(), from, count, written);
}

int StreamFile::seekTo(int64_t offset) noexcept {
    if (::lseek(m_file.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        return errno;
    m_offset = offset;
    return 0;
}

int StreamFile::offset(int64_t& result) noexcept {
    const off_t at = ::lseek(m_file.get(), 0, SEEK_CUR);
    if (at < 0)
        return errno;
    result = at;
    return 0;
}

int StreamFile::length(int64_t& result) noexcept {
    // Stays -1 beside a return of 0 when there is no length to give, so callers must look at both.
    result = -1;
    struct stat status {};
    if (::fstat(m_file.get(), &status) != 0)
        return errno;
    if (S_ISREG(status.st_mode)) {
        result = status.st_size;
        return 0;
    }
    if (!S_ISBLK(status.st_mode))
        return 0; // a pipe, FIFO, socket or terminal has no length
    // A block device: measured by its end, and the offset goes back where it was.
    const off_t at = ::lseek(m_file.get(), 0, SEEK_CUR);
    const off_t end = ::lseek(m_file.get(), 0, SEEK_END);
    if (at < 0 || end < 0)
        return 0;
    if (::lseek(m_file.get(), at, SEEK_SET) < 0)
        return errno;
    result = end;
    return 0;
}

int64_t StreamFile::remainingBytes() noexcept {
    struct stat status {};
    if (::fstat(m_file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    const off_t at = ::lseek(m_file.get(), 0, SEEK_CUR);
    if (at < 0)
        return -1;
    // An offset beyond the end gives 0, since a negative result would mean unknown.
    return status.st_size > at ? status.st_size - at : 0;
}

} // namespace com::dax::mirl::hierarchy::detail
