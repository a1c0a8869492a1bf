// The display colour cache leaves a close notice on each display it asks. Displays may
// outlive the library: unloaded while they are open, or finalised at process exit before
// they are closed. Closing them afterwards must not call into the library. The test does
// not link the library; it reaches it through a module that it loads.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

// After the test framework: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

using DecodeFunction = int (*)(void*, const char*);

const std::string pixmap = std::string(TEST_DATA_DIR) + "/icons/named.xpm";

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
    void* module = dlopen(COLOUR_CACHE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    if (!module)
        return nullptr;
    auto decode = reinterpret_cast<DecodeFunction>(dlsym(module, "decodedImageLength"));
    EXPECT_NE(decode, nullptr);
    if (decode) {
        EXPECT_GT(decode(display, pixmap.c_str()), 60) << "the pixmap decodes";
    }
    return module;
}

// Closes its display at process exit, after the library's finalisation: it is made before
// the library's first colour lookup, so its destructor runs after the library's.
struct DisplayClosedAtExit {
    Display* display = nullptr;
    ~DisplayClosedAtExit() {
        if (display)
            XCloseDisplay(display);
    }
} closedAtExit;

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

TEST(ColourCacheLifetime, ADisplayClosedAtExitAfterTheLibraryIsFinalised) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display";
    // Never unloaded: the library is finalised at exit, then the display is closed.
    ASSERT_NE(decodeThroughModule(display), nullptr);
    closedAtExit.display = display;
}
