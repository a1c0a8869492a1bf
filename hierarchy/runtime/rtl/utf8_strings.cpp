// The UTF-8 forms of the 16-bit string. Both directions replace what cannot be converted
// by U+FFFD instead of failing, so that any message can be printed and any bytes read.
#include "hierarchy/runtime/rtl/oustring.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that starts at units[i], and how many units it takes (1 or 2). A
// surrogate without its partner is U+FFFD.
char32_t codePointAt(std::u16string_view units, size_t i, size_t& taken) {
    const char16_t unit = units[i];
    taken = 1;
    if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
        taken = 2;
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit))
        return kReplacement;
    return unit;
}

size_t utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

void appendUtf8(std::string& out, char32_t cp) {
    auto byte = [](char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    switch (utf8Length(cp)) {
    case 1:
        out += byte(cp);
        break;
    case 2:
        out += byte(0xC0 | (cp >> 6));
        out += byte(0x80 | (cp & 0x3F));
        break;
    case 3:
        out += byte(0xE0 | (cp >> 12));
        out += byte(0x80 | ((cp >> 6) & 0x3F));
        out += byte(0x80 | (cp & 0x3F));
        break;
    default:
        out += byte(0xF0 | (cp >> 18));
        out += byte(0x80 | ((cp >> 12) & 0x3F));
        out += byte(0x80 | ((cp >> 6) & 0x3F));
        out += byte(0x80 | (cp & 0x3F));
        break;
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

// What a lead byte begins: the number of continuation bytes it needs and the range the
// first of them must lie in. That range is narrower than 80-BF after E0 (no overlong
// three-byte form), ED (no surrogate), F0 (no overlong four-byte form) and F4 (nothing
// past U+10FFFF). A byte that begins nothing needs -1.
struct LeadByte {
    int continuations;
    unsigned char firstLow;
    unsigned char firstHigh;
    char32_t bits;
};

LeadByte leadByte(unsigned char b) {
    if (b < 0x80)
        return {0, 0, 0, b};
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF, char32_t(b & 0x1F)};
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : 0xBF;
        return {2, low, high, char32_t(b & 0x0F)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;
        return {3, low, high, char32_t(b & 0x07)};
    }
    return {-1, 0, 0, 0};
}

// Decodes the sequence at bytes[i]: its code point, or U+FFFD for a maximal ill-formed
// subpart; `taken` is the number of bytes it covers (at least 1).
char32_t decodeAt(std::string_view bytes, size_t i, size_t& taken) {
    const LeadByte lead = leadByte(static_cast<unsigned char>(bytes[i]));
    taken = 1;
    if (lead.continuations < 0)
        return kReplacement;
    char32_t cp = lead.bits;
    for (int k = 1; k <= lead.continuations; ++k) {
        if (i + taken >= bytes.size())
            return kReplacement;
        const auto next = static_cast<unsigned char>(bytes[i + taken]);
        const unsigned char low = k == 1 ? lead.firstLow : 0x80;
        const unsigned char high = k == 1 ? lead.firstHigh : 0xBF;
        if (next < low || next > high)
            return kReplacement;
        cp = (cp << 6) | (next & 0x3F);
        ++taken;
    }
    return cp;
}

} // namespace

namespace rtl {

template <> std::string StringT<char16_t>::toUtf8() const {
    const std::u16string_view units = view();
    // Measured first, so that the text is allocated once.
    size_t bytes = 0;
    for (size_t i = 0, taken = 0; i < units.size(); i += taken)
        bytes += utf8Length(codePointAt(units, i, taken));
    std::string out;
    out.reserve(bytes);
    for (size_t i = 0, taken = 0; i < units.size(); i += taken)
        appendUtf8(out, codePointAt(units, i, taken));
    return out;
}

template <> StringT<char16_t> StringT<char16_t>::fromUtf8(std::string_view text) {
    // Every code unit comes from at least one byte, so the text's size bounds the result.
    std::u16string units;
    units.reserve(static_cast<size_t>(checkedLength(text.size())));
    for (size_t i = 0, taken = 0; i < text.size(); i += taken)
        appendUtf16(units, decodeAt(text, i, taken));
    return StringT(units);
}

} // namespace rtl
