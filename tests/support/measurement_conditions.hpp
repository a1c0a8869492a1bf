// Whether a test can trust what it measures of its own process: a memory checker or a
// sanitizer runtime changes resident memory and open descriptors, and the memory checker
// also runs one thread at a time.
#pragma once

#include <cstdlib>
#include <cstring>

namespace test_support {

// valgrind runs the program with its preload objects in LD_PRELOAD.
inline bool underMemoryChecker() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

inline bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Whether a sanitizer runtime (address or thread) reserves address space of its own, so
// that a limit on the address space says nothing about what the code under test holds.
inline bool sanitizerReservesAddressSpace() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace test_support
