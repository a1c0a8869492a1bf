// x11protector: the one process-wide mutex that serialises calls into the X library.
// The library takes it around each single X call; other modules that call the X library
// take the same mutex through getX11Mutex.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"

namespace x11protector {

// The X11 mutex: created on the first call (exactly once, also when the first calls
// race), the same object on every call, destroyed when the library is finalised.
HIERARCHY_API osl::Mutex& getX11Mutex();

} // namespace x11protector
