// Pixmap bodies through the holder without a display: colour lines (keys, values, none,
// colours that do not resolve), pixel lines (short, missing, extra), and the line rules
// of both forms.
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

using namespace icon_test;

namespace {

// A one-row pixmap of the given colour lines and pixel line, in the quoted form.
Decoded decodeRow(const ScratchDir& dir, int width, const std::vector<std::string>& colours,
                  const std::string& pixels, int charsPerPixel = 1) {
    std::string text = "/* XPM */\nstatic char * t[] = {\n\"" + std::to_string(width) + " 1 " +
                       std::to_string(colours.size()) + " " + std::to_string(charsPerPixel) +
                       "\",\n";
    for (const std::string& c : colours)
        text += "\"" + c + "\",\n";
    return decode(dir.write("row.xpm", text + "\"" + pixels + "\"};\n"));
}

// Pixel x of a one-row image: blue, green, red and its mask bit.
struct Pixel {
    uint8_t blue, green, red;
    bool painted;
    friend bool operator==(const Pixel& a, const Pixel& b) {
        return a.blue == b.blue && a.green == b.green && a.red == b.red && a.painted == b.painted;
    }
};
Pixel pixelAt(const Decoded& d, int x) {
    const size_t at = 60 + 3 * static_cast<size_t>(x);
    return Pixel{d.image.at(at), d.image.at(at + 1), d.image.at(at + 2),
                 (d.mask.at(64 + static_cast<size_t>(x) / 8) & (0x80 >> (x % 8))) != 0};
}
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "bgr(" << int(p.blue) << "," << int(p.green) << "," << int(p.red) << ")"
               << (p.painted ? " painted" : " clear");
}

const Pixel kClear{0, 0, 0, false};
const Pixel kBlack{0, 0, 0, true};
const Pixel kRed{0, 0, 0xFF, true};
const Pixel kGreen{0, 0xFF, 0, true};

} // namespace

TEST(PixmapDecoding, ColourLineValues) {
    struct Case {
        const char* line;
        Pixel expected;
    };
    const Case cases[] = {
        {"a c NONE", kClear},
        {"a c  none ", kClear},
        {"a s mask c None", kClear},
        {"a c nonesuch", kClear},
        {"a c #FF0000", kRed},
        {"a c #f00", {0, 0, 0xF0, true}},
        {"a c rgb:0/ff/0", kGreen},
        {"a c red", kRed},
        {"a c cadet blue", {0xA0, 0x9E, 0x5F, true}},
        {"a c CadetBlue", {0xA0, 0x9E, 0x5F, true}},
        // The value is its words joined by one blank: blanks at its end, runs of blanks
        // and tabs inside it, and a tab after the key word change nothing.
        {"a c Cadet   Blue", {0xA0, 0x9E, 0x5F, true}},
        {"a c cadet\tblue ", {0xA0, 0x9E, 0x5F, true}},
        {"a c #FF0000 ", kRed},
        {"a c\t#FF0000", kRed},
        {"a c\tNone", kClear},
        {"a c\t none \t", kClear},
        {"a\tc\t\t#00FF00\t", kGreen},
        // Without "c " the value is the line less its first character.
        {"a#00FF00", kGreen},
        // The value runs to the end: retried cut before the next key word.
        {"a c red s bg", kRed},
        {"a c red\t\tg gray60\tm black", kRed},
        {"a c #00FF00 m white", kGreen},
        // The c key is a word: the "c " ending "#f0544c" is part of the value.
        {"a\tc #f0544c s active_color_1", {0x4C, 0x54, 0xF0, true}},
        {"ac #FF0000", kRed},
        // Without a c key: g, then g4, then m, each as a word.
        {"a\tg None", kClear},
        {"a\tg #00FF00", kGreen},
        {"a\tm #FF0000\tg #00FF00", kGreen},
        {"a\tg4 #FF0000\tg #00FF00", kGreen},
        {"a\tm #FF0000\tg4 #00FF00", kGreen},
        {"a\tm #FF0000", kRed},
        {"a g #00FF00 m black", kGreen},
        {"a\tc #FF0000\tg #00FF00", kRed},
        // A "c " or "g " inside a value is no key: the line has none.
        {"a s magic blue", kBlack},
        {"a s bg #FF0000", kBlack},
        // Nothing resolves: painted black.
        {"a c nosuchcolour", kBlack},
        {"a c rgbi:1/0/0", kBlack},
        {"a c ", kBlack},
        {"a", kBlack},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Decoded d = decodeRow(dir, 1, {c.line}, "a");
        EXPECT_EQ(pixelAt(d, 0), c.expected);
    }
}

