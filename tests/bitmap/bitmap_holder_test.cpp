// The holder end to end on real files, without a display (colours resolved locally):
// recognition of the three forms, the blocks of both pixmap forms and of bitmaps, the
// mask sibling of ".pm" pixmaps, row order and padding, and files that are not
// regular files.
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace icon_test;
using com::dax::mirl::hierarchy::IconForm;
using com::dax::mirl::hierarchy::MaskOrigin;

namespace {

// Works on its own copy of the block, so calls can be nested to patch several rows. `at` throws
// when an offset lies outside the block, so a wrong expectation cannot write past its end.
Bytes with(Bytes block, size_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        block.at(offset++) = b;
    return block;
}

// What a file that cannot be used must give. These are EXPECT checks, so one failing field does
// not hide the others.
void expectNothing(const Decoded& d) {
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.height, 0);
    EXPECT_TRUE(d.image.empty());
    EXPECT_TRUE(d.mask.empty());
    EXPECT_EQ(d.form, IconForm::NotRecognised);
}

} // namespace

TEST(BitmapHolder, BothPixmapFormsGiveTheSameBlocks) {
    // Pixel bytes run blue, green, red from offset 60, so the left pixel is red and the right one
    // all zero. Two pixels take 6 bytes, padded to a row of 8: 60 + 8 = 68.
    const Bytes image = with(emptyImageBlock(2, 1), 60, {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00});
    // Mask bits start at offset 64, leftmost pixel in the highest bit: 0x80 marks only the left
    // pixel as painted. One row of 4 bytes gives 64 + 4 = 68, the image's length by coincidence.
    const Bytes mask = with(emptyMaskBlock(2, 1), 64, {0x80});
    ASSERT_EQ(image.size(), 68u);
    ASSERT_EQ(mask.size(), 68u);
    for (const char* name : {"two_pixels.xpm", "two_pixels_plain.xpm"}) {
        SCOPED_TRACE(name);
        const Decoded d = decode(fixture(name));
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(d.height, 1);
        EXPECT_EQ(d.image, image);
        EXPECT_EQ(d.mask, mask);
        EXPECT_EQ(d.origin, MaskOrigin::Pixmap);
    }
    // The blocks are equal, so only the form tells the two files apart: Xpm for the quoted text,
    // Xpm2 for the plain one.
    EXPECT_EQ(decode(fixture("two_pixels.xpm")).form, IconForm::Xpm);
    EXPECT_EQ(decode(fixture("two_pixels_plain.xpm")).form, IconForm::Xpm2);
}

TEST(BitmapHolder, HeaderLayoutOfTheThreeKinds) {
    // A 16 x 16 icon: the first 30 bytes of each kind written out.
    const Bytes bitmapStart = {0x42, 0x4D, 0x80, 0,    0, 0, 0, 0,    0, 0, 0x40, 0, 0, 0, 0x28,
                               0,    0,    0,    0x10, 0, 0, 0, 0x10, 0, 0, 0,    1, 0, 1, 0};
    // Numbers are stored low byte first. The size at offset 2 is 0x033C = 828, which is 60 + 16
    // rows of 48 bytes; for the bitmap above it is 0x80 = 128, or 64 + 16 rows of 4. The pixel
    // data offset stands at 10, the width at 18, the height at 22 and the bits per pixel (1 or
    // 0x18 = 24) at 28.
    const Bytes imageStart = {0x42, 0x4D, 0x3C, 0x03, 0, 0, 0, 0,    0, 0, 0x3C, 0, 0, 0,    0x28,
                              0,    0,    0,    0x10, 0, 0, 0, 0x10, 0, 0, 0,    1, 0, 0x18, 0};
    const Bytes bitmap = emptyBitmapBlock(16, 16);
    const Bytes image = emptyImageBlock(16, 16);
    EXPECT_EQ(Bytes(bitmap.begin(), bitmap.begin() + 30), bitmapStart);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 30), imageStart);
    EXPECT_EQ(bitmap.size(), 128u);
    EXPECT_EQ(image.size(), 828u);

    ScratchDir dir;
    std::string xbm = "#define i_width 16\n#define i_height 16\n";
    std::string xpm = "! XPM2\n16 16 1 1\nx c #000000\n";
    for (int row = 0; row < 16; ++row) {
        xbm += "0x00,0x00,\n";
        // The colour table defines only x, so q matches no key and no pixel is painted: the image
        // and the mask must both equal their empty blocks.
        xpm += std::string(16, 'q') + "\n";
    }
    const Decoded b = decode(dir.write("h.xbm", xbm));
    const Decoded p = decode(dir.write("h.xpm", xpm));
    // Every data value 0 is stored as 0xFF (white) in the two bytes of each row.
    Bytes expectedBitmap = bitmap;
    // A row takes 4 bytes, of which 16 pixels fill the first two; the other two are padding and
    // keep what the empty block holds.
    for (int row = 0; row < 16; ++row)
        expectedBitmap[64 + 4 * row] = expectedBitmap[65 + 4 * row] = 0xFF;
    EXPECT_EQ(b.image, expectedBitmap);
    EXPECT_TRUE(b.mask.empty());
    EXPECT_EQ(b.origin, MaskOrigin::None);
    EXPECT_EQ(p.image, image);
    EXPECT_EQ(p.mask, emptyMaskBlock(16, 16));
    // The size written in the header has to agree with the real length of the block.
    EXPECT_EQ(field(p.image, 2, 4), p.image.size());
    EXPECT_EQ(field(p.mask, 2, 4), p.mask.size());
}

