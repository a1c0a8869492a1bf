// Recursive mutexes. On Linux a mutex is a word of state waited on with futex(2): an
// uncontended acquire is one compare-and-swap, a release one exchange, and a process
// that has only one thread (glibc tells) takes and gives them back with plain stores,
// as its stdio streams do. Elsewhere they are POSIX recursive mutexes.
#include "hierarchy/runtime/osl/mutex.hpp"

#include <new>
#include <pthread.h>

#if defined(__linux__)
#include <atomic>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "hierarchy/runtime/detail/single_threaded.hpp"

// ThreadSanitizer knows POSIX mutexes but not a futex word: it is told where a mutex is
// made, taken and given back, so that it orders what the holders do as it would for a
// POSIX mutex and checks the lock order.
#if defined(__SANITIZE_THREAD__)
#define HIERARCHY_MUTEX_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HIERARCHY_MUTEX_ANNOTATED 1
#endif
#endif
#if defined(HIERARCHY_MUTEX_ANNOTATED)
#include <sanitizer/tsan_interface.h>
#endif

struct oslMutexImpl {
    // 0: free; 1: held; 2: held, and other threads may be waiting for it.
    std::atomic<int> state{0};
    // The holding thread (null: none). Only the holder stores its own id here, so a
    // thread that reads its own id holds the mutex.
    std::atomic<const void*> owner{nullptr};
    // How many times the holder has taken it; touched by the holder only.
    unsigned depth = 0;
};

namespace {

#if defined(__x86_64__)
// A thread's id: its thread pointer, which the C library keeps in the FS segment (its
// first word points to itself), read with one instruction.
const void* thisThread() noexcept {
    return __builtin_thread_pointer();
}
#else
// A thread's id: the address of its own copy of this byte, found without a call.
__attribute__((tls_model("initial-exec"))) thread_local char threadMarker;

const void* thisThread() noexcept {
    return &threadMarker;
}
#endif

// True while the process has a single thread; once it has had a second one this stays
// false, so a mutex held across the creation is released with the exchange that wakes a
// waiter.
bool singleThreaded() noexcept {
    return com::dax::mirl::runtime::detail::processIsSingleThreaded();
}

void waitWhileHeld(std::atomic<int>& state) noexcept {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr,
              0);
}

// Out of line, so that the uncontended paths keep no registers for the wait.
__attribute__((noinline)) void wakeOneWaiter(std::atomic<int>& state) noexcept {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
              0);
}

// Waits until the mutex that another thread holds is free, then takes it.
__attribute__((noinline)) void takeWhenFree(std::atomic<int>& state) noexcept {
    // Marked as waited for, so that the holder's release wakes a waiter.
    while (state.exchange(2, std::memory_order_acquire) != 0)
        waitWhileHeld(state);
}

// Takes the mutex for the calling thread, which does not hold it, if it is free.
bool takeIfFree(oslMutexImpl* m) noexcept {
    if (singleThreaded()) {
        // No other thread exists to hold it or to watch this store.
        m->state.store(1, std::memory_order_relaxed);
        return true;
    }
    int expected = 0;
    return m->state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                            std::memory_order_relaxed);
}

// The calling thread `self` has taken the mutex.
void becomeHolder(oslMutexImpl* m, const void* self) noexcept {
    m->owner.store(self, std::memory_order_relaxed);
    m->depth = 1;
}

