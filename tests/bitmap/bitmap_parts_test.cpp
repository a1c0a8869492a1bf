// Internal parts of the decoder on their own: checked number reading, the local colour
// forms, the cut of a colour value before a later key word, the comment tracker, the
// content of a quoted line, and the colour value of a colour line.
#include "hierarchy/bitmap/detail/colour_key_cut.hpp"
#include "hierarchy/bitmap/detail/colour_line.hpp"
#include "hierarchy/bitmap/detail/comment_tracker.hpp"
#include "hierarchy/bitmap/detail/dib_block_writer.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/bitmap/detail/line_text.hpp"
#include "hierarchy/bitmap/detail/local_colour_parser.hpp"
#include "hierarchy/bitmap/detail/pixmap_line_content.hpp"
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace com::dax::mirl::hierarchy::detail;

TEST(IconNumbers, DecimalRunsAsALongConversionReadsThem) {
    struct Case {
        const char* text;
        int count;
        bool outOfRange;
        int64_t first;
    };
    const Case cases[] = {
        {"16 16 2 1", 4, false, 16},
        {" +16 -3 x", 2, false, 16},
        {"1\v2\f3\r4", 4, false, 1},
        {"1 2 3", 3, false, 1},
        {"- 1", 0, false, 0},
        {"", 0, false, 0},
        {"9223372036854775807 1 1 1", 4, false, INT64_MAX},
        {"-9223372036854775808 1 1 1", 4, false, INT64_MIN},
        {"9223372036854775808 1 1 1", 4, true, 0},
        {"99999999999999999999999 1", 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NumberRun run = readDecimalNumbers(c.text, 4);
        EXPECT_EQ(run.count, c.count);
        EXPECT_EQ(run.outOfRange, c.outOfRange);
        if (c.count > 0 && !c.outOfRange) {
            EXPECT_EQ(run.values[0], c.first);
        }
    }
}

TEST(IconNumbers, BitmapValuesAsAnIntegerConversionReadsThem) {
    struct Case {
        const char* text;
        bool read;
        uint16_t value;
    };
    const Case cases[] = {
        {"0x1F}", true, 0x1F},
        {" \t0X1f", true, 0x1F},
        {"017", true, 15},
        {"08", true, 0},
        {"255", true, 255},
        {"256", true, 256},
        {"-1", true, 0xFFFF},
        {"0x", true, 0},
        {"+7;", true, 7},
        {"x1", false, 0},
        {"+", false, 0},
        {"- 1", false, 0},
        // The low sixteen bits, a word of the older bitmap form.
        {"0xffe0,", true, 0xFFE0},
        {"65536", true, 0},
        {"-2", true, 0xFFFE},
        {"0x123456789abcdef01", true, 0xEF01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BitmapValue v = readBitmapValue(c.text);
        EXPECT_EQ(v.read, c.read);
        EXPECT_EQ(v.value, c.value);
    }
}

TEST(LocalColours, HexAndRgbForms) {
    struct Case {
        const char* text;
        bool resolves;
        Rgb16 colour;
    };
    const Case cases[] = {
        {"#f00", true, {0xF000, 0, 0}},
        {"#aBc", true, {0xA000, 0xB000, 0xC000}},
        {"#ff0000", true, {0xFF00, 0, 0}},
        {"#fff000000", true, {0xFFF0, 0, 0}},
        {"#ffff00008000", true, {0xFFFF, 0, 0x8000}},
        {"#0123456789AB", true, {0x0123, 0x4567, 0x89AB}},
        {"#ffff0000800g", false, {}},
        {"#fff 000", false, {}},
        {"#12", false, {}},
        {"#ff0000 ", false, {}},
        {"#ggg", false, {}},
        {"rgb:f/0/0", true, {0xFFFF, 0, 0}},
        {"rgb:ff/80/0", true, {0xFFFF, 0x8080, 0}},
        {"rgb:fff/800/0", true, {0xFFFF, 0x8007, 0}},
        {"RGB:1/2/3/trailing", true, {0x1111, 0x2222, 0x3333}},
        {"rgb:1/2", false, {}},
        {"rgb:1/2/3x", false, {}},
        {"rgb:12345/0/0", false, {}},
        {"cadet blue", true, {0x5F5F, 0x9E9E, 0xA0A0}},
        {"CadetBlue", true, {0x5F5F, 0x9E9E, 0xA0A0}},
        {"Cadet   Blue", false, {}},
        {" cadet blue", false, {}},
        {"red ", false, {}},
        {"rgbi:1/0/0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Rgb16> got = parseColourLocally(c.text);
        ASSERT_EQ(got.has_value(), c.resolves);
        if (got) {
            EXPECT_TRUE(*got == c.colour);
        }
    }
}

TEST(LocalColours, CutBeforeALaterKeyWord) {
    EXPECT_EQ(cutBeforeColourKey("red\t\tg gray60\tm black"), std::string_view("red"));
    EXPECT_EQ(cutBeforeColourKey("dark slate gray s bg"), std::string_view("dark slate gray"));
    EXPECT_EQ(cutBeforeColourKey("#FF0000 g4 #000"), std::string_view("#FF0000"));
    EXPECT_EQ(cutBeforeColourKey("s bg"), std::nullopt) << "the first word is never cut off";
    EXPECT_EQ(cutBeforeColourKey("red sky"), std::nullopt);
    EXPECT_EQ(cutBeforeColourKey(""), std::nullopt);
    EXPECT_EQ(icon_test::colourOfValue("nosuchcolour").red, 0);
    EXPECT_EQ(icon_test::colourOfValue("red m black").red, 0xFF);
}

TEST(DibBlocks, LengthsAndLimits) {
    EXPECT_EQ(dibBlockLength(DibKind::BitmapOneBit, 32, 1), 68);
    EXPECT_EQ(dibBlockLength(DibKind::BitmapOneBit, 33, 1), 72);
    EXPECT_EQ(dibBlockLength(DibKind::PixmapImage, 1, 1), 64);
    EXPECT_EQ(dibBlockLength(DibKind::PixmapImage, 5, 1), 76);
    EXPECT_EQ(dibBlockLength(DibKind::BitmapOneBit, 0, 5), std::nullopt);
    EXPECT_EQ(dibBlockLength(DibKind::BitmapOneBit, 5, -1), std::nullopt);
    EXPECT_EQ(dibBlockLength(DibKind::PixmapImage, INT64_MAX, INT64_MAX), std::nullopt);
    EXPECT_EQ(dibBlockLength(DibKind::PixmapMask, 1, 536870895), 64 + 4 * 536870895);
    EXPECT_EQ(dibBlockLength(DibKind::PixmapMask, 1, 536870896), std::nullopt);
}

namespace {

// The comment rules walked one byte at a time: the tracker's result must be this.
struct CommentModel {
    bool open = false;
    std::string strip(const std::string& text) {
        std::string kept;
        bool inString = false;
        for (size_t i = 0; i < text.size();) {
            if (open) {
                if (text.compare(i, 2, "*/") == 0) {
                    open = false;
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            if (text[i] == '"')
                inString = !inString;
            if (!inString && text.compare(i, 2, "/*") == 0) {
                open = true;
                i += 2;
                continue;
            }
            kept += text[i++];
        }
        return kept;
    }
};

} // namespace

// Lines dense in slashes, stars and quotes, as pixel rows of keys drawn from the whole
// printable range are, followed across lines.
TEST(CommentTracker, StripsExactlyWhatTheByteByByteRulesStrip) {
    std::mt19937 rng(20261221);
    const std::string alphabet = "/*\"a ";
    for (int file = 0; file < 2000; ++file) {
        CommentTracker tracker;
        CommentModel model;
        for (int lineNumber = 0; lineNumber < 6; ++lineNumber) {
            std::string line;
            const size_t length = rng() % 24;
            for (size_t i = 0; i < length; ++i)
                line += alphabet[rng() % alphabet.size()];
            SCOPED_TRACE("file " + std::to_string(file) + " line «" + line + "»");
            const std::string expected = model.strip(line);
            ASSERT_EQ(std::string(tracker.strip(line)), expected);
            ASSERT_EQ(tracker.isOpen(), model.open);
        }
    }
}

namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The words of `content` from `from` on, each as its first and one-past-last index.
std::vector<std::pair<size_t, size_t>> wordsFrom(const std::string& content, size_t from) {
    std::vector<std::pair<size_t, size_t>> words;
    for (size_t i = from; i < content.size();) {
        if (isBlank(content[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < content.size() && !isBlank(content[end]))
            ++end;
        words.emplace_back(i, end);
        i = end;
    }
    return words;
}

// The colour value of a line by its words: after the last c key word (else the last g,
// g4 or m one, in that order), else the line less its first character; a key word is a
// whole word from the key on with whitespace after it. The words joined by one blank.
std::string modelColourText(const std::string& content, size_t keyLength) {
    const char* const keyWords[] = {"c", "g", "g4", "m"};
    size_t after[4] = {};
    for (const auto& [i, end] : wordsFrom(content, std::min(keyLength, content.size())))
        for (size_t k = 0; k < 4; ++k)
            if (end < content.size() && content.compare(i, end - i, keyWords[k]) == 0)
                after[k] = end + 1;
    size_t from = 1;
    for (const size_t start : after)
        if (start != 0) {
            from = start;
            break;
        }
    std::string joined;
    for (const auto& [i, end] : wordsFrom(content, from)) {
        if (!joined.empty())
            joined += ' ';
        joined.append(content, i, end - i);
    }
    return joined;
}

} // namespace

// Lines made of key words, values and runs of every kind of whitespace, with keys of one
// to three characters that may hold blanks and key letters themselves.
TEST(ColourLines, ValueAsTheWordRulesTakeIt) {
    std::mt19937 rng(20261222);
    const std::vector<std::string> pieces = {"c",  "g", "g4", "m",  "s",  "#f0a", "none", "red",
                                             "c4", " ", " ",  "  ", "\t", "\v",   "x"};
    std::string joined;
    for (int n = 0; n < 20000; ++n) {
        const int32_t charsPerPixel = 1 + static_cast<int32_t>(rng() % 3);
        std::string content;
        const size_t count = rng() % 9;
        for (size_t i = 0; i < count; ++i)
            content += pieces[rng() % pieces.size()];
        if (content.empty())
            continue;
        SCOPED_TRACE("«" + content + "» with keys of " + std::to_string(charsPerPixel));
        const ColourLine line = parseColourLine(content, charsPerPixel, joined);
        const std::string expected = modelColourText(content, size_t(charsPerPixel));
        ASSERT_EQ(std::string(line.colourText), expected);
        ASSERT_EQ(line.hasKey, content.size() >= size_t(charsPerPixel));
        if (line.hasKey) {
            ASSERT_EQ(line.key, std::string_view(content).substr(0, size_t(charsPerPixel)));
        }
        ASSERT_EQ(line.transparent, expected.compare(0, 4, "none") == 0);
    }
}

// The colour of a line of the common shape, found at once, is the one the general parse
// gives; lines near that shape (other whitespace, no digits, bad digits, more words) are
// left to the general parse or agree with it.
TEST(ColourLines, HexLinesAtOnceAsTheGeneralParse) {
    std::string joined;
    Rgb16 colour;
    ASSERT_TRUE(hexColourOfPlainLine("a c #ff0000", 1, colour));
    EXPECT_TRUE(colour == (Rgb16{0xFF00, 0, 0}));
    ASSERT_TRUE(hexColourOfPlainLine("ab\t\tc\t#FFFF00008000", 2, colour));
    EXPECT_TRUE(colour == (Rgb16{0xFFFF, 0, 0x8000}));
    ASSERT_TRUE(hexColourOfPlainLine("ac #abc", 1, colour))
        << "a c right after the key is a key word";
    EXPECT_FALSE(hexColourOfPlainLine("a c  #ff0000", 1, colour));
    EXPECT_FALSE(hexColourOfPlainLine("a c #ff0000 ", 1, colour));
    EXPECT_FALSE(hexColourOfPlainLine("a c #ff0000 c red", 1, colour));
    EXPECT_FALSE(hexColourOfPlainLine("a s c #ff0000", 1, colour));
    std::mt19937 rng(20261223);
    const std::string keys = "ac #";
    const std::vector<std::string> runs = {"", " ", "\t", "  ", "\v"};
    const std::string tail = "0f9aAG #c";
    for (int n = 0; n < 20000; ++n) {
        const int32_t charsPerPixel = 1 + static_cast<int32_t>(rng() % 2);
        std::string content;
        for (int32_t i = 0; i < charsPerPixel; ++i)
            content += keys[rng() % keys.size()];
        content += runs[rng() % runs.size()] + "c" + runs[rng() % runs.size()] + "#";
        const size_t digits = rng() % 14;
        for (size_t i = 0; i < digits; ++i)
            content += tail[rng() % 4 == 0 ? rng() % tail.size() : rng() % 3];
        SCOPED_TRACE("«" + content + "» with keys of " + std::to_string(charsPerPixel));
        Rgb16 atOnce;
        if (!hexColourOfPlainLine(content, charsPerPixel, atOnce))
            continue;
        const ColourLine line = parseColourLine(content, charsPerPixel, joined);
        ASSERT_TRUE(line.hasKey);
        ASSERT_FALSE(line.transparent);
        const std::optional<Rgb16> general = parseColourLocally(line.colourText);
        ASSERT_TRUE(general.has_value());
        ASSERT_TRUE(*general == atOnce);
    }
}

// Lines of quotes, slashes, stars, NUL bytes and letters, of every length around the
// steps of the search (8, 16 and 64 bytes): a line taken at once has the content the general way
// gives, and the general way opens no comment on it.
TEST(PixmapLineContent, AtOnceAsTheGeneralWay) {
    std::mt19937 rng(20261224);
    const std::string alphabet = std::string("\"/*a ,") + '\0';
    int takenAtOnce = 0;
    for (int n = 0; n < 40000; ++n) {
        std::string line;
        const size_t length = rng() % 80;
        for (size_t i = 0; i < length; ++i)
            line += rng() % (length / 8 + 3) == 0 ? alphabet[rng() % alphabet.size()] : 'k';
        std::string_view content;
        if (!quotedContentAtOnce(line, content))
            continue;
        ++takenAtOnce;
        SCOPED_TRACE("«" + line + "»");
        CommentTracker comments;
        const std::string_view general = pixmapLineContent(comments.strip(lineText(line)), false);
        ASSERT_EQ(content, general);
        ASSERT_FALSE(comments.isOpen());
    }
    EXPECT_GT(takenAtOnce, 1000);
    std::string_view content;
    EXPECT_TRUE(quotedContentAtOnce("\"..a/b..\",", content));
    EXPECT_EQ(content, "..a/b..");
    EXPECT_FALSE(quotedContentAtOnce("\"..\", /* c */", content));
    EXPECT_FALSE(quotedContentAtOnce(std::string_view("\"a\0b\",", 6), content));
}

// Lines around the usual shape of a line whose content has a known length: a quote, the
// content, a quote and a short tail, with quotes, slashes, stars, NUL bytes and blanks
// put in anywhere, for content lengths around the steps of the check (8 and 16 bytes). A
// line taken at once has exactly that content as the general way gives it, and opens no
// comment; a quote or NUL at any place of the content keeps the line from being taken.
TEST(PixmapLineContent, OfLengthAtOnceAsTheGeneralWay) {
    std::mt19937 rng(20261221);
    const std::string alphabet = std::string("\"/*a ,}") + '\0';
    const std::vector<std::string> tails = {"", ",", "};", "}", ", /* x */", "/", "  ,  ", "\"\","};
    int takenAtOnce = 0;
    for (int n = 0; n < 40000; ++n) {
        const size_t length = 1 + rng() % 70;
        std::string line = "\"" + std::string(length, 'k') + "\"" + tails[rng() % tails.size()];
        const size_t changes = rng() % 3;
        for (size_t i = 0; i < changes; ++i)
            line[rng() % line.size()] = alphabet[rng() % alphabet.size()];
        if (!contentOfLengthAtOnce(line, length))
            continue;
        ++takenAtOnce;
        SCOPED_TRACE("«" + line + "» of " + std::to_string(length));
        CommentTracker comments;
        const std::string_view general = pixmapLineContent(comments.strip(lineText(line)), false);
        ASSERT_EQ(general, std::string_view(line).substr(1, length));
        ASSERT_FALSE(comments.isOpen());
    }
    EXPECT_GT(takenAtOnce, 10000);
    for (size_t length = 1; length <= 40; ++length)
        for (size_t at = 0; at < length; ++at)
            for (const char stop : {'"', '\0'}) {
                std::string line = "\"" + std::string(length, 'k') + "\",";
                ASSERT_TRUE(contentOfLengthAtOnce(line, length));
                line[1 + at] = stop;
                ASSERT_FALSE(contentOfLengthAtOnce(line, length)) << length << " " << at;
            }
    EXPECT_FALSE(contentOfLengthAtOnce("\"kk\",", 3));
    EXPECT_FALSE(contentOfLengthAtOnce("\"kkk\",", 2));
    EXPECT_FALSE(contentOfLengthAtOnce(" \"kk\",", 2));
}

// Contents of exactly a key and the 10 bytes of the usual hex colour, with other bytes
// put in anywhere: the usual shape's colour is the colour the plain-line reader gives
// (its high bytes),
// and the plain-line reader finds no colour in a content of that length that the usual
// shape does not.
TEST(ColourLine, UsualHexColourAsThePlainLineReader) {
    std::mt19937 rng(20261222);
    const std::string alphabet = "c# \t\vaG0fF9\"";
    int usual = 0;
    for (int n = 0; n < 40000; ++n) {
        const int32_t charsPerPixel = 1 + static_cast<int32_t>(rng() % 3);
        std::string content = std::string(static_cast<size_t>(charsPerPixel), 'k') +
                              (rng() % 2 ? " c #" : "\tc\t#") + "0f9aAF";
        ASSERT_EQ(content.size(), static_cast<size_t>(charsPerPixel) + kUsualHexColourBytes);
        const size_t changes = rng() % 3;
        for (size_t i = 0; i < changes; ++i)
            content[rng() % content.size()] = alphabet[rng() % alphabet.size()];
        SCOPED_TRACE("«" + content + "» with keys of " + std::to_string(charsPerPixel));
        const uint32_t atOnce = hexColourOfUsualLine(content.data(), charsPerPixel);
        const bool isUsual = atOnce != kNoUsualColour;
        Rgb16 plain{1, 2, 3};
        ASSERT_EQ(isUsual, hexColourOfPlainLine(content, charsPerPixel, plain));
        const auto high = [](uint16_t component) { return uint32_t{component} >> 8; };
        ASSERT_EQ(atOnce, isUsual
                              ? high(plain.red) << 16 | high(plain.green) << 8 | high(plain.blue)
                              : kNoUsualColour);
        usual += isUsual;
    }
    EXPECT_GT(usual, 10000);
}
