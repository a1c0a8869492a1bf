/*
 * Moves a run of bytes by repeated system calls of at most 1 GiB each. The caller's counter grows
 * after every successful call, so it is right on an early return too.
 */
#include "hierarchy/system/transfer.hpp"

#include "hierarchy/system/interrupted.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {
namespace {

// The most one read or write asks for; the system takes no more in one call anyway.
constexpr size_t kLargestTransfer = 1u << 30;

} // namespace

int readAll(int fd, char* into, size_t count, size_t& got) noexcept {
    got = 0;
    while (got < count) {
        const size_t step = std::min(count - got, kLargestTransfer);
        const ssize_t n = retryInterrupted([&] { return ::read(fd, into + got, step); });
        if (n < 0)
            return errno;
        // A return of 0 with `got` below `count` is how the caller learns that the data ended
        // early.
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int writeAll(int fd, const char* from, size_t count, size_t& written, off_t at) noexcept {
    written = 0;
    while (written < count) {
        const size_t step = std::min(count - written, kLargestTransfer);
        const char* data = from + written;
        const ssize_t n = retryInterrupted([&] {
            // With `at` 100 and 30 bytes already written, the next pwrite goes to offset 130;
            // plain write needs no sum, since the descriptor's offset has moved.
            return at == kAtDescriptorOffset
                       ? ::write(fd, data, step)
                       : ::pwrite(fd, data, step, at + static_cast<off_t>(written));
        });
        if (n < 0)
            return errno;
        // `step` is at least 1 here, so taking nothing is no progress and repeating could loop
        // forever.
        if (n == 0)
            return EIO;
        written += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
