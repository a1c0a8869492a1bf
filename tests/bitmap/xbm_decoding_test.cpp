// X bitmaps through the holder: data value formats, the value after the opening brace,
// definitions after the data, too few and too many values, C comments in the values.
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace icon_test;

namespace {
// Returns what follows the 64 bytes of header fields and two-entry palette, so a test can list
// pixel bytes alone. A block with nothing after them gives an empty list; the size check matters
// because begin() + 64 would lie outside a shorter block.
Bytes rowsOf(const Decoded& d) {
    return d.image.size() > 64 ? Bytes(d.image.begin() + 64, d.image.end()) : Bytes{};
}
} // namespace

TEST(XbmDecoding, EightByTwo) {
    const Decoded d = decode(fixture("glyph.xbm"));
    EXPECT_EQ(d.width, 8);
    EXPECT_EQ(d.height, 2);
    Bytes expected = emptyBitmapBlock(8, 2);
    // Eight pixels take one byte, padded to a stride of 4, so two rows end at 64 + 2 * 4 = 72.
    // Checking the size first keeps the two writes below in bounds.
    ASSERT_EQ(expected.size(), 72u);
    // Rows are stored bottom first: offset 68 is the top row of the picture and offset 64 the
    // bottom one.
    expected[68] = 0x7F;
    expected[64] = 0xFE;
    EXPECT_EQ(d.image, expected);
    // An X bitmap yields no mask block at all, unlike a pixmap.
    EXPECT_TRUE(d.mask.empty());
}

