#include "hierarchy/process/x11_mutex.hpp"

namespace x11protector {

osl::Mutex& getX11Mutex() {
    // A function-local static: its construction is serialised by the compiler, and its
    // destructor runs with the library's finalisation.
    static osl::Mutex mutex;
    return mutex;
}

} // namespace x11protector
