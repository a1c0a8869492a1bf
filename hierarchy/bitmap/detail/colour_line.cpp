#include "hierarchy/bitmap/detail/colour_line.hpp"

#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/runtime/text/ascii_characters.hpp"

#include <algorithm>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

namespace {

using runtime::text::isAsciiSpace;

// Whitespace as isAsciiSpace sees it, one load per byte: colour lines are scanned
// byte by byte, and the comparisons of isAsciiSpace cost more than the scan itself.
struct SpaceBytes {
    bool of[256];
    constexpr SpaceBytes() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = isAsciiSpace(static_cast<char>(c));
    }
};
constexpr SpaceBytes kSpaceBytes{};

inline bool isSpaceByte(char c) {
    return kSpaceBytes.of[static_cast<unsigned char>(c)];
}

// Where the colour value begins, and whether it is written with its words joined by one
// blank already.
struct ColourValuePlace {
    size_t start = 1;
    bool joined = false;
};

// Where the colour value begins: after the last c key word; without one, after the
// last g, then g4, then m key word, the order in which a colour display falls back;
// without any of them, after the line's first character. A key word is a word of its
// own, right after the pixel key or after whitespace, with whitespace after it. The
// words are read in one pass, which also notes the last run of whitespace that is not a
// single blank between two words: a value that begins with a word after it is joined
// already.
ColourValuePlace colourValuePlace(std::string_view content, size_t keyLength) {
    enum { KeyC, KeyG, KeyG4, KeyM, KeyWordCount };
    size_t after[KeyWordCount] = {0, 0, 0, 0};
    const char* const text = content.data();
    const size_t n = content.size();
    // The start of the last irregular run of whitespace; runs begin at keyLength or later,
    // so 0 stands for none as long as keyLength is at least 1.
    size_t lastIrregular = 0;
    size_t i = keyLength;
    while (i < n) {
        const size_t run = i;
        while (i < n && isSpaceByte(text[i]))
            ++i;
        if (i != run && (i == n || i - run != 1 || text[run] != ' '))
            lastIrregular = run;
        const size_t begin = i;
        while (i < n && !isSpaceByte(text[i]))
            ++i;
        // A key word needs whitespace after it: i < n.
        const size_t length = i - begin;
        if (i == n || length > 2)
            continue;
        const char first = text[begin];
        if (length == 1) {
            if (first == 'c')
                after[KeyC] = i + 1;
            else if (first == 'g')
                after[KeyG] = i + 1;
            else if (first == 'm')
                after[KeyM] = i + 1;
        } else if (first == 'g' && text[begin + 1] == '4') {
            after[KeyG4] = i + 1;
        }
    }
    ColourValuePlace place;
    for (const size_t start : after)
        if (start != 0) {
            place.start = start;
            break;
        }
    // The runs from keyLength on were all looked at; a value that begins earlier (the
    // line less its first character, with a longer key) is checked word by word.
    place.joined =
        place.start >= n || (place.start >= keyLength && keyLength >= 1 &&
                             !isSpaceByte(text[place.start]) && lastIrregular < place.start);
    return place;
}

// The words of `value` joined by one blank: `value` itself when it is written so
// already, else the joined text in `joined`.
std::string_view joinWords(std::string_view value, std::string& joined) {
    size_t i = 0;
    const size_t n = value.size();
    bool plain = n == 0 || (!isAsciiSpace(value[0]) && !isAsciiSpace(value[n - 1]));
    for (i = 0; plain && i < n; ++i)
        if (isAsciiSpace(value[i]) && (value[i] != ' ' || isAsciiSpace(value[i + 1])))
            plain = false;
    if (plain)
        return value;
    joined.clear();
    i = 0;
    for (;;) {
        while (i < n && isAsciiSpace(value[i]))
            ++i;
        if (i == n)
            return joined;
        const size_t begin = i;
        while (i < n && !isAsciiSpace(value[i]))
            ++i;
        if (!joined.empty())
            joined += ' ';
        joined.append(value.data() + begin, i - begin);
    }
}

// Whether `text` begins with "none" in any case.
bool beginsWithNone(std::string_view text) {
    return text.size() >= 4 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'o' &&
           (text[2] | 0x20) == 'n' && (text[3] | 0x20) == 'e';
}

// The 6 hex digits at `digits` as red << 16 | green << 8 | blue, into `packed`: a pair of
// digits a component, every digit checked by the one test of all their table values
// together.
inline bool sixHexDigitsPacked(const char* digits, uint32_t& packed) {
    const auto& valueOf = kDigitValues.of;
    uint32_t seen = 0;
    const auto pairAt = [&](int at) {
        const uint32_t high = valueOf[static_cast<unsigned char>(digits[at])];
        const uint32_t low = valueOf[static_cast<unsigned char>(digits[at + 1])];
        seen |= high | low;
        return (high << 4) | low;
    };
    const uint32_t red = pairAt(0);
    const uint32_t green = pairAt(2);
    const uint32_t blue = pairAt(4);
    if (seen >= 16)
        return false;
    packed = (red << 16) | (green << 8) | blue;
    return true;
}

// readHexColour for "#" and the 6 digits at `digits`, the form nearly every colour line
// has.
inline bool sixHexDigits(const char* digits, Rgb16& colour) {
    uint32_t packed;
    if (!sixHexDigitsPacked(digits, packed))
        return false;
    colour.red = static_cast<uint16_t>((packed >> 16) << 8);
    colour.green = static_cast<uint16_t>(((packed >> 8) & 0xFFu) << 8);
    colour.blue = static_cast<uint16_t>((packed & 0xFFu) << 8);
    return true;
}

} // namespace

ColourLine parseColourLine(std::string_view content, int32_t charsPerPixel, std::string& joined) {
    ColourLine line;
    const size_t keyLength = static_cast<size_t>(charsPerPixel);
    if (content.size() >= keyLength) {
        line.hasKey = true;
        line.key = content.substr(0, keyLength);
    }
    const ColourValuePlace place = colourValuePlace(content, std::min(keyLength, content.size()));
    const std::string_view value =
        place.start < content.size() ? content.substr(place.start) : std::string_view{};
    line.colourText = place.joined ? value : joinWords(value, joined);
    line.transparent = beginsWithNone(line.colourText);
    return line;
}

bool hexColourOfPlainLine(std::string_view content, int32_t charsPerPixel, Rgb16& colour) {
    const size_t n = content.size();
    size_t i = static_cast<size_t>(charsPerPixel);
    while (i < n && isSpaceByte(content[i]))
        ++i;
    // The digits hold no whitespace, so no later key word can follow the c.
    if (i + 3 > n || content[i] != 'c' || !isSpaceByte(content[i + 1]) || content[i + 2] != '#')
        return false;
    if (n - i == 2 + 7)
        return sixHexDigits(content.data() + i + 3, colour);
    return readHexColour(content.substr(i + 2), colour);
}

uint32_t hexColourOfUsualLine(const char* content, int32_t charsPerPixel) {
    const char* const after = content + charsPerPixel;
    // Nearly every line has blanks around its c, which one 4-byte comparison finds.
    const bool usualWords =
        std::memcmp(after, " c #", 4) == 0 ||
        (isSpaceByte(after[0]) && after[1] == 'c' && isSpaceByte(after[2]) && after[3] == '#');
    uint32_t redGreenBlue;
    return usualWords && sixHexDigitsPacked(after + 4, redGreenBlue) ? redGreenBlue
                                                                     : kNoUsualColour;
}

} // namespace com::dax::mirl::hierarchy::detail
