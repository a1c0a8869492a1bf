// A second, independent reading of UTF-8 for the tests of rtl::OUString::fromUtf8 and
// toUtf8: instead of a table of lead bytes it decides, for each prefix of a sequence,
// whether some code point's encoding begins with it, by the range of code points the
// prefix still allows. The longest such prefix is the maximal subpart that one U+FFFD
// replaces when it is not a whole sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utf8_reference {

// The sequence length announced by a lead byte by its leading one bits; 0 when the byte
// cannot lead (a continuation byte, or five and more ones).
inline int announcedLength(unsigned char lead) {
    int ones = 0;
    while (ones < 8 && (lead & (0x80 >> ones)) != 0)
        ++ones;
    if (ones == 0)
        return 1;
    return ones >= 2 && ones <= 4 ? ones : 0;
}

// The code point of a sequence of `length` bytes whose first bytes are `prefix` and the
// rest all `filler` continuation bytes.
inline uint32_t filledCodePoint(std::string_view prefix, int length, unsigned char filler) {
    const unsigned char leadMask = length == 1 ? 0x7F : static_cast<unsigned char>(0x7F >> length);
    uint32_t cp = static_cast<unsigned char>(prefix[0]) & leadMask;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = k < static_cast<int>(prefix.size())
                                    ? static_cast<unsigned char>(prefix[static_cast<size_t>(k)])
                                    : filler;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// Whether some scalar value encoded in `length` bytes lies in [low, high].
inline bool allowsScalar(int length, uint32_t low, uint32_t high) {
    static const uint32_t first[] = {0, 0, 0x80, 0x800, 0x10000};
    static const uint32_t last[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
    low = low > first[length] ? low : first[length];
    high = high < last[length] ? high : last[length];
    if (low > high)
        return false;
    // Only the surrogates are missing from the range; they fill 0xD800-0xDFFF.
    return !(low >= 0xD800 && high <= 0xDFFF);
}

// The code points of `bytes`, each maximal ill-formed subpart as U+FFFD.
inline std::vector<uint32_t> decode(std::string_view bytes) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < bytes.size()) {
        const int length = announcedLength(static_cast<unsigned char>(bytes[i]));
        size_t valid = 0; // the longest prefix that some encoding begins with
        for (int taken = 1; length > 0 && taken <= length && i + taken <= bytes.size(); ++taken) {
            const std::string_view prefix = bytes.substr(i, static_cast<size_t>(taken));
            if (taken > 1 && (static_cast<unsigned char>(prefix.back()) & 0xC0) != 0x80)
                break;
            if (!allowsScalar(length, filledCodePoint(prefix, length, 0x80),
                              filledCodePoint(prefix, length, 0xBF)))
                break;
            valid = static_cast<size_t>(taken);
        }
        if (length > 0 && valid == static_cast<size_t>(length)) {
            out.push_back(filledCodePoint(bytes.substr(i, valid), length, 0x80));
            i += valid;
        } else {
            out.push_back(0xFFFD);
            i += valid > 0 ? valid : 1;
        }
    }
    return out;
}

// The UTF-8 bytes of scalar values.
inline std::string encode(const std::vector<uint32_t>& codePoints) {
    std::string out;
    for (uint32_t cp : codePoints) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// What fromUtf8 followed by toUtf8 must give for `bytes`.
inline std::string normalized(std::string_view bytes) {
    return encode(decode(bytes));
}

} // namespace utf8_reference
