// System calls made again when a signal interrupts them, so that a signal handler
// installed without SA_RESTART never fails or shortens an operation. Every call that may
// wait (opening a FIFO or a file on a FUSE file system, reading, writing, copying,
// reserving space, listing) goes through here. close does not: see descriptor.hpp.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

namespace com::dax::mirl::hierarchy::detail {

// Calls `call` until it does not fail with EINTR, and returns its last result.
template <class Call> auto retryInterrupted(Call call) -> decltype(call()) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// openat(2), made again when interrupted.
inline int openAt(int directory, const char* name, int flags, mode_t mode = 0) {
    return retryInterrupted([&] { return ::openat(directory, name, flags, mode); });
}

} // namespace com::dax::mirl::hierarchy::detail
