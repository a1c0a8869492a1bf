#include "hierarchy/runtime/osl/mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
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
