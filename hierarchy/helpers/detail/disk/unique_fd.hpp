// A file descriptor closed when its owner goes away.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace helpers_detail {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }
    int release() noexcept { return std::exchange(fd_, -1); }
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and returns 0 or the error number that close reported.
    int close() noexcept {
        int fd = std::exchange(fd_, -1);
        if (fd >= 0 && ::close(fd) != 0)
            return errno;
        return 0;
    }

private:
    int fd_ = -1;
};

} // namespace helpers_detail
