// The colour lines of an X pixmap: the key a line defines and the text of its colour
// value, as views into the line wherever the value is written with its words joined by
// one blank already.
#pragma once

#include "hierarchy/bitmap/detail/local_colour_parser.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

// What a colour line defines.
struct ColourLine {
    bool hasKey = false;  // false when the line is shorter than the key
    std::string_view key; // the first charsPerPixel characters
    // The words after the last c key word (a "c" right after the key or after
    // whitespace, and whitespace after it), joined by one blank; without one after the
    // g, g4 or m key word, in that order; without any, the words of the line less its
    // first character.
    std::string_view colourText;
    bool transparent = false; // the value begins with "none", in any case
};
// `joined` holds the value when its words have to be joined anew; colourText may view it.
ColourLine parseColourLine(std::string_view content, int32_t charsPerPixel, std::string& joined);

// The colour of a line of the shape most files write: the key, whitespace or none, the c
// key word, one whitespace character, and a hex colour ("#" and 3, 6, 9 or 12 hex digits)
// that ends the line. It is what parseColourLine and parseColourLocally give for the line,
// found without them, into `colour`; false, and `colour` untouched, for a line of any
// other shape (which may still resolve).
bool hexColourOfPlainLine(std::string_view content, int32_t charsPerPixel, Rgb16& colour);

// The bytes of the content nearly every colour line has, after its key: one whitespace
// character, "c", one whitespace character, "#" and 6 hex digits, which end the content.
constexpr size_t kUsualHexColourBytes = 10;

// What hexColourOfUsualLine gives for a content that does not have the usual shape: no
// colour of 24 bits has this value.
constexpr uint32_t kNoUsualColour = ~uint32_t{0};

// hexColourOfPlainLine for a content of charsPerPixel + usualHexColourBytes bytes at
// `content`, when it has the usual shape: the colour's components of 8 bits (the high
// bytes of hexColourOfPlainLine's) as red << 16 | green << 8 | blue; kNoUsualColour
// otherwise. Returned as a value, so that callers keep it in a register.
uint32_t hexColourOfUsualLine(const char* content, int32_t charsPerPixel);

} // namespace com::dax::mirl::hierarchy::detail
