// Sixteen threads decoding pixmaps with named colours on one display at once.
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <thread>
#include <vector>

TEST(ConcurrentDecoding, SixteenThreadsOnOneDisplay) {
    // Xlib wants this call before any other when several threads share a display.
    XInitThreads();
    void* display = icon_test::testDisplay();
    if (!display)
        GTEST_SKIP() << "no X display";
    // Decoded once, before any thread starts and without passing the display; the threads pass it,
    // and their blocks must match these byte for byte.
    const icon_test::Decoded reference = icon_test::decode(icon_test::fixture("named.xpm"));
    // One counter per thread, and the vector never grows, so no lock is needed; the counters are
    // read only after every thread is joined.
    std::vector<int> mismatches(16, 0);
    std::vector<std::thread> threads;
    threads.reserve(16);
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const icon_test::Decoded d =
                    icon_test::decode(icon_test::fixture("named.xpm"), display);
                if (d.image != reference.image || d.mask != reference.mask)
                    ++mismatches[static_cast<size_t>(t)];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}
