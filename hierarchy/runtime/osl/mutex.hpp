/// \file
/// Recursive mutexes of the runtime: a C handle interface and the osl::Mutex owner with
/// its scope guards. A thread may take a mutex it already holds.
///
/// Every function here may be called from any thread at any time; a mutex serialises the
/// threads that acquire it. A thread that acquires a mutex n times holds it until it has
/// released it n times.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/runtime_api.hpp"

extern "C" {

/// The handle of a mutex of the runtime.
typedef struct oslMutexImpl* oslMutex;

/// A new recursive mutex, held by no thread.
/// \return the handle, or null when the system has no resources for one (memory is
///     short). The caller owns it and destroys it with osl_destroyMutex().
RT_API oslMutex osl_createMutex();
/// Destroys a mutex made by osl_createMutex(). No thread may hold it or wait for it.
/// \param mutex the handle, or null (nothing happens).
RT_API void osl_destroyMutex(oslMutex mutex);
/// Acquires the mutex for the calling thread, waiting while another thread holds it; a
/// thread that holds it already takes it once more.
/// \param mutex the handle.
/// \return true when the calling thread now holds the mutex. False only for a null handle
///     (a mutex that could not be created): then nothing is held, nothing was waited for,
///     and the caller must not go on as if the mutex protected it, nor release it.
RT_API bool osl_acquireMutex(oslMutex mutex);
/// Acquires the mutex for the calling thread if that needs no waiting.
/// \param mutex the handle.
/// \return true when the calling thread now holds the mutex (also when it held it
///     already); false, without waiting and with nothing held, when another thread holds
///     it or the handle is null.
RT_API bool osl_tryToAcquireMutex(oslMutex mutex);
/// Gives back one acquisition of the mutex by the calling thread; the last one frees it
/// and wakes a thread that waits for it.
/// \param mutex the handle.
/// \return true when one acquisition was given back. False when the calling thread does
///     not hold the mutex (another thread holds it, or none does) or the handle is null:
///     then nothing changes, and in particular another thread's hold is not broken.
RT_API bool osl_releaseMutex(oslMutex mutex);
/// The process-wide mutex of the runtime, which serialises the first registration of
/// type descriptions (uno::buildOnce()).
/// \return a pointer to its handle; the mutex is made on the first call and exists for
///     the life of the process, so late users during exit still find it. Never destroy it.
RT_API oslMutex* osl_getGlobalMutex();
}

namespace osl {

/// A recursive mutex that owns its handle.
///
/// Acquire it through MutexGuard or ClearableMutexGuard, which give it back however the
/// scope ends. It can be neither copied nor moved.
class RT_API Mutex {
public:
    /// Makes a new mutex, held by no thread.
    ///
    /// Raises `std::bad_alloc` when the system has no resources for one, so that a Mutex
    /// always has a handle and its guards always lock.
    Mutex() : m_handle(osl_createMutex()) {
        com::dax::mirl::runtime::requireAllocated(m_handle != nullptr);
    }
    /// Destroys the mutex (unless it is the borrowed global one). No thread may hold it.
    ~Mutex() {
        if (m_owned)
            osl_destroyMutex(m_handle);
    }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    /// Acquires the mutex, waiting while another thread holds it (osl_acquireMutex()).
    /// \return true: the calling thread holds it.
    bool acquire() { return osl_acquireMutex(m_handle); }
    /// Acquires the mutex if that needs no waiting (osl_tryToAcquireMutex()).
    /// \return true when the calling thread holds it, false when another thread does.
    bool tryToAcquire() { return osl_tryToAcquireMutex(m_handle); }
    /// Gives back one acquisition (osl_releaseMutex()).
    /// \return false, changing nothing, when the calling thread does not hold the mutex.
    bool release() { return osl_releaseMutex(m_handle); }
    /// The handle, for the C functions; it stays the mutex's own.
    /// \return the handle; never null for a mutex made by the constructor.
    oslMutex getHandle() const { return m_handle; }

    /// The process-wide mutex as an object that does not own its handle.
    /// \return the same object on every call, for the life of the process.
    static Mutex& getGlobalMutex();

private:
    struct Borrow {};
    Mutex(oslMutex h, Borrow) : m_handle(h), m_owned(false) {}
    oslMutex m_handle;
    bool m_owned = true;
};

/// Holds a mutex for the life of the scope: acquires it when made, releases it when
/// destroyed.
class MutexGuard {
public:
    /// Acquires the mutex of `m`, waiting while another thread holds it.
    /// \param m the handle; it must outlive the guard.
    explicit MutexGuard(oslMutex m) : m_handle(m) { osl_acquireMutex(m_handle); }
    /// Acquires `m`, waiting while another thread holds it.
    /// \param m the mutex; it must outlive the guard.
    explicit MutexGuard(Mutex& m) : MutexGuard(m.getHandle()) {}
    /// Acquires `*m`, waiting while another thread holds it.
    /// \param m the mutex (not null); it must outlive the guard.
    explicit MutexGuard(Mutex* m) : MutexGuard(m->getHandle()) {}
    /// Releases the mutex.
    ~MutexGuard() { osl_releaseMutex(m_handle); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    oslMutex m_handle;
};

/// A guard that can give the mutex back before the scope ends.
class ClearableMutexGuard {
public:
    /// Acquires `m`, waiting while another thread holds it.
    /// \param m the mutex; it must outlive the guard.
    explicit ClearableMutexGuard(Mutex& m) : m_handle(m.getHandle()) { osl_acquireMutex(m_handle); }
    /// Releases the mutex unless clear() already did.
    ~ClearableMutexGuard() { clear(); }
    ClearableMutexGuard(const ClearableMutexGuard&) = delete;
    ClearableMutexGuard& operator=(const ClearableMutexGuard&) = delete;
    /// Releases the mutex now; later calls and the destructor do nothing.
    void clear() {
        if (m_handle) {
            osl_releaseMutex(m_handle);
            m_handle = nullptr;
        }
    }

private:
    oslMutex m_handle;
};

} // namespace osl