TEST(PixmapDecoding, KeysDuplicatesAndUnknownKeys) {
    ScratchDir dir;
    // The latest colour line of a key wins, also over None and for None; every none line
    // is transparent; an unknown key is clear.
    const Decoded d = decodeRow(
        dir, 6, {"a c #FF0000", "a c #00FF00", "n c None", "m c none", "b c #00FF00"}, "aanmbz");
    EXPECT_EQ(pixelAt(d, 0), kGreen);
    EXPECT_EQ(pixelAt(d, 1), kGreen);
    EXPECT_EQ(pixelAt(d, 2), kClear);
    EXPECT_EQ(pixelAt(d, 3), kClear);
    EXPECT_EQ(pixelAt(d, 4), kGreen);
    EXPECT_EQ(pixelAt(d, 5), kClear);
    for (int cpp : {1, 2, 3}) {
        SCOPED_TRACE(cpp);
        const std::string n(static_cast<size_t>(cpp), 'n');
        const std::string p(static_cast<size_t>(cpp), 'p');
        const Decoded twice = decodeRow(
            dir, 2, {n + " c None", p + " c #FF0000", n + " c #00FF00", p + " c None"}, n + p, cpp);
        EXPECT_EQ(pixelAt(twice, 0), kGreen);
        EXPECT_EQ(pixelAt(twice, 1), kClear);
    }
    // Keys are case-sensitive.
    EXPECT_EQ(pixelAt(decodeRow(dir, 1, {"A c #FF0000"}, "a"), 0), kClear);
}

TEST(PixmapDecoding, MultiCharacterKeys) {
    ScratchDir dir;
    for (int cpp : {2, 3, 5}) {
        SCOPED_TRACE(cpp);
        const std::string r(static_cast<size_t>(cpp), 'r');
        const std::string g = std::string(static_cast<size_t>(cpp - 1), 'r') + "g";
        // A colour line shorter than the key defines no key.
        const std::string shortLine = std::string(static_cast<size_t>(cpp - 1), 'q');
        const Decoded d = decodeRow(dir, 3, {shortLine, r + " c #FF0000", g + " c #00FF00"},
                                    r + g + std::string(static_cast<size_t>(cpp), 'q'), cpp);
        EXPECT_EQ(pixelAt(d, 0), kRed);
        EXPECT_EQ(pixelAt(d, 1), kGreen);
        EXPECT_EQ(pixelAt(d, 2), kClear);
    }
}

