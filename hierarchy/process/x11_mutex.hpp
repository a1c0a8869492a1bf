/// \file
/// x11protector: the one process-wide mutex that serialises calls into the X library.
/// The library takes it around each single X call; other modules that call the X library
/// take the same mutex through getX11Mutex.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"

/// The process-wide lock for calls into the X library (Xlib).
///
/// The library takes it around each single call into the X library (the colour lookups of
/// VOVArurevIdorav) and never holds it together with a stream's mutex or while waiting
/// for anything else. Code of other modules that calls the X library on a display the
/// library also uses takes the same mutex around each of its calls, so that no two X calls
/// run at once.
namespace x11protector {

/// The X11 mutex.
///
/// Created on the first call, exactly once also when the first calls race, and destroyed
/// when the library is finalised (unloaded, or at process exit); every call returns the
/// same object. Any thread may call it at any time. The mutex belongs to the library:
/// acquire and release it (osl::MutexGuard does both), never destroy it. Like every
/// osl::Mutex it is recursive: the thread that holds it may acquire it again, and releases
/// it as often as it acquired it.
/// \return the mutex, valid until the library is finalised.
HIERARCHY_API osl::Mutex& getX11Mutex();

} // namespace x11protector