#if defined(HIERARCHY_MUTEX_ANNOTATED)
// Takes the mutex that the calling thread does not hold, telling the sanitizer.
bool take(oslMutexImpl* m, bool wait, const void* self) noexcept {
    const unsigned flags = wait ? 0 : __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(m, flags);
    bool taken = takeIfFree(m);
    if (!taken && wait) {
        takeWhenFree(m->state);
        taken = true;
    }
    __tsan_mutex_post_lock(m, taken ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    if (taken)
        becomeHolder(m, self);
    return taken;
}
#else
// The contended case of take(), a call of its own, so that the free case keeps no
// registers across it.
__attribute__((noinline)) bool takeContended(oslMutexImpl* m, bool wait,
                                             const void* self) noexcept {
    if (!wait)
        return false;
    takeWhenFree(m->state);
    becomeHolder(m, self);
    return true;
}

// Takes the mutex that the calling thread does not hold: at once when it is free,
// otherwise when `wait`, after waiting; false when it is held and not `wait`.
bool take(oslMutexImpl* m, bool wait, const void* self) noexcept {
    if (!takeIfFree(m))
        return takeContended(m, wait, self);
    becomeHolder(m, self);
    return true;
}
#endif

// Takes `m` for the calling thread, once more when it holds it already; waits for it
// to be free when `wait`, and otherwise gives false when another thread holds it.
bool acquire(oslMutexImpl* m, bool wait) noexcept {
    if (m == nullptr)
        return false;
    const void* const self = thisThread();
    if (m->owner.load(std::memory_order_relaxed) == self) {
        ++m->depth;
        return true;
    }
    return take(m, wait, self);
}

// Frees the mutex that the calling thread gives back for the last time.
void giveBack(oslMutexImpl* m) noexcept {
    m->owner.store(nullptr, std::memory_order_relaxed);
    if (singleThreaded()) {
        m->state.store(0, std::memory_order_release);
        return;
    }
    if (m->state.exchange(0, std::memory_order_release) == 2)
        wakeOneWaiter(m->state);
}

} // namespace

static_assert(std::atomic<int>::is_always_lock_free, "the futex word is a plain int");

extern "C" {

oslMutex osl_createMutex() {
    oslMutex m = new (std::nothrow) oslMutexImpl;
#if defined(HIERARCHY_MUTEX_ANNOTATED)
    if (m != nullptr)
        __tsan_mutex_create(m, 0);
#endif
    return m;
}

void osl_destroyMutex(oslMutex m) {
#if defined(HIERARCHY_MUTEX_ANNOTATED)
    if (m != nullptr)
        __tsan_mutex_destroy(m, 0);
#endif
    delete m;
}

bool osl_acquireMutex(oslMutex m) {
    return acquire(m, true);
}

bool osl_tryToAcquireMutex(oslMutex m) {
    return acquire(m, false);
}

bool osl_releaseMutex(oslMutex m) {
    if (m == nullptr || m->owner.load(std::memory_order_relaxed) != thisThread())
        return false; // not held by the caller
    if (--m->depth > 0)
        return true;
#if defined(HIERARCHY_MUTEX_ANNOTATED)
    __tsan_mutex_pre_unlock(m, 0);
    giveBack(m);
    __tsan_mutex_post_unlock(m, 0);
#else
    giveBack(m);
#endif
    return true;
}

#else // POSIX recursive mutexes

struct oslMutexImpl {
    pthread_mutex_t mutex;
};

extern "C" {

oslMutex osl_createMutex() {
    auto* m = new (std::nothrow) oslMutexImpl;
    if (m == nullptr)
        return nullptr;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    int rc = pthread_mutex_init(&m->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) {
        delete m;
        return nullptr;
    }
    return m;
}

void osl_destroyMutex(oslMutex m) {
    if (m == nullptr)
        return;
    pthread_mutex_destroy(&m->mutex);
    delete m;
}

bool osl_acquireMutex(oslMutex m) {
    return m != nullptr && pthread_mutex_lock(&m->mutex) == 0;
}
bool osl_tryToAcquireMutex(oslMutex m) {
    return m != nullptr && pthread_mutex_trylock(&m->mutex) == 0;
}
bool osl_releaseMutex(oslMutex m) {
    return m != nullptr && pthread_mutex_unlock(&m->mutex) == 0;
}

#endif

oslMutex* osl_getGlobalMutex() {
    // Created on the first call (thread-safe static initialisation) and kept for the
    // life of the process, so that late users during exit still find it.
    static oslMutex global = osl_createMutex();
    return &global;
}
}

namespace osl {

Mutex& Mutex::getGlobalMutex() {
    static Mutex global(*osl_getGlobalMutex(), Borrow{});
    return global;
}

} // namespace osl
