#include "hierarchy/runtime/osl/mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(Mutexes, AThreadMayReacquireAMutexItHolds) {
    osl::Mutex m;
    ASSERT_NE(m.getHandle(), nullptr);
    osl::MutexGuard outer(m);
    osl::MutexGuard inner(m);
    std::atomic<bool> acquired{false};
    std::thread other([&] { acquired = m.tryToAcquire(); });
    other.join();
    EXPECT_FALSE(acquired.load()) << "another thread must not get a held mutex";
}

// A mutex taken while the process had one thread (each test runs in a process of its
// own) is still held for a thread created afterwards: that thread waits, and gets it
// when the holder lets go of its last hold. A thread that does not hold a mutex cannot
// release it.
TEST(Mutexes, AMutexTakenBeforeAThreadStartsMakesItWait) {
    osl::Mutex m;
    ASSERT_TRUE(m.acquire());
    ASSERT_TRUE(m.acquire());
    std::atomic<bool> releasedByOther{true};
    std::atomic<bool> acquiredByOther{false};
    std::atomic<bool> heldByMain{true};
    std::atomic<bool> sawMainHolding{false};
    std::thread other([&] {
        releasedByOther = m.release();
        m.acquire();
        acquiredByOther = true;
        sawMainHolding = heldByMain.load();
        m.release();
    });
    // Gives the other thread time to start waiting; the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquiredByOther.load());
    EXPECT_TRUE(m.release());
    EXPECT_FALSE(acquiredByOther.load()) << "one of two holds is still taken";
    heldByMain = false;
    EXPECT_TRUE(m.release());
    other.join();
    EXPECT_FALSE(releasedByOther.load());
    EXPECT_TRUE(acquiredByOther.load());
    EXPECT_FALSE(sawMainHolding.load());
    EXPECT_TRUE(m.tryToAcquire());
    EXPECT_TRUE(m.release());
}

TEST(Mutexes, GuardsSerialiseThreads) {
    osl::Mutex m;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                osl::MutexGuard g(m);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(Mutexes, OneGlobalMutexPerProcess) {
    std::vector<oslMutex> seen(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] { seen[size_t(t)] = *osl_getGlobalMutex(); });
    for (auto& t : threads)
        t.join();
    for (auto m : seen)
        EXPECT_EQ(m, seen[0]);
    EXPECT_EQ(osl::Mutex::getGlobalMutex().getHandle(), seen[0]);
    osl::MutexGuard a(*osl_getGlobalMutex());
    osl::MutexGuard b(osl::Mutex::getGlobalMutex());
}

TEST(Mutexes, NullHandlesAreRefused) {
    EXPECT_FALSE(osl_acquireMutex(nullptr));
    EXPECT_FALSE(osl_releaseMutex(nullptr));
    osl_destroyMutex(nullptr);
}
