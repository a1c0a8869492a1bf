/*
 * Closes a held descriptor at most once, by forgetting its number before the system call is made.
 */
#include "hierarchy/system/descriptor.hpp"

#include <unistd.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

int Descriptor::close() noexcept {
    const int fd = std::exchange(m_fd, -1);
    if (fd < 0 || ::close(fd) == 0 || errno == EINTR)
        return 0;
    return errno;
}

} // namespace com::dax::mirl::hierarchy::detail