// Checks which form a header is taken for and which size is read from it. Most of the files stop
// after the header, so recognition must not depend on colours or pixel rows being there.
TEST(BitmapHolder, HeaderRecognition) {
    struct Case {
        const char* what;
        std::string content;
        IconForm form;
        int32_t width;
        int32_t height;
    };
    // A values line inside a comment is passed over, but a #define inside one still keeps the
    // pixmap from being recognised. At the limit, 64 + 4 * 536870895 = 2147483644 fits a signed
    // 32-bit size, and one more row gives 2147483648, which does not. The last two cases part the
    // pixmap's blocks: at 1 x 536870896 the image (60 + 4 per row) would still fit and the mask
    // does not; at 46341 x 46341 the mask would fit, but the image needs over 6 billion bytes.
    const Case cases[] = {
        {"quoted values line", "/* XPM */\nstatic char * i[] = {\n\"3 2 1 1\",\n", IconForm::Xpm, 3,
         2},
        {"plain values line", "! XPM2\n3 2 1 1\n", IconForm::Xpm2, 3, 2},
        {"blanks before the quote", "   \"3 2 1 1\",\n", IconForm::Xpm, 3, 2},
        {"tab and blank before the quote", "\t \"3 2 1 1\",\n", IconForm::Xpm, 3, 2},
        {"bitmap, width first", "#define i_width 8\n#define i_height 4\n", IconForm::Xbm, 8, 4},
        {"bitmap, height first, hot spot before",
         "#define i_x_hot 1\n\t #define i_height 4\n#define i_width 8\n", IconForm::Xbm, 8, 4},
        {"bitmap with its width only", "#define i_width 8\n", IconForm::NotRecognised, 0, 0},
        {"comment with #define before the values", "/* #define nothing */\n\"3 2 1 1\",\n",
         IconForm::NotRecognised, 0, 0},
        {"values line inside a comment", "/* \"9 9 1 1\", */\n\"3 2 1 1\",\n", IconForm::Xpm, 3, 2},
        {"values line inside a comment of several lines",
         "/* XPM */\n/*\n\"9 9 1 1\",\n */\n\"3 2 1 1\",\n", IconForm::Xpm, 3, 2},
        {"values line after a comment", "/* old */\"3 2 1 1\",\n", IconForm::Xpm, 3, 2},
        {"comment of several lines with #define before the values",
         "/*\n#define nothing\n*/\n\"3 2 1 1\",\n", IconForm::NotRecognised, 0, 0},
        {"values line after an unclosed comment", "/* XPM\n\"3 2 1 1\",\n", IconForm::NotRecognised,
         0, 0},
        {"plain marker alone", "! XPM2\n", IconForm::NotRecognised, 0, 0},
        {"three values", "\"3 2 1\",\n", IconForm::NotRecognised, 0, 0},
        {"width 0", "\"0 2 1 1\",\n", IconForm::NotRecognised, 0, 0},
        {"negative height", "! XPM2\n3 -2 1 1\n", IconForm::NotRecognised, 0, 0},
        {"negative colours", "\"3 2 -1 1\",\n", IconForm::NotRecognised, 0, 0},
        {"no characters per pixel", "\"3 2 1 0\",\n", IconForm::NotRecognised, 0, 0},
        {"number beyond 64 bits", "\"99999999999999999999 2 1 1\",\n", IconForm::NotRecognised, 0,
         0},
        {"colours beyond 64 bits", "\"3 2 99999999999999999999 1\",\n", IconForm::NotRecognised, 0,
         0},
        {"bitmap width beyond 64 bits",
         "#define i_width 99999999999999999999\n#define i_height 4\n", IconForm::NotRecognised, 0,
         0},
        {"negative bitmap width", "#define i_width -8\n#define i_height 4\n",
         IconForm::NotRecognised, 0, 0},
        {"numbers with signs", "\"+3 +2 +0 +1\",\n", IconForm::Xpm, 3, 2},
        {"empty file", "", IconForm::NotRecognised, 0, 0},
        {"none of the forms", "hello\nworld\n", IconForm::NotRecognised, 0, 0},
        // The largest heights whose blocks still fit at width 1, and one more.
        {"bitmap at the size limit", "#define i_width 1\n#define i_height 536870895\n",
         IconForm::Xbm, 1, 536870895},
        {"bitmap past the size limit", "#define i_width 1\n#define i_height 536870896\n",
         IconForm::NotRecognised, 0, 0},
        {"pixmap past the size limit", "\"1 536870896 0 1\",\n", IconForm::NotRecognised, 0, 0},
        {"pixmap image past the size limit", "\"46341 46341 0 1\",\n", IconForm::NotRecognised, 0,
         0},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name has no extension and is the same for all cases, so the form can come only from
        // the content.
        const Decoded d = decode(dir.write("icon", c.content));
        EXPECT_EQ(d.form, c.form);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        if (c.form == IconForm::NotRecognised) {
            EXPECT_TRUE(d.image.empty());
            EXPECT_TRUE(d.mask.empty());
        }
        if (c.form == IconForm::Xbm) {
            EXPECT_TRUE(d.image.empty()) << "a bitmap without data values has no image block";
        }
    }
}