TEST(PixmapDecoding, PixelLinesFillRowsFromTheTop) {
    ScratchDir dir;
    // Height 3 with a short line between two good ones and then an ignored extra row
    // after an empty content line; only two rows are filled.
    const std::string text =
        "\"2 3 1 1\",\n\"w c #FFFFFF\",\n\n\"w\",\n\"ww\",\ncomment line\n\"\",\n"
        "\"w\",\n\"w-\",\n";
    const Decoded d = decode(dir.write("rows.xpm", text));
    Bytes image = emptyImageBlock(2, 3);
    Bytes mask = emptyMaskBlock(2, 3);
    for (size_t i = 0; i < 6; ++i)
        image[60 + 2 * 8 + i] = 0xFF;                     // first good line: stored row 2
    image[60 + 8] = image[61 + 8] = image[62 + 8] = 0xFF; // second: stored row 1, pixel 0
    mask[64 + 8] = 0xC0;
    mask[64 + 4] = 0x80;
    EXPECT_EQ(d.image, image);
    EXPECT_EQ(d.mask, mask);

    // More lines than rows: the extra ones are ignored.
    const Decoded extra =
        decode(dir.write("extra.xpm", "\"1 1 1 1\",\n\"w c #FFFFFF\",\n\"w\",\n\"x\",\n"));
    EXPECT_EQ(extra.mask, [] {
        Bytes m = emptyMaskBlock(1, 1);
        m[64] = 0x80;
        return m;
    }());
    // End of file before the colour lines are complete: zero pixels in both blocks.
    const Decoded early = decode(dir.write("early.xpm", "\"2 2 3 1\",\n\"w c #FFFFFF\",\n"));
    EXPECT_EQ(early.image, emptyImageBlock(2, 2));
    EXPECT_EQ(early.mask, emptyMaskBlock(2, 2));
}

// Colour lines and pixel rows of the usual shape, which are taken straight from their
// bytes, and lines that only come near it (a quote or NUL among the keys, a comment or a
// long tail, a string longer or shorter than a row): each pixmap decodes as it does with
// an empty comment before each of its lines, which sends every line the general way.
TEST(PixmapDecoding, LinesNearTheUsualShapeAsTheGeneralWay) {
    ScratchDir dir;
    const std::string redA = "\"a c #FF0000\",";
    const std::string greenB = "\"b c #00FF00\",";
    const std::vector<std::string> rows = {"\"abab\",",          "\"abab\"};",
                                           "\"abab\"",           "\"abab",
                                           "\"abab\" /* c */,",  "\"abab\"/,",
                                           "\"abab\",         ", std::string("\"abab\",\0", 8),
                                           "\"ab\"b\",",         std::string("\"ab\0b\",", 7),
                                           "\"ababa\",",         "\"aba\",",
                                           "  \"abab\",",        "\"abab\"\"x\",",
                                           "\"a/*b\","};
    const std::vector<std::string> colours = {redA,
                                              "\"a\tc\t#FF0000\",",
                                              "\"a  c #FF0000\",",
                                              "\"a c #FF00G0\",",
                                              "\"a c #FF0000\" /* red */,",
                                              "\"a c #FF0000\"};",
                                              "\"a c #FF0000",
                                              std::string("\"a c #FF0000\0\",", 15),
                                              "\"\" c #FF0000\",",
                                              "\"a c #FF00000\","};
    const auto pixmap = [](const std::string& header, const std::vector<std::string>& lines,
                           const std::string& before) {
        std::string text = "/* XPM */\nstatic char * t[] = {\n" + header + "\n";
        for (const std::string& line : lines)
            text += before + line + "\n";
        return text;
    };
    const auto expectAsTheGeneralWay = [&](const std::string& header,
                                           const std::vector<std::string>& lines) {
        SCOPED_TRACE(pixmap(header, lines, ""));
        const Decoded atOnce = decode(dir.write("at-once.xpm", pixmap(header, lines, "")));
        const Decoded general = decode(dir.write("general.xpm", pixmap(header, lines, "/**/")));
        EXPECT_EQ(atOnce.image, general.image);
        EXPECT_EQ(atOnce.mask, general.mask);
    };
    for (const std::string& row : rows) {
        expectAsTheGeneralWay("\"4 2 2 1\",", {redA, greenB, row, "\"baba\","});
        std::string wide = row;
        for (const char key : {'a', 'b'})
            std::replace(wide.begin(), wide.end(), key, static_cast<char>(key == 'a' ? 'A' : 'B'));
        expectAsTheGeneralWay("\"2 2 2 2\",",
                              {"\"AB c #FF0000\",", "\"BA c #00FF00\",", wide, "\"BABA\","});
    }
    for (const std::string& colour : colours)
        expectAsTheGeneralWay("\"4 2 2 1\",", {colour, greenB, "\"abab\",", "\"baba\","});
}

