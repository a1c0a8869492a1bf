#include "hierarchy/bitmap/detail/local_colour_parser.hpp"

#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/runtime/text/ascii_characters.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace com::dax::mirl::hierarchy::detail {

namespace {

struct NamedColour {
    const char* name;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr NamedColour kNamedColours[] = {
#include "hierarchy/bitmap/detail/colour_name_table.inc"
};

using runtime::text::lowerAscii;

// Compares the lower-cased `text` with a lower-case table name, bytewise.
int compareFolded(std::string_view text, const char* name) {
    size_t i = 0;
    for (; i < text.size() && name[i] != '\0'; ++i) {
        const auto a = static_cast<unsigned char>(lowerAscii(text[i]));
        const auto b = static_cast<unsigned char>(name[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < text.size())
        return 1;
    return name[i] == '\0' ? 0 : -1;
}

// The value of a hexadecimal digit, or -1: from the digit table of the icon numbers, as
// the digits of colours mix letters and numbers in no order a branch could follow.
inline int hexDigit(char c) {
    const uint8_t value = kDigitValues.of[static_cast<unsigned char>(c)];
    return value < 16 ? value : -1;
}

// The colour of `count` hex digits at `text`, count / 3 of them per component, placed in
// the high bits of 16: all digits go into one number of at most 48 bits, and a byte that
// is no digit (0xFF in the table) shows in the bits above the four of a digit. The count
// is fixed, so that the loop unrolls and the shifts are constants.
template <unsigned count> bool hexColourOf(const char* text, Rgb16& colour) {
    uint64_t value = 0;
    uint8_t seen = 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t digit = kDigitValues.of[static_cast<unsigned char>(text[i])];
        seen |= digit;
        value = (value << 4) | (digit & 0x0F);
    }
    if (seen >= 16)
        return false;
    constexpr unsigned bits = 4 * (count / 3);
    constexpr uint64_t mask = (uint64_t{1} << bits) - 1;
    constexpr unsigned up = 16 - bits;
    colour.red = static_cast<uint16_t>(((value >> (2 * bits)) & mask) << up);
    colour.green = static_cast<uint16_t>(((value >> bits) & mask) << up);
    colour.blue = static_cast<uint16_t>((value & mask) << up);
    return true;
}

} // namespace

bool readHexColour(std::string_view text, Rgb16& colour) {
    if (text.empty() || text[0] != '#')
        return false;
    const char* const digits = text.data() + 1;
    switch (text.size() - 1) {
    case 3:
        return hexColourOf<3>(digits, colour);
    case 6:
        return hexColourOf<6>(digits, colour);
    case 9:
        return hexColourOf<9>(digits, colour);
    case 12:
        return hexColourOf<12>(digits, colour);
    default:
        return false;
    }
}

std::optional<Rgb16> parseHexColour(std::string_view text) {
    Rgb16 colour;
    if (!readHexColour(text, colour))
        return std::nullopt;
    return colour;
}

std::optional<Rgb16> parseRgbColour(std::string_view text) {
    if (text.size() < 4 || lowerAscii(text[0]) != 'r' || lowerAscii(text[1]) != 'g' ||
        lowerAscii(text[2]) != 'b' || text[3] != ':')
        return std::nullopt;
    size_t pos = 4;
    uint16_t components[3] = {};
    for (int c = 0; c < 3; ++c) {
        uint32_t value = 0;
        size_t digits = 0;
        while (pos < text.size() && hexDigit(text[pos]) >= 0) {
            if (++digits > 4)
                return std::nullopt;
            value = value * 16 + static_cast<uint32_t>(hexDigit(text[pos]));
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        const uint32_t maximum = (1u << (4 * digits)) - 1;
        components[c] = static_cast<uint16_t>(value * 0xFFFFu / maximum);
        if (pos < text.size()) {
            if (text[pos] != '/')
                return std::nullopt;
            ++pos;
        } else if (c < 2) {
            return std::nullopt;
        }
    }
    return Rgb16{components[0], components[1], components[2]};
}

std::optional<Rgb16> lookUpColourName(std::string_view text) {
    const NamedColour* first = std::begin(kNamedColours);
    const NamedColour* last = std::end(kNamedColours);
    const NamedColour* found =
        std::lower_bound(first, last, text, [](const NamedColour& entry, std::string_view t) {
            return compareFolded(t, entry.name) > 0;
        });
    if (found == last || compareFolded(text, found->name) != 0)
        return std::nullopt;
    const auto widen = [](uint8_t v) { return static_cast<uint16_t>(v * 0x101); };
    return Rgb16{widen(found->red), widen(found->green), widen(found->blue)};
}

std::optional<Rgb16> parseColourLocally(std::string_view text) {
    if (!text.empty() && text[0] == '#')
        return parseHexColour(text);
    if (std::optional<Rgb16> rgb = parseRgbColour(text))
        return rgb;
    return lookUpColourName(text);
}

} // namespace com::dax::mirl::hierarchy::detail
