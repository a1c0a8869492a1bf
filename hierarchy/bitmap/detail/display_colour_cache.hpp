// Results of XParseColor against a display's default colormap, remembered per display
// connection and text (the default colormap of a connection never changes).
//
// Resolving a colour name costs one round trip to the X server, and icons of one
// application use the same few names over and over, so each distinct text is asked once
// per display. The entries of a display are dropped when that display is closed (a close
// hook registered through the display's extension list), so a new connection that
// happens to reuse the address never sees them.
//
// The cache's own mutex is a leaf lock, never held while the X11 mutex is taken and
// never taken inside this library's X11 brackets; the close hook runs inside
// XCloseDisplay and takes only that mutex.
#pragma once

#include "hierarchy/bitmap/detail/local_colour_parser.hpp"

#include <optional>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

class DisplayColourCache {
public:
    // What is remembered for a text: nothing when it was never asked, otherwise the
    // result of XParseColor (itself empty when the text does not resolve).
    using Result = std::optional<std::optional<Rgb16>>;

    static Result find(void* display, const std::string& text);
    static void remember(void* display, const std::string& text,
                         const std::optional<Rgb16>& colour);
    // True when the close hook still has to be registered for `display`.
    static bool needsCloseHook(void* display);
    // X calls: make them with the X11 mutex held. True when the hook is in place; the
    // caller then reports it with markHooked after its X11 bracket.
    static bool registerCloseHook(void* display);
    static void markHooked(void* display);
};

} // namespace com::dax::mirl::hierarchy::detail