// The blocks are written row by row into memory that is not cleared first: the row
// padding, the rows no line filled and the header's unused bytes are still zero, also
// right after a pixmap of the same size whose every byte was set left its memory behind.
TEST(PixmapDecoding, UnfilledBytesStayZeroInReusedMemory) {
    ScratchDir dir;
    const auto pixmap = [](int width, int height, int rows) {
        std::string text = "\"" + std::to_string(width) + " " + std::to_string(height) +
                           " 1 1\",\n\"w c #FFFFFF\",\n";
        for (int y = 0; y < rows; ++y)
            text += "\"" + std::string(static_cast<size_t>(width), 'w') + "\",\n";
        return text;
    };
    for (int width = 1; width <= 33; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        decode(dir.write("full.xpm", pixmap(width, 3, 3)));
        const Decoded cut = decode(dir.write("cut.xpm", pixmap(width, 3, 1)));
        Bytes image = emptyImageBlock(width, 3);
        Bytes mask = emptyMaskBlock(width, 3);
        const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
        const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
        // The one line fills the top row, stored last.
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(60 + 2 * stride), 3 * width,
                    uint8_t{0xFF});
        for (int x = 0; x < width; ++x)
            mask[64 + 2 * maskStride + static_cast<size_t>(x) / 8] |= uint8_t(0x80 >> (x % 8));
        EXPECT_EQ(cut.image, image);
        EXPECT_EQ(cut.mask, mask);
    }
}

