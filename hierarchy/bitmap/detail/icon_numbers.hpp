// Number reading for icon texts. Sizes are read as a run of decimal numbers the way a
// "%ld" conversion reads them, but with checked arithmetic: a number outside the range
// of a 64-bit signed value is reported instead of giving an undefined result.
#pragma once

#include "hierarchy/runtime/detail/ascii_characters.hpp"

#include <cstdint>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

using runtime::detail::isAsciiSpace;

struct NumberRun {
    int count = 0;           // numbers read before the first one that could not be read
    bool outOfRange = false; // one of the numbers read does not fit 64 bits
    int64_t values[4] = {};
};

// Reads up to `wanted` (at most 4) numbers from `text`: each may follow whitespace and
// carry a sign, and the run stops at the first place where no digit follows.
NumberRun readDecimalNumbers(std::string_view text, int wanted);

// One "%ld" value; nothing when no number can be read. An out-of-range number sets
// `outOfRange` and counts as read.
struct DecimalNumber {
    bool read = false;
    bool outOfRange = false;
    int64_t value = 0;
};
DecimalNumber readDecimalNumber(std::string_view text);

// One X bitmap data value as "%i" reads it (decimal, octal after a leading 0, hex after
// 0x), reduced to its low sixteen bits (a 16-bit word of the older bitmap form; a byte
// takes the low eight of them); the low bits are exact for any length of number.
// Nothing when the text holds no number at its start (after whitespace).
struct BitmapValue {
    bool read = false;
    uint16_t value = 0;
};
BitmapValue readBitmapValue(std::string_view text);

} // namespace com::dax::mirl::hierarchy::detail
