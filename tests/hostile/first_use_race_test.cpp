// Racing first uses: 16 threads released at once call a type getter (or the X11 mutex
// getter) that nobody has called before in this process. Every thread must see the same
// object, and each type must be registered with the type library exactly once. Each test
// runs in its own process (one test per CTest entry), so its first use is a real one.
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/process/x11_mutex.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/runtime/typelib/type_description.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace com::dax::mirl;

constexpr int kThreads = 16;

// Runs `body` on kThreads threads that all start at the same moment.
template <class Body> void raceFromOneStart(Body body) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            body(t);
        });
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go.store(true, std::memory_order_release);
    for (std::thread& thread : threads)
        thread.join();
}

template <class T> void expectOneRegistration(const char* name) {
    ASSERT_EQ(typelib_typedescription_registrationCount(name), 0)
        << name << " was registered before the race";
    std::vector<const uno::Type*> seen(kThreads, nullptr);
    raceFromOneStart([&](int t) { seen[t] = &uno::typeOf<T>(); });
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t], seen[0]) << name;
    }
    EXPECT_EQ(std::string(seen[0]->getTypeName()), name);
    EXPECT_EQ(typelib_typedescription_registrationCount(name), 1) << name;
}

TEST(FirstUseRace, XInputStream) {
    expectOneRegistration<io::XInputStream>("com.dax.mirl.io.XInputStream");
}
TEST(FirstUseRace, XOutputStream) {
    expectOneRegistration<io::XOutputStream>("com.dax.mirl.io.XOutputStream");
}
TEST(FirstUseRace, XSeekable) {
    expectOneRegistration<io::XSeekable>("com.dax.mirl.io.XSeekable");
}
TEST(FirstUseRace, XConnectable) {
    expectOneRegistration<io::XConnectable>("com.dax.mirl.io.XConnectable");
}
TEST(FirstUseRace, XLineInputStream) {
    expectOneRegistration<hierarchy::XLineInputStream>("com.dax.mirl.hierarchy.XLineInputStream");
}
TEST(FirstUseRace, XBitmap) {
    expectOneRegistration<awt::XBitmap>("com.dax.mirl.awt.XBitmap");
}

// All getters at once, mixed: getters that call each other take the global mutex again.
TEST(FirstUseRace, AllInterfacesAtOnce) {
    raceFromOneStart([](int t) {
        switch (t % 6) {
        case 0:
            uno::typeOf<io::XInputStream>();
            break;
        case 1:
            uno::typeOf<io::XOutputStream>();
            break;
        case 2:
            uno::typeOf<io::XSeekable>();
            break;
        case 3:
            uno::typeOf<io::XConnectable>();
            break;
        case 4:
            uno::typeOf<hierarchy::XLineInputStream>();
            break;
        default:
            uno::typeOf<awt::XBitmap>();
            break;
        }
    });
    for (const char* name : {"com.dax.mirl.io.XInputStream", "com.dax.mirl.io.XOutputStream",
                             "com.dax.mirl.io.XSeekable", "com.dax.mirl.io.XConnectable",
                             "com.dax.mirl.hierarchy.XLineInputStream", "com.dax.mirl.awt.XBitmap"})
        EXPECT_EQ(typelib_typedescription_registrationCount(name), 1) << name;
}

TEST(FirstUseRace, X11MutexIsOneMutexAndExcludes) {
    std::vector<osl::Mutex*> seen(kThreads, nullptr);
    long counter = 0; // guarded by the X11 mutex only
    raceFromOneStart([&](int t) {
        seen[t] = &x11protector::getX11Mutex();
        for (int k = 0; k < 1000; ++k) {
            osl::MutexGuard guard(x11protector::getX11Mutex());
            ++counter;
        }
    });
    for (int t = 0; t < kThreads; ++t)
        ASSERT_EQ(seen[t], seen[0]);
    EXPECT_EQ(counter, long{kThreads} * 1000);
}

} // namespace
