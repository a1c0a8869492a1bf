/*
 * Closes the descriptor on destruction unless release() has swapped it for -1, which leaves
 * closing to the caller.
 */
#include "hierarchy/streams/detail/opened_descriptor.hpp"

#include <unistd.h>

#include <utility>

namespace com::dax::mirl::hierarchy::detail {

OpenedDescriptor::~OpenedDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int OpenedDescriptor::release() noexcept {
    return std::exchange(m_fd, -1);
}

} // namespace com::dax::mirl::hierarchy::detail
