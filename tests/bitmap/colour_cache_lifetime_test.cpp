// The display colour cache leaves a close notice on each display it asks, and displays may
// outlive the library: closing a display after the library is unloaded must not call
// into it. The test does not link the library; it reaches it through a module that it
// loads and unloads.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define HIERARCHY_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HIERARCHY_LEAK_CHECKED 1
#endif
#endif
#ifdef HIERARCHY_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

// After the test framework: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

using DecodeFunction = int (*)(void*, const char*);

const std::string kPixmap = std::string(TEST_DATA_DIR) + "/icons/named.xpm";

bool libraryMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libhierarchy.so") != std::string::npos)
            return true;
    }
    return false;
}

// Loads the module, decodes the pixmap with named colours on `display`, and returns the
// module's handle.
void* decodeThroughModule(Display* display) {
#ifdef HIERARCHY_LEAK_CHECKED
    // The runtime keeps its type registrations for the life of the process; once the
    // library is unloaded nothing points at them, and the leak checker would report them.
    __lsan::ScopedDisabler registrationsOfTheUnloadedLibrary;
#endif
    void* module = dlopen(COLOUR_CACHE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    if (!module)
        return nullptr;
    auto decode = reinterpret_cast<DecodeFunction>(dlsym(module, "decodedImageLength"));
    EXPECT_NE(decode, nullptr);
    if (decode) {
        EXPECT_GT(decode(display, kPixmap.c_str()), 60) << "the pixmap decodes";
    }
    return module;
}

} // namespace

TEST(ColourCacheLifetime, DisplaysClosedAfterTheLibraryIsUnloaded) {
    if (libraryMapped())
        GTEST_SKIP() << "the library is loaded already and would stay";
    Display* first = XOpenDisplay(nullptr);
    if (!first)
        GTEST_SKIP() << "no X display";
    // Open before the first is closed, so that the server does not reset in between.
    Display* second = XOpenDisplay(nullptr);
    ASSERT_NE(second, nullptr);

    void* module = decodeThroughModule(first);
    ASSERT_NE(module, nullptr);
    dlclose(module);
    if (libraryMapped())
        GTEST_SKIP() << "the library stays loaded after dlclose here";
    XCloseDisplay(first); // calls nothing of the unloaded library

    // Loaded again: a fresh cache, whose notice runs while the library is there.
    module = decodeThroughModule(second);
    ASSERT_NE(module, nullptr);
    XCloseDisplay(second);
    dlclose(module);
}
