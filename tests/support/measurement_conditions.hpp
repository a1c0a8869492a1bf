// Whether a test that measures the process's own resident memory or descriptors can
// trust what it sees: a memory checker or a sanitizer runtime changes both.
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

} // namespace test_support
