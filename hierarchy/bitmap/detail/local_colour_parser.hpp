// Resolves an X colour text without a display, with the results that
// XParseColor gives on an X server: the "#" hex forms, the "rgb:" form and the colour
// names the server knows (those of the X colour database, the web colour keywords such as
// «crimson», and the server's «web ...» and «x11 ...» variants). Every other form is
// reported as unresolved.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

struct Rgb16 {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    friend bool operator==(const Rgb16& a, const Rgb16& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

// "#" followed by 3, 6, 9 or 12 hex digits: 1 to 4 digits per component, placed in the
// most significant bits of the 16-bit value.
std::optional<Rgb16> parseHexColour(std::string_view text);
// parseHexColour into `colour`, which is written only when the text resolves: for the
// callers of every colour line, where an optional built on the stack and read back whole
// would stall the load that reads it.
bool readHexColour(std::string_view text, Rgb16& colour);

// "rgb:r/g/b" (prefix in any case) with 1 to 4 hex digits per component, scaled to 16
// bits; after the blue component the text ends or goes on with '/'.
std::optional<Rgb16> parseRgbColour(std::string_view text);

// A colour name, matched as the server matches it: without regard to case, against each
// spelling the server knows, blanks included (so «cadet blue» and «CadetBlue», but not
// «cadet  blue» or « cadet blue»).
std::optional<Rgb16> lookUpColourName(std::string_view text);

// The three above, in that order of form.
std::optional<Rgb16> parseColourLocally(std::string_view text);

} // namespace com::dax::mirl::hierarchy::detail