TEST(BitmapHolder, MissingAndNonRegularFilesGiveNothing) {
    ScratchDir dir;
    // Opening a FIFO with no writer would block, and reading /dev/zero would never end, so a
    // decoder that did either would hang this test instead of failing it.
    const std::string fifo = dir.pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.pathOf("zero").c_str()), 0);
    ASSERT_EQ(::symlink(dir.pathOf("nowhere").c_str(), dir.pathOf("dangling").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.pathOf("directory").c_str(), 0700), 0);
    // "missing" is the one name that was not created above.
    for (const char* name : {"missing", "fifo", "zero", "dangling", "directory"}) {
        SCOPED_TRACE(name);
        expectNothing(decode(dir.pathOf(name)));
    }
    // The same kinds in place of the mask file leave the pixmap's own mask.
    const std::string pixmap = "\"2 1 1 1\",\n\"a c #FFFFFF\",\n\"aa\",\n";
    // 0xC0 has the top two bits set: both pixels are painted.
    const Bytes ownMask = with(emptyMaskBlock(2, 1), 64, {0xC0});
    ASSERT_EQ(::mkfifo(dir.pathOf("f_m.bm").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.pathOf("z_m.bm").c_str()), 0);
    ASSERT_EQ(::symlink(dir.pathOf("nowhere").c_str(), dir.pathOf("l_m.bm").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.pathOf("d_m.bm").c_str(), 0700), 0);
    // Each stem pairs X.pm with X_m.bm. Stem "n" has no such file and shows the plain case that
    // the others must equal.
    for (const char* stem : {"f", "z", "l", "d", "n"}) {
        SCOPED_TRACE(stem);
        const Decoded d = decode(dir.write(std::string(stem) + ".pm", pixmap));
        EXPECT_EQ(d.mask, ownMask);
        EXPECT_EQ(d.origin, MaskOrigin::Pixmap);
    }
    // A link to a regular file is followed.
    ASSERT_EQ(::symlink(fixture("two_pixels.xpm").c_str(), dir.pathOf("link.xpm").c_str()), 0);
    EXPECT_EQ(decode(dir.pathOf("link.xpm")).width, 2);
}