// The pixels of a decoded picture as one string per row, top row first: the name of each
// pixel's colour in `names` (its 0xRRGGBB value, painted), or '.' when clear.
std::vector<std::string> pictureRows(const Decoded& d,
                                     const std::vector<std::pair<char, uint32_t>>& names) {
    std::vector<std::string> rows;
    const size_t stride = (3 * static_cast<size_t>(d.width) + 3) & ~size_t{3};
    const size_t maskStride = (static_cast<size_t>(d.width) + 31) / 32 * 4;
    for (int32_t y = 0; y < d.height; ++y) {
        const size_t stored = static_cast<size_t>(d.height - 1 - y);
        std::string row;
        for (int32_t x = 0; x < d.width; ++x) {
            const size_t ux = static_cast<size_t>(x);
            const bool painted =
                (d.mask.at(64 + stored * maskStride + ux / 8) & (0x80 >> (ux % 8))) != 0;
            const size_t at = 60 + stored * stride + 3 * ux;
            const uint32_t rgb = uint32_t{d.image.at(at + 2)} << 16 |
                                 uint32_t{d.image.at(at + 1)} << 8 | d.image.at(at);
            char name = painted ? '?' : '.';
            for (const auto& [key, value] : names)
                if (painted && value == rgb)
                    name = key;
            row += name;
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows of every width up to a few mask bytes, with painted, transparent and unknown keys
// of 1, 2 and 3 characters mixed in every place of a mask byte: each block is the one
// built pixel by pixel, its padding zero and each row's last pixel leaving the row that
// follows it alone.
TEST(PixmapDecoding, RowsOfEveryWidthPixelByPixel) {
    ScratchDir dir;
    struct Key {
        char name;
        const char* value;
        uint32_t rgb; // painted when not 0
    };
    const Key keys[] = {{'r', "#FF0000", 0xFF0000},
                        {'g', "#00FF00", 0x00FF00},
                        {'n', "None", 0},
                        {'b', "#0000FF", 0x0000FF},
                        {'z', nullptr, 0}};
    for (int cpp : {1, 2, 3}) {
        for (int width = 1; width <= 41; ++width) {
            SCOPED_TRACE("chars per pixel " + std::to_string(cpp) + ", width " +
                         std::to_string(width));
            const int height = 3;
            std::string text = "\"" + std::to_string(width) + " " + std::to_string(height) + " 4 " +
                               std::to_string(cpp) + "\",\n";
            for (const Key& k : keys)
                if (k.value)
                    text += "\"" + std::string(static_cast<size_t>(cpp), k.name) + " c " + k.value +
                            "\",\n";
            Bytes image = emptyImageBlock(width, height);
            Bytes mask = emptyMaskBlock(width, height);
            const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
            const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
            for (int y = 0; y < height; ++y) {
                const size_t stored = static_cast<size_t>(height - 1 - y);
                text += "\"";
                for (int x = 0; x < width; ++x) {
                    const Key& k = keys[static_cast<size_t>(x * 7 + y * 3 + width) % 5];
                    text += std::string(static_cast<size_t>(cpp), k.name);
                    const size_t ux = static_cast<size_t>(x);
                    const size_t at = 60 + stored * stride + 3 * ux;
                    image[at] = static_cast<uint8_t>(k.rgb);
                    image[at + 1] = static_cast<uint8_t>(k.rgb >> 8);
                    image[at + 2] = static_cast<uint8_t>(k.rgb >> 16);
                    if (k.rgb != 0)
                        mask[64 + stored * maskStride + ux / 8] |= uint8_t(0x80 >> (ux % 8));
                }
                text += "\",\n";
            }
            const Decoded d = decode(dir.write("widths.xpm", text));
            EXPECT_EQ(d.image, image);
            EXPECT_EQ(d.mask, mask);
        }
    }
}

TEST(PixmapDecoding, CommentsOfTheQuotedFormVanish) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> rows;
    };
    // r red, g green, b blue, w white; old colour lines in comments would shift them.
    const Case cases[] = {
        {"one-line comment holding a colour line",
         "/* XPM */\nstatic char * t[] = {\n\"2 1 2 1\",\n/* \"r c #0000FF\", */\n"
         "\"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\"};\n",
         {"rg"}},
        {"comment of several lines holding several colour lines",
         "/* XPM */\nstatic char * t[] = {\n\"2 1 2 1\",\n/* old colours\n\"r c #0000FF\",\n"
         "\"g c #0000FF\",\n */\n\"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\"};\n",
         {"rg"}},
        {"comment between pixel lines",
         "\"2 2 2 1\",\n\"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\",\n/* \"gg\",\n\"rr\", */\n"
         "\"gr\"\n",
         {"rg", "gr"}},
        {"/* inside a string is text",
         "\"4 2 4 1\",\n\"r c #FF0000\",\n\"g c #00FF00\",\n\"/ c #0000FF\",\n"
         "\"* c #FFFFFF\",\n\"rg/*\",\n\"*/gr\"\n",
         {"rgbw", "wbgr"}},
        {"comment after a string on the same line, and text after its end",
         "\"2 2 2 1\", /* \"r c #0000FF\",\n\"g c #0000FF\", */ \"r c #FF0000\",\n"
         "\"g c #00FF00\",\n\"gr\", /* \"rr\" */\n/**/\"rg\"\n",
         {"gr", "rg"}},
        {"comment opened by the values line",
         "\"2 1 2 1\", /* colours\n\"r c #0000FF\",\n\"g c #0000FF\", */\n"
         "\"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\"\n",
         {"rg"}},
        {"unclosed comment runs to the end of the file",
         "\"2 2 2 1\",\n\"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\",\n/* \"gr\",\n"
         "\"gg\",\n\"rr\"\n",
         {"rg", ".."}},
        {"a quote inside a comment opens no string",
         "\"2 1 2 1\",\n/* \" */ \"r c #FF0000\",\n\"g c #00FF00\",\n\"rg\"\n",
         {"rg"}},
    };
    const std::vector<std::pair<char, uint32_t>> names = {
        {'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF}, {'w', 0xFFFFFF}};
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(dir.write("comments.xpm", c.text));
        ASSERT_EQ(d.form, com::dax::mirl::hierarchy::IconForm::Xpm);
        EXPECT_EQ(pictureRows(d, names), c.rows);
    }
    // The plain form has no comments: "/*" is an ordinary key there.
    const Decoded plain =
        decode(dir.write("plain.xpm", "! XPM2\n2 1 2 2\n/* c #FF0000\n*/ c #00FF00\n/**/\n"));
    EXPECT_EQ(pictureRows(plain, names), std::vector<std::string>{"rg"});
}

TEST(PixmapDecoding, IndentedStrings) {
    // Every string of the file indented, the values line too.
    ScratchDir dir;
    const Decoded d = decode(dir.write(
        "indented.xpm", "/* XPM */\nstatic char * t[] = {\n   \"2 1 2 1\",\n\t\"r c #FF0000\",\n"
                        "   \"g c #00FF00\",\n   \"rg\"};\n"));
    EXPECT_EQ(pictureRows(d, {{'r', 0xFF0000}, {'g', 0x00FF00}}), std::vector<std::string>{"rg"});
}

TEST(PixmapDecoding, PlainFormLineRules) {
    ScratchDir dir;
    // A line of spaces counts as a colour line in the plain form (it takes the place of
    // the second colour), and a quote is an ordinary character there.
    const Decoded d = decode(dir.write("plain.xpm", "! XPM2\n3 1 2 1\nr c #FF0000\n   \n\"rr\n"));
    EXPECT_EQ(pixelAt(d, 0), kClear);
    EXPECT_EQ(pixelAt(d, 1), kRed);
    EXPECT_EQ(pixelAt(d, 2), kRed);
    // Lines end at LF, CR or CR LF; a NUL ends a line's text.
    const Decoded mixed = decode(dir.write(
        "mixed.xpm",
        std::string("! XPM2\r\n2 1 2 1\rr c #FF0000\r\ng c #00FF00\ngr\0rr\r\r\r\n", 47)));
    EXPECT_EQ(pixelAt(mixed, 0), kGreen);
    EXPECT_EQ(pixelAt(mixed, 1), kRed);
    // A line that begins with '!' is a comment, before the values line, among the colour
    // lines and among the pixel lines; one indented is not.
    const Decoded comments =
        decode(dir.write("comments.xpm", "! XPM2\n! size\n2 1 2 1\n! colours\nr c #FF0000\n!g c "
                                         "#0000FF\ng c #00FF00\n! pixels\n!rr\ngr\n"));
    EXPECT_EQ(comments.width, 2);
    EXPECT_EQ(pixelAt(comments, 0), kGreen);
    EXPECT_EQ(pixelAt(comments, 1), kRed);
    const Decoded indented =
        decode(dir.write("indented.xpm", "! XPM2\n2 1 2 1\nr c #FF0000\n !g c #00FF00\n!rr\n"));
    EXPECT_EQ(pixelAt(indented, 0), kClear);
}

TEST(PixmapDecoding, NamedColoursResolveLocallyWithoutADisplay) {
    const Decoded d = decode(fixture("named.xpm"));
    Bytes image = emptyImageBlock(3, 2);
    const uint8_t bottom[] = {0xD2, 0xFA, 0xFA, 0, 0, 0, 0, 0, 0xFF};
    const uint8_t top[] = {0, 0, 0xFF, 0xA0, 0x9E, 0x5F, 0xD2, 0xFA, 0xFA};
    std::copy(std::begin(bottom), std::end(bottom), image.begin() + 60);
    std::copy(std::begin(top), std::end(top), image.begin() + 72);
    Bytes mask = emptyMaskBlock(3, 2);
    mask[64] = 0xA0;
    mask[68] = 0xE0;
    EXPECT_EQ(d.image, image);
    EXPECT_EQ(d.mask, mask);
}
