#include "hierarchy/bitmap/detail/colour_resolver.hpp"

#include "hierarchy/bitmap/detail/display_colour_cache.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/process/x11_mutex.hpp"

#include <X11/Xlib.h>

namespace com::dax::mirl::hierarchy::detail {

std::optional<Rgb16> ColourResolver::parseWithDisplay(void* display, const std::string& text) {
    auto* x = static_cast<Display*>(display);
    XColor colour{};
    colour.flags = DoRed | DoGreen | DoBlue;
    Status status;
    {
        osl::MutexGuard guard(x11protector::getX11Mutex());
        const Colormap colormap = DefaultColormap(x, DefaultScreen(x));
        status = XParseColor(x, colormap, text.c_str(), &colour);
    }
    if (!status)
        return std::nullopt;
    return Rgb16{colour.red, colour.green, colour.blue};
}

namespace {

// The forms the X library parses on the client side, without asking the server: "#" and
// "rgb:" (any case). Resolving them here gives XParseColor's own results for every
// well-formed text. For a malformed "rgb:" text such as «rgb:1/2» XParseColor reads past
// the end of the text and answers with whatever an earlier call left there; here such a
// text does not resolve.
bool isClientSideForm(std::string_view text) {
    if (!text.empty() && text[0] == '#')
        return true;
    return text.size() >= 4 && (text[0] | 0x20) == 'r' && (text[1] | 0x20) == 'g' &&
           (text[2] | 0x20) == 'b' && text[3] == ':';
}

} // namespace

std::optional<Rgb16> ColourResolver::resolveOnce(std::string_view text) {
    if (!display || isClientSideForm(text))
        return parseColourLocally(text);
    scratch.assign(text);
    if (const DisplayColourCache::Result known = DisplayColourCache::find(display, scratch))
        return *known;
    bool hooked = false;
    const bool hook = DisplayColourCache::needsCloseHook(display);
    XColor colour{};
    colour.flags = DoRed | DoGreen | DoBlue;
    Status status;
    {
        osl::MutexGuard guard(x11protector::getX11Mutex());
        auto* x = static_cast<Display*>(display);
        if (hook)
            hooked = DisplayColourCache::registerCloseHook(display);
        const Colormap colormap = DefaultColormap(x, DefaultScreen(x));
        status = XParseColor(x, colormap, scratch.c_str(), &colour);
    }
    if (hooked)
        DisplayColourCache::markHooked(display);
    std::optional<Rgb16> result;
    if (status)
        result = Rgb16{colour.red, colour.green, colour.blue};
    DisplayColourCache::remember(display, scratch, result);
    return result;
}

Bgr8 ColourResolver::resolve(std::string_view text) {
    std::optional<Rgb16> colour = resolveOnce(text);
    if (!colour) {
        if (const std::optional<std::string_view> cut = cutBeforeColourKey(text))
            colour = resolveOnce(*cut);
    }
    if (!colour)
        return Bgr8{};
    return Bgr8{static_cast<uint8_t>(colour->blue >> 8), static_cast<uint8_t>(colour->green >> 8),
                static_cast<uint8_t>(colour->red >> 8)};
}

} // namespace com::dax::mirl::hierarchy::detail