TEST(BitmapHolder, MaskFileBesideAPixmap) {
    // badge.pm: 4 x 2, every pixel painted; badge_m.bm declares 9 x 3.
    const Bytes image =
        with(with(emptyImageBlock(4, 2), 60,
                  {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}),
             72, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00});
    // Each row of four painted pixels is 0xF0. Rows are 4 bytes long, so the second one starts at
    // 68.
    const Bytes ownMask = with(with(emptyMaskBlock(4, 2), 64, {0xF0}), 68, {0xF0});
    const Decoded withMask = decode(fixture("badge.pm"));
    EXPECT_EQ(withMask.width, 4);
    EXPECT_EQ(withMask.height, 2);
    EXPECT_EQ(withMask.image, image);
    EXPECT_EQ(withMask.origin, MaskOrigin::MaskFile);
    // The mask keeps its own 9 x 3 size and is not cut to the pixmap's 4 x 2. Nine pixels need two
    // bytes, and the second holds just one pixel, in its top bit: clear in 0x7F, set in 0xFF.
    EXPECT_EQ(withMask.mask,
              with(with(with(emptyBitmapBlock(9, 3), 64, {0x3F, 0xFF}), 68, {0x00, 0x7F}), 72,
                   {0x7F, 0xFF}));

    // The same pixels with no mask file beside them, so the mask comes from the pixmap itself.
    const Decoded alone = decode(fixture("bare.pm"));
    EXPECT_EQ(alone.image, image);
    EXPECT_EQ(alone.mask, ownMask);
    EXPECT_EQ(alone.origin, MaskOrigin::Pixmap);

    // A mask file without definitions takes the pixmap's size; its first value stands
    // on the declaration line after the brace.
    const Decoded sized = decode(fixture("sized_by_pixmap.pm"));
    // Data bits are reversed and then inverted: a value of 0x09 turns to 0x90 and is stored as
    // 0x6F. The low four bits lie beyond the width of 4.
    EXPECT_EQ(sized.mask, with(with(emptyBitmapBlock(4, 2), 64, {0x6F}), 68, {0x0F}));
}

TEST(BitmapHolder, MaskFileIsLookedForOnlyBesideDotPm) {
    ScratchDir dir;
    const std::string pixmap = "\"1 1 1 1\",\n\"a c #FFFFFF\",\n\"a\",\n";
    const std::string maskFile = "#define m_width 1\n#define m_height 1\n0x01\n";
    for (const char* stem : {"icon.xpm", "icon.PM", "icon.pm.xpm", "icon"}) {
        SCOPED_TRACE(stem);
        std::string base = stem;
        // Mask files are put at both names that could be derived from the stem: for icon.PM these
        // are icon_m.bm, with three characters cut off, and icon.PM_m.bm. Neither may be picked
        // up, as the suffix must be exactly ".pm" and stand at the end.
        dir.write(base.substr(0, base.size() - 3) + "_m.bm", maskFile);
        dir.write(base + "_m.bm", maskFile);
        const Decoded d = decode(dir.write(stem, pixmap));
        EXPECT_EQ(d.origin, MaskOrigin::Pixmap);
        // 0x80 is the pixmap's own painted pixel; the mask file's value 0x01 would have been
        // stored as 0x7F, so the bytes differ as well as the origin.
        EXPECT_EQ(d.mask, with(emptyMaskBlock(1, 1), 64, {0x80}));
    }
    // A bitmap named ".pm" has no mask step.
    dir.write("glyph_m.bm", maskFile);
    // The mask text is itself a complete 1 x 1 bitmap, so it serves here as the icon, with a mask
    // file of the matching name beside it.
    const Decoded bitmap = decode(dir.write("glyph.pm", maskFile));
    EXPECT_EQ(bitmap.form, IconForm::Xbm);
    EXPECT_TRUE(bitmap.mask.empty());
    EXPECT_EQ(bitmap.origin, MaskOrigin::None);
    // A mask file that yields no block (size 0, or too large) leaves the pixmap's mask.
    for (const char* size : {"0", "99999999999", "-3"}) {
        SCOPED_TRACE(size);
        dir.write("sized_m.bm",
                  std::string("#define m_width ") + size + "\n#define m_height 1\n0x01\n");
        EXPECT_EQ(decode(dir.write("sized.pm", pixmap)).origin, MaskOrigin::Pixmap);
    }
}