// Each case supplies only the text after the two size definitions, and the values fill the rows
// from the top while the expected bytes start at the bottom.
TEST(XbmDecoding, DataLines) {
    struct Case {
        const char* what;
        std::string data;
        Bytes rows; // the stored rows, bottom row first: width 8, height 3, stride 4
    };
    // A value's lowest bit is its leftmost pixel and a set bit is stored as 0, so each byte is
    // reversed and inverted: 0x01 becomes 0x80, then 0x7F; 0x0F becomes 0xF0, then 0x0F. A value
    // of 0x00 therefore stores 0xFF, whereas a row that got no value stays 0x00. In the two-comma
    // case 0x01 is dropped, 0xFF fills the middle row and the bottom row stays unfilled. The
    // 17-digit hexadecimal value must wrap to 0x01, as clamping it would not give 0x7F.
    const Case cases[] = {
        {"no blanks", "0x00,0x01,0x0F\n", {0x0F, 0, 0, 0, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0}},
        {"blanks and a final comma",
         "0x00, 0x01, 0x0F,\n",
         {0x0F, 0, 0, 0, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0}},
        {"tabs and several lines",
         "\t0x00,\t0x01,\n\t0x0F };\n",
         {0x0F, 0, 0, 0, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0}},
        {"decimal and octal", "255, 017, 1\n", {0x7F, 0, 0, 0, 0x0F, 0, 0, 0, 0x00, 0, 0, 0}},
        {"two commas end the line",
         "0x00,,0x01\n0xFF\n",
         {0, 0, 0, 0, 0x00, 0, 0, 0, 0xFF, 0, 0, 0}},
        {"tokens that are not numbers are skipped",
         "x, 0x01, y, 0x00\n",
         {0, 0, 0, 0, 0xFF, 0, 0, 0, 0x7F, 0, 0, 0}},
        {"low eight bits of larger values",
         "0x1FF, -1, 0x10000000000000001\n",
         {0x7F, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0, 0, 0}},
        {"the value after the opening brace",
         "static char b_bits[] = { 0x01, 0x00,\n0xFF};\n",
         {0x00, 0, 0, 0, 0xFF, 0, 0, 0, 0x7F, 0, 0, 0}},
        {"too few values leave black rows", "0x01\n", {0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0}},
        {"definitions after the data change nothing",
         "0x01,\n#define b_width 32\n#define b_height 9\n0x01, 0x01\n",
         {0x7F, 0, 0, 0, 0x7F, 0, 0, 0, 0x7F, 0, 0, 0}},
        {"values after the last row are ignored",
         "1, 1, 1, 0, 0, 0\n",
         {0x7F, 0, 0, 0, 0x7F, 0, 0, 0, 0x7F, 0, 0, 0}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d =
            decode(dir.write("b.xbm", "#define b_width 8\n#define b_height 3\n" + c.data));
        EXPECT_EQ(d.width, 8);
        EXPECT_EQ(rowsOf(d), c.rows);
        const Bytes header = emptyBitmapBlock(8, 3);
        // std::equal below reads 64 bytes of d.image without a bound of its own, so the size has
        // to match first.
        ASSERT_EQ(d.image.size(), header.size());
        EXPECT_TRUE(std::equal(header.begin(), header.begin() + 64, d.image.begin()));
    }
}

// A row takes (width + 7) / 8 values: two for widths 9 and 16, three for 17. Six values are more
// than the narrower widths need, and the surplus is ignored.
TEST(XbmDecoding, ValuesPerRowFollowTheWidth) {
    ScratchDir dir;
    for (int width : {9, 16, 17}) {
        SCOPED_TRACE(width);
        const Decoded d = decode(dir.write("w.xbm", "#define w_width " + std::to_string(width) +
                                                        "\n#define w_height 2\n1,2,3,4,5,6\n"));
        const Bytes rows = rowsOf(d);
        // All three widths fit one 4-byte stride, so two rows make 8 bytes whichever width is
        // used.
        ASSERT_EQ(rows.size(), 8u);
        // At width 17 the values 4, 5, 6 form the bottom row as 0xDF, 0x5F, 0x9F. Whole bytes are
        // inverted, even the bits beyond the width, while the padding bytes stay zero. The
        // parentheses around each Bytes list keep its commas from splitting the macro's arguments.
        if (width == 17) // three values a row
            EXPECT_EQ(rows, (Bytes{0xDF, 0x5F, 0x9F, 0, 0x7F, 0xBF, 0x3F, 0}));
        else // two values a row
            EXPECT_EQ(rows, (Bytes{0x3F, 0xDF, 0, 0, 0x7F, 0xBF, 0, 0}));
    }
}

TEST(BitmapDecoding, ShortDataHoldsTwoBytesAValueLowByteFirst) {
    struct Case {
        const char* what;
        int width;
        std::string data;
        Bytes rows; // the stored rows of height 2, bottom row first
    };
    // A word gives its low byte, then its high byte: 0x8000 yields 0x00 and 0x80, stored as 0xFF
    // and 0xFE. At width 24 the top row uses 01, 02, 03 and drops 04, so the next row starts with
    // a fresh word at 05. Declared as char, 0x0201 counts only as 0x01, which leaves the bottom
    // row without values.
    const Case cases[] = {
        {"one word a row",
         16,
         "static short w_bits[] = {\n   0x0001, 0x8000};\n",
         {0xFF, 0xFE, 0, 0, 0x7F, 0xFF, 0, 0}},
        {"unsigned short, a value after the brace",
         16,
         "static unsigned short w_bits[] = { 0x0001,\n 0x8000};\n",
         {0xFF, 0xFE, 0, 0, 0x7F, 0xFF, 0, 0}},
        // A row of an odd number of bytes drops the high byte of its last word.
        {"half a word a row",
         8,
         "static short w_bits[] = {\n0x0201, 0x0403};\n",
         {0x3F, 0, 0, 0, 0x7F, 0, 0, 0}},
        {"a word and a half a row",
         24,
         "static short w_bits[] = {\n0x0201, 0x0403, 0x0605, 0x0807};\n",
         {0x5F, 0x9F, 0x1F, 0, 0x7F, 0xBF, 0x3F, 0}},
        {"char data stays a byte a value",
         16,
         "static unsigned char w_bits[] = {\n0x0201, 0x0403};\n",
         {0, 0, 0, 0, 0x7F, 0x3F, 0, 0}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(dir.write("w.xbm", "#define w_width " + std::to_string(c.width) +
                                                        "\n#define w_height 2\n" + c.data));
        EXPECT_EQ(rowsOf(d), c.rows);
    }
}

TEST(XbmDecoding, CommentsInTheValuesCountForNothing) {
    const std::string header = "#define b_width 8\n#define b_height 3\n";
    // The stored rows of the values 0x00, 0x01, 0x0F, bottom row first.
    const Bytes threeValues = {0x0F, 0, 0, 0, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0};
    struct Case {
        const char* what;
        std::string text;
        Bytes rows;
    };
    // Values inside a comment must not take up a place, or the later ones would shift to lower
    // rows. A comment may also open on a definition line, so its open state has to carry over from
    // the header into the data. One that never closes swallows the last 0x0F, leaving the bottom
    // row zero.
    const Case cases[] = {
        {"a comment between two values", header + "0x00, /* zz */ 0x01, 0x0F\n", threeValues},
        {"a comment of several lines, values in it",
         header + "0x00, /* 0x55,\n0x66, */ 0x01,\n0x0F };\n", threeValues},
        {"comments between a value and its comma",
         header + "0x00 /* one */, 0x01 /* two */, 0x0F\n", threeValues},
        {"comments without blanks", header + "0x00,/**/0x01,/*x*/0x0F\n", threeValues},
        {"a comment after the opening brace",
         header + "static char b_bits[] = { /* 0x33, */ 0x00, 0x01,\n0x0F };\n", threeValues},
        {"a comment opened on a definition line",
         header + "#define b_x_hot 1 /* the hot spot:\n   0x55, 0x66 */\n0x00, 0x01, 0x0F\n",
         threeValues},
        {"a comment opened on the definition that completes the header",
         "#define b_width 8\n#define b_height 3 /* rows,\n 0x55 of them */\n0x00, 0x01, 0x0F\n",
         threeValues},
        {"a comment that is never closed",
         header + "0x00, 0x01, /* 0x0F\n0x0F\n",
         {0, 0, 0, 0, 0x7F, 0, 0, 0, 0xFF, 0, 0, 0}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(dir.write("b.xbm", c.text));
        EXPECT_EQ(d.width, 8);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(rowsOf(d), c.rows);
    }
    // A definition is read whole, a comment or not, as definitions always were.
    const Decoded d =
        decode(dir.write("b.xbm", header + "/*\n#define b_height 2\n*/\n0x00, 0x01\n"));
    // The height of 2 inside the comment replaces the 3 because it comes before the first value; a
    // definition after data has begun changes nothing. The block thus has two rows, with 0x00 on
    // top as 0xFF and 0x01 below as 0x7F.
    EXPECT_EQ(d.image, [] {
        Bytes expected = emptyBitmapBlock(8, 2);
        expected[64] = 0x7F;
        expected[68] = 0xFF;
        return expected;
    }());
}
