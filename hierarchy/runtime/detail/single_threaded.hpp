// Inside the runtime: whether the process has a single thread, for the counts and locks
// that need no atomic operation while no other thread exists (as the C library's own
// streams do).
//
// A thread that is created afterwards sees every store made before its creation (the C
// library marks the process as threaded before it starts the new thread), and once the
// process has had a second thread the answer stays false.
#pragma once

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define HIERARCHY_RUNTIME_KNOWS_SINGLE_THREADED 1
#endif

namespace com::dax::mirl::runtime::detail {

// True while the process has a single thread; false where the C library does not tell.
inline bool processIsSingleThreaded() noexcept {
#if defined(HIERARCHY_RUNTIME_KNOWS_SINGLE_THREADED)
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

} // namespace com::dax::mirl::runtime::detail
