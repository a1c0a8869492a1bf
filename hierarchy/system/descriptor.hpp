// A file descriptor closed when its owner goes away: the one owner of descriptors in the
// library. It is moved, never copied, so each descriptor is closed exactly once.
//
// close is never made again after EINTR: Linux has released the descriptor by then (a
// second close could close one another thread has just been given), and the file was
// closed, so an interrupted close counts as a successful one. Any other error of close
// (a late write error of the file system, say) is reported by close().
#pragma once

#include <utility>

namespace com::dax::mirl::hierarchy::detail {

class Descriptor {
public:
    Descriptor() = default;
    // Takes over `fd` (-1: none).
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return valid(); }
    // Hands the descriptor over to the caller; -1 afterwards.
    int release() noexcept { return std::exchange(m_fd, -1); }
    // Closes what is held (an error of that close is not reported) and takes over `fd`.
    void reset(int fd = -1) noexcept {
        (void)close();
        m_fd = fd;
    }
    // Closes now and returns 0 (also when nothing was held, or close was interrupted) or
    // the error number that close reported. Closed in any case.
    int close() noexcept;

private:
    int m_fd = -1;
};

} // namespace com::dax::mirl::hierarchy::detail
