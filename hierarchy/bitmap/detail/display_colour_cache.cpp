#include "hierarchy/bitmap/detail/display_colour_cache.hpp"

#include <mutex>
#include <unordered_map>

// XESetCloseDisplay lives in the library's internal header, which also defines min and
// max as macros; it comes after the standard headers and its macros are dropped.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace com::dax::mirl::hierarchy::detail {

namespace {

// A display holds at most this many texts; past it the display's entries start afresh,
// so a file of endless distinct names cannot grow the cache without bound.
constexpr size_t kEntriesPerDisplay = 4096;

struct DisplayEntries {
    bool hooked = false;
    std::unordered_map<std::string, std::optional<Rgb16>> byText;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<void*, DisplayEntries> displays;
};

// Never destroyed: close hooks may run during process exit after static destructors.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

int forgetDisplay(Display* display, XExtCodes*) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.displays.erase(display);
    return 0;
}

} // namespace

DisplayColourCache::Result DisplayColourCache::find(void* display, const std::string& text) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto d = c.displays.find(display);
    if (d == c.displays.end() || !d->second.hooked)
        return std::nullopt;
    auto e = d->second.byText.find(text);
    if (e == d->second.byText.end())
        return std::nullopt;
    return e->second;
}

void DisplayColourCache::remember(void* display, const std::string& text,
                                  const std::optional<Rgb16>& colour) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto d = c.displays.find(display);
    if (d == c.displays.end() || !d->second.hooked)
        return; // only displays whose closing we hear about are remembered
    if (d->second.byText.size() >= kEntriesPerDisplay)
        d->second.byText.clear();
    d->second.byText.emplace(text, colour);
}

bool DisplayColourCache::needsCloseHook(void* display) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto d = c.displays.find(display);
    return d == c.displays.end() || !d->second.hooked;
}

bool DisplayColourCache::registerCloseHook(void* display) {
    auto* x = static_cast<Display*>(display);
    XExtCodes* codes = XAddExtension(x);
    if (codes == nullptr)
        return false; // without a hook nothing is remembered for this display
    XESetCloseDisplay(x, codes->extension, forgetDisplay);
    return true;
}

void DisplayColourCache::markHooked(void* display) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.displays[display].hooked = true;
}

} // namespace com::dax::mirl::hierarchy::detail
