// Number reading for icon texts. Sizes are read as a run of decimal numbers the way a
// "%ld" conversion reads them, but with checked arithmetic: a number outside the range
// of a 64-bit signed value is reported instead of giving an undefined result.
#pragma once

#include "hierarchy/runtime/text/ascii_characters.hpp"

#include <cstdint>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

using runtime::text::isAsciiSpace;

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

// The value of each byte as a digit of base 16 at most; 0xFF for bytes that are none.
struct DigitValues {
    uint8_t of[256];
    constexpr DigitValues() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = c >= '0' && c <= '9'   ? static_cast<uint8_t>(c - '0')
                    : c >= 'a' && c <= 'f' ? static_cast<uint8_t>(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? static_cast<uint8_t>(c - 'A' + 10)
                                           : uint8_t{0xFF};
    }
};
inline constexpr DigitValues kDigitValues{};

// readBitmapValue on the text from `at` to `end`, which moves `at` past the number read
// (and leaves it where it was when none is read). Inline, as the bitmap reader calls it
// for every value of a file.
inline BitmapValue readBitmapValueAt(const char*& at, const char* end) {
    BitmapValue result;
    const char* p = at;
    while (p < end && isAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p < '0' || *p > '9')
        return result;
    unsigned base = 10;
    if (*p == '0') {
        base = 8;
        ++p;
        if (p < end && (*p == 'x' || *p == 'X')) {
            base = 16;
            ++p;
        }
    }
    // Arithmetic modulo 2^32 keeps the low sixteen bits exact however long the number is.
    uint32_t value = 0;
    for (; p < end; ++p) {
        const unsigned digit = kDigitValues.of[static_cast<unsigned char>(*p)];
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = ~value + 1;
    result.read = true;
    result.value = static_cast<uint16_t>(value & 0xFFFF);
    at = p;
    return result;
}

} // namespace com::dax::mirl::hierarchy::detail
