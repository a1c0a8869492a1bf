// Resolves the colour value of a pixmap colour line to 8-bit blue, green and red.
//
// With a display, colour names and the other X forms go to XParseColor through
// parseDisplayColour, which asks the server each distinct text once per display
// connection; the "#" and "rgb:" forms, which the X library parses without the server,
// are resolved locally with the same results (and without its over-read on a malformed
// "rgb:" text). Without a display no X call is ever made and everything is resolved
// locally.
//
// A text that does not resolve is retried once, cut before the first later word that
// is a pixmap colour key ("m", "s", "g4", "g", "c"), so «red  g gray60  m black»
// resolves as «red». If that fails too, the colour is black.
#pragma once

#include "hierarchy/bitmap/detail/colour_key_cut.hpp"
#include "hierarchy/bitmap/detail/local_colour_parser.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

struct Bgr8 {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
};

// The 8-bit colour of a 16-bit one: the high byte of each component.
inline Bgr8 bgr8Of(const Rgb16& colour) {
    return Bgr8{static_cast<uint8_t>(colour.blue >> 8), static_cast<uint8_t>(colour.green >> 8),
                static_cast<uint8_t>(colour.red >> 8)};
}

class ColourResolver {
public:
    // `display` is an open Display* or null.
    explicit ColourResolver(void* display) : m_display(display) {}

    Bgr8 resolve(std::string_view text);

private:
    std::optional<Rgb16> resolveOnce(std::string_view text);

    void* m_display;
    std::string m_scratch;
};

} // namespace com::dax::mirl::hierarchy::detail
