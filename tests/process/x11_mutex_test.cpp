// The X11 mutex: one object for the life of the process, created once under racing first
// calls, and held by the pixmap reader around its colour lookups.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/process/x11_mutex.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Several threads make the first call at about the same time, and each must be given the same
// object. The pointers are compared after the joins, once every slot has been written.
TEST(X11Mutex, RacingFirstCallsGetTheOneMutex) {
    std::atomic<bool> go{false};
    std::vector<osl::Mutex*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            // Threads created early spin here until the last one exists, so the calls bunch
            // together instead of following the order of creation.
            while (!go.load())
                std::this_thread::yield();
            seen[t] = &x11protector::getX11Mutex();
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (osl::Mutex* m : seen)
        EXPECT_EQ(m, &x11protector::getX11Mutex());
    EXPECT_EQ(seen[0]->getHandle(), x11protector::getX11Mutex().getHandle());
    ASSERT_NE(seen[0]->getHandle(), nullptr);
    // It is usable as a recursive mutex.
    EXPECT_TRUE(x11protector::getX11Mutex().acquire());
    // A second hold by the same thread succeeds only if the mutex counts holds, so two releases
    // must balance the two acquisitions.
    EXPECT_TRUE(x11protector::getX11Mutex().tryToAcquire());
    EXPECT_TRUE(x11protector::getX11Mutex().release());
    EXPECT_TRUE(x11protector::getX11Mutex().release());
}

TEST(X11Mutex, DecodingWaitsWhileAnotherThreadHoldsIt) {
    // Xlib wants this before its other calls when threads share a display, as the decoder and this
    // thread do.
    XInitThreads();
    const char* name = std::getenv("DISPLAY");
    Display* display = name && *name ? XOpenDisplay(name) : nullptr;
    if (!display)
        GTEST_SKIP() << "no X display";
    using namespace com::dax::mirl;
    const std::string file = std::string(TEST_DATA_DIR) + "/icons/named.xpm";
    std::atomic<bool> finished{false};
    int32_t width = 0;
    // Taken before the decoder starts, so the decode cannot slip through first.
    x11protector::getX11Mutex().acquire();
    std::thread decoder([&] {
        uno::Reference<awt::XBitmap> holder(
            new hierarchy::VOVArurevIdorav(display, rtl::OString(file.c_str())));
        // A plain int is enough, since the main thread reads it only after join().
        width = holder->getSize().Width;
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(finished.load()) << "the decode went on while the mutex was held";
    x11protector::getX11Mutex().release();
    decoder.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(width, 3);
    XCloseDisplay(display);
}
