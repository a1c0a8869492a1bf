// Recursive mutexes of the runtime: a C handle interface and the osl::Mutex owner with
// its scope guard. A thread may take a mutex it already holds.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

extern "C" {

typedef struct oslMutexImpl* oslMutex;

// A new recursive mutex, or null when the system has no resources for one.
RT_API oslMutex osl_createMutex();
RT_API void osl_destroyMutex(oslMutex mutex);
RT_API bool osl_acquireMutex(oslMutex mutex);
RT_API bool osl_tryToAcquireMutex(oslMutex mutex);
RT_API bool osl_releaseMutex(oslMutex mutex);
// The process-wide mutex; it exists for the life of the process.
RT_API oslMutex* osl_getGlobalMutex();
}

namespace osl {

class RT_API Mutex {
public:
    Mutex() : handle(osl_createMutex()) {}
    ~Mutex() {
        if (owned)
            osl_destroyMutex(handle);
    }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool acquire() { return osl_acquireMutex(handle); }
    bool tryToAcquire() { return osl_tryToAcquireMutex(handle); }
    bool release() { return osl_releaseMutex(handle); }
    oslMutex getHandle() const { return handle; }

    // The process-wide mutex as an object that does not own its handle.
    static Mutex& getGlobalMutex();

private:
    struct Borrow {};
    Mutex(oslMutex h, Borrow) : handle(h), owned(false) {}
    oslMutex handle;
    bool owned = true;
};

// Holds a mutex for the life of the scope.
class MutexGuard {
public:
    explicit MutexGuard(oslMutex m) : handle(m) { osl_acquireMutex(handle); }
    explicit MutexGuard(Mutex& m) : MutexGuard(m.getHandle()) {}
    explicit MutexGuard(Mutex* m) : MutexGuard(m->getHandle()) {}
    ~MutexGuard() { osl_releaseMutex(handle); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    oslMutex handle;
};

// A guard that can give the mutex back before the scope ends.
class ClearableMutexGuard {
public:
    explicit ClearableMutexGuard(Mutex& m) : handle(m.getHandle()) { osl_acquireMutex(handle); }
    ~ClearableMutexGuard() { clear(); }
    ClearableMutexGuard(const ClearableMutexGuard&) = delete;
    ClearableMutexGuard& operator=(const ClearableMutexGuard&) = delete;
    void clear() {
        if (handle) {
            osl_releaseMutex(handle);
            handle = nullptr;
        }
    }

private:
    oslMutex handle;
};

} // namespace osl