TEST(BitmapHolder, RowOrderAndPaddingAtEdgeWidths) {
    struct Width {
        int32_t width;
        size_t imageStride;
        size_t bitStride;
    };
    // Rows are padded to a multiple of 4 bytes. Width 9 takes 27 image bytes, padded to 28, and 33
    // takes 99, padded to 100. One-bit rows stay at 4 bytes up to width 32 and grow to 8 at 33.
    const Width widths[] = {{1, 4, 4},   {8, 24, 4},  {9, 28, 4},
                            {31, 96, 4}, {32, 96, 4}, {33, 100, 8}};
    ScratchDir dir;
    for (const Width& w : widths) {
        SCOPED_TRACE(w.width);
        // Top row: every third pixel white, the others transparent; bottom row all white.
        std::string top, bottom;
        for (int32_t x = 0; x < w.width; ++x) {
            top += x % 3 == 0 ? 'w' : '-';
            bottom += 'w';
        }
        const Decoded p =
            decode(dir.write("rows.xpm", "\"" + std::to_string(w.width) +
                                             " 2 2 1\",\n\"w c #FFFFFF\",\n\"- c None\",\n\"" +
                                             top + "\",\n\"" + bottom + "\"\n"));
        Bytes image = emptyImageBlock(w.width, 2);
        Bytes mask = emptyMaskBlock(w.width, 2);
        ASSERT_EQ(image.size(), 60 + 2 * w.imageStride);
        ASSERT_EQ(mask.size(), 64 + 2 * w.bitStride);
        for (int32_t x = 0; x < w.width; ++x) {
            const size_t i = static_cast<size_t>(x);
            // Rows are stored bottom first: the white bottom row starts at offset 60 and the top
            // row one stride later. Transparent pixels of the top row keep the zero bytes of the
            // empty block.
            for (size_t c = 0; c < 3; ++c) {
                image[60 + 3 * i + c] = 0xFF;
                if (x % 3 == 0)
                    image[60 + w.imageStride + 3 * i + c] = 0xFF;
            }
            // Pixel 9, for example, is bit 0x80 >> 1 = 0x40 of byte 1.
            mask[64 + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
            if (x % 3 == 0)
                mask[64 + w.bitStride + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
        EXPECT_EQ(p.image, image);
        EXPECT_EQ(p.mask, mask);

        // The same width as a bitmap: top row values 0x01 (only the leftmost pixel of
        // each byte set, stored 0x7F), bottom row 0x80 (stored 0xFE).
        const size_t bytesPerRow = static_cast<size_t>((w.width + 7) / 8);
        std::string xbm = "#define r_width " + std::to_string(w.width) + "\n#define r_height 2\n";
        for (size_t i = 0; i < bytesPerRow; ++i)
            xbm += "0x01,";
        xbm += "\n";
        for (size_t i = 0; i < bytesPerRow; ++i)
            xbm += "0x80,";
        const Decoded b = decode(dir.write("rows.xbm", xbm + "\n"));
        Bytes bitmap = emptyBitmapBlock(w.width, 2);
        for (size_t i = 0; i < bytesPerRow; ++i) {
            // The first values in the file are the top row, so they land in the second stored row.
            // Bytes are converted whole: at width 1 the bit set by 0x80 lies outside the only
            // pixel, yet the stored byte is still 0xFE.
            bitmap[64 + w.bitStride + i] = 0x7F;
            bitmap[64 + i] = 0xFE;
        }
        EXPECT_EQ(b.image, bitmap);
    }
}
