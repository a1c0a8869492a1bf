// Tests of the pieces of hierarchy-icon: the command line, the picture and preview rendering
// of the library's pixels, the sheet layout, the PNG writers, the PNG names and the reading
// of the version record.
#include "icon_options.hpp"
#include "icon_picture.hpp"
#include "icon_png.hpp"
#include "icon_report.hpp"
#include "plain_command_line.hpp"
#include "png_names.hpp"
#include "png_output.hpp"
#include "png_reader.hpp"
#include "preview_renderer.hpp"
#include "sheet_labels.hpp"
#include "sheet_layout.hpp"
#include "sheet_renderer.hpp"
#include "text_repair.hpp"
#include "tool_error.hpp"
#include "version_report.hpp"

#include "support/byte_sequences.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include "hierarchy/bitmap/icon_pixels.hpp"
#include "hierarchy/version.hpp"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace hierarchy_icon;
using com::dax::mirl::hierarchy::IconForm;
using com::dax::mirl::hierarchy::MaskOrigin;
using test_support::sequenceOf;

namespace {

// Stores the lowest byte first, as BMP headers need it whatever the byte order of the machine: 40
// becomes 28 00 00 00 in hex. The caller makes sure that four bytes exist from `at` on.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP block in the layout the library writes: 1-bit blocks with a palette at 54 and
// pixels at 64, 24-bit blocks with pixels at 60; `pixel(x, y)` gives the palette index or
// 0xRRGGBB for row y counted from the top.
template <class Pixel>
std::vector<uint8_t> makeBlock(int width, int height, int bits, Pixel pixel,
                               uint32_t palette0 = 0x000000, uint32_t palette1 = 0xFFFFFF) {
    // The headers take 54 bytes and a two-entry palette 8 more, so a few unused bytes lie before
    // the pixels. A reader has to go by the offset stored at byte 10 instead of adding up the
    // header sizes.
    const size_t offset = bits == 1 ? 64 : 60;
    // Rows are padded to whole 32-bit words. A 1-bit row of 9 pixels takes 4 bytes and one of 33
    // takes 8; a 24-bit row of 4 pixels takes 96 bits, or 12 bytes.
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    // Starting from zeros matters beyond the header: the unused bits at the end of 1-bit rows stay
    // 0, and the transparency test relies on that.
    std::vector<uint8_t> b(offset + stride * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    putU32(b, 2, uint32_t(b.size()));
    putU32(b, 10, uint32_t(offset));
    putU32(b, 14, 40);
    putU32(b, 18, uint32_t(width));
    putU32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = uint8_t(bits);
    if (bits == 1) {
        for (int e = 0; e < 2; ++e) {
            // Palette entries are stored blue, green, red and a fourth byte that stays 0, so the
            // low byte of 0xRRGGBB comes first.
            const uint32_t c = e == 0 ? palette0 : palette1;
            b[54 + 4 * e] = uint8_t(c);
            b[55 + 4 * e] = uint8_t(c >> 8);
            b[56 + 4 * e] = uint8_t(c >> 16);
        }
    }
    for (int y = 0; y < height; ++y) {
        // BMP rows run from the bottom up when the height is positive. With three rows, y = 0 goes
        // to the third row in memory and y = 2 directly to the offset.
        const size_t row = offset + stride * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            if (bits == 1) {
                // The leftmost pixel is the highest bit of its byte: x = 0 sets 0x80 in the first
                // byte, x = 7 sets 0x01 there and x = 8 sets 0x80 in the second. Zeros need no
                // write, as the block starts cleared.
                if (v)
                    b[row + x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                b[row + 3 * x] = uint8_t(v);
                b[row + 3 * x + 1] = uint8_t(v >> 8);
                b[row + 3 * x + 2] = uint8_t(v >> 16);
            }
        }
    }
    return b;
}

namespace hier = com::dax::mirl::hierarchy;

// The pixels of an image block and a mask block (none when empty) as the library reads them.
hier::IconPixels pixelsOf(const std::vector<uint8_t>& image,
                          const std::vector<uint8_t>& mask = {}) {
    hier::IconPixels pixels = hier::readIconPixels(sequenceOf(image), sequenceOf(mask));
    // A block that was not understood is reported here, at its cause, and not later as a wrong
    // pixel in a picture without any.
    EXPECT_GT(pixels.width, 0);
    return pixels;
}

// Pixel (x, y) of an image surface as cairo stores it: 0xAARRGGBB, premultiplied.
uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    // Cairo may hold back drawing; the flush makes sure that it has reached the memory read below.
    // The row start uses the stride, which can be larger than four bytes per pixel.
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               size_t(y) * size_t(cairo_image_surface_get_stride(surface));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// At full alpha the premultiplied colour equals the plain one, so expected values can be written
// as 0xRRGGBB. The top byte of `rgb` has to be 0 or clear for the result to keep the colour alone.
uint32_t opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

} // namespace

TEST(IconOptions, AcceptsTheDocumentedForms) {
    // The line mixes "--name value" with "--name=value" on purpose, so that both ways of giving a
    // value are covered in one parse. The icon comes first, which shows that options may follow
    // it.
    const IconOptions o = parseIconOptions(
        {"a.xpm", "--image", "i.bmp", "--mask=m.bmp", "--preview", "p.png", "--sheet=s.png",
         "--cell=32", "--columns", "5", "--display=:7", "--json", "-q", "-V"});
    EXPECT_EQ(o.icons, std::vector<std::string>{"a.xpm"});
    EXPECT_EQ(o.imageOut, "i.bmp");
    EXPECT_EQ(o.maskOut, "m.bmp");
    EXPECT_EQ(o.previewOut, "p.png");
    EXPECT_EQ(o.sheetOut, "s.png");
    EXPECT_EQ(o.cell, 32);
    // value_or turns a missing value into a failed comparison, where reading the empty optional
    // directly would be undefined.
    EXPECT_EQ(o.columns.value_or(0), 5);
    EXPECT_TRUE(o.display.wanted);
    EXPECT_EQ(o.display.name.value_or(""), ":7");
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.showVersion);

    // Without '=' --display takes no name: the next argument is an icon.
    const IconOptions bare = parseIconOptions({"--display", "icon.xpm"});
    EXPECT_TRUE(bare.display.wanted);
    EXPECT_FALSE(bare.display.name);
    EXPECT_EQ(bare.icons, std::vector<std::string>{"icon.xpm"});
    const IconOptions plain = parseIconOptions({"--no-display", "icon.xpm"});
    EXPECT_FALSE(plain.display.wanted);
    // These are the defaults: cells of 64 pixels, and no column count, which leaves the choice to
    // the sheet layout.
    EXPECT_EQ(plain.cell, 64);
    EXPECT_FALSE(plain.columns);

    // After "--" nothing is an option any more. Even "--help" is taken as the name of an icon, and
    // "-" stays in the list as it was given.
    const IconOptions ended = parseIconOptions({"--", "--help", "--display", "-"});
    EXPECT_FALSE(ended.showHelp);
    EXPECT_FALSE(ended.display.wanted);
    EXPECT_EQ(ended.icons, (std::vector<std::string>{"--help", "--display", "-"}));

    EXPECT_TRUE(parseIconOptions({"-h"}).showHelp);
    EXPECT_TRUE(parseIconOptions({"--version"}).showVersion);
    // The two dashes mean different things: the first is an icon read from standard input, the
    // second sends the image to standard output.
    const IconOptions piped = parseIconOptions({"-", "--image", "-", "--mask=m.bmp"});
    EXPECT_TRUE(piped.writesToStandardOutput());
    EXPECT_EQ(piped.icons, std::vector<std::string>{"-"});
}

// The plain command lines are read as the full parser reads them; every other one is left
// to it.
TEST(IconOptions, PlainCommandLinesReadAsTheFullParserReadsThem) {
    // The fifth line holds names with spaces, '=', braces, '/' and '@' at places where a parser
    // might give them a meaning, as well as a name given twice. Both readers must keep them
    // unchanged and in order.
    const std::vector<std::vector<std::string>> plain = {
        {"a.xpm"},
        {"-q", "a.xpm"},
        {"a.xpm", "--quiet", "b.xbm", "-r", "--json"},
        {"--recursive", "folder", "--json", "-q"},
        {"a b.xpm", " lead.xpm", "x=y.xpm", "{}.xpm", "/q", "@list", "a.xpm", "caf\xc3\xa9.xpm"},
    };
    for (const auto& arguments : plain) {
        SCOPED_TRACE(arguments.front());
        // An empty optional means "not a plain line" and is no verdict on the arguments. ASSERT
        // stops the test here because the comparisons below dereference the result.
        const std::optional<IconOptions> read = readPlainCommandLine(arguments);
        ASSERT_TRUE(read);
        const IconOptions parsed = parseAllIconOptions(arguments);
        EXPECT_EQ(read->icons, parsed.icons);
        EXPECT_EQ(read->quiet, parsed.quiet);
        EXPECT_EQ(read->recursive, parsed.recursive);
        EXPECT_EQ(read->json, parsed.json);
        EXPECT_EQ(read->display.wanted, parsed.display.wanted);
        EXPECT_EQ(read->display.name, parsed.display.name);
        EXPECT_EQ(read->cell, parsed.cell);
        EXPECT_EQ(read->columns, parsed.columns);
        EXPECT_EQ(read->showHelp, parsed.showHelp);
        EXPECT_EQ(read->showVersion, parsed.showVersion);
        // The plain form has no options that name an output, so the full parser must have found
        // none either; otherwise the short way would drop an output the user asked for.
        for (const std::string* out :
             {&parsed.imageOut, &parsed.maskOut, &parsed.previewOut, &parsed.sheetOut,
              &parsed.pngOut, &parsed.pngFolder, &parsed.galleryFolder})
            EXPECT_EQ(*out, "");
    }
    // These include valid lines, such as "-V" or "--" before a name, and invalid ones, such as a
    // repeated --json. The plain reader declines both kinds alike, so that the full parser alone
    // decides and words the errors.
    const std::vector<std::vector<std::string>> others = {{"a.xpm", "-q", "--quiet"},
                                                          {"a.xpm", "--json", "--json"},
                                                          {"-"},
                                                          {""},
                                                          {"--", "a.xpm"},
                                                          {"-qr", "a.xpm"},
                                                          {"--quiet=yes", "a.xpm"},
                                                          {"a.xpm", "--image", "i.bmp"},
                                                          {"-V"}};
    for (const auto& arguments : others)
        EXPECT_FALSE(readPlainCommandLine(arguments)) << arguments.front();
}

TEST(IconOptions, RejectsUnusableCommandLines) {
    const struct {
        std::vector<std::string> arguments;
        // A part of the message is enough to tie each line to its cause, and leaves the rest of
        // the wording free to change.
        const char* errorPart;
    } cases[] = {
        {{}, "no icon"},
        {{"--no-display"}, "no icon"},
        {{"-q", "--json"}, "no icon"},
        {{"a.xpm", "--frobnicate"}, "unknown option --frobnicate"},
        {{"a.xpm", "--image"}, "--image"},
        {{"a.xpm", "--mask="}, "--mask"},
        {{"a.xpm", "--no-display=yes"}, "--no-display"},
        {{"a.xpm", "b.xpm", "--image", "i.bmp"}, "exactly one icon file, 2 given"},
        {{"a.xpm", "b.xpm", "--mask", "m.bmp"}, "exactly one icon file"},
        {{"a.xpm", "--display=:1", "--no-display"},
         "--display and --no-display exclude each other"},
        {{"a.xpm", "--no-display", "--display"}, "exclude each other"},
        {{"a.xpm", "--cell", "32"}, "--cell requires --sheet"},
        {{"a.xpm", "--columns=3"}, "--columns requires --sheet"},
        {{"a.xpm", "-r", "--recursive"}, "-r/--recursive given more than once"},
        {{"--version", "--sheet", "s.png"}, "needs at least one icon"},
        {{"a.xpm", "--image", "i.bmp", "--image=j.bmp"}, "--image given more than once"},
        {{"a.xpm", "-q", "--quiet"}, "given more than once"},
        {{"a.xpm", "--display", "--display=:1"}, "--display given more than once"},
        {{"a.xpm", "--display", "--display"}, "--display given more than once"},
        {{"a.xpm", "--image", "-", "--preview", "-"}, "only one output"},
        {{"-", "-"}, "standard input"},
        {{"a.xpm", "--cell", "8"}, "--cell"},
        {{"a.xpm", "--cell=many"}, "--cell"},
        {{"a.xpm", "--columns=0"}, "--columns"},
    };
    for (const auto& c : cases) {
        // When nothing is thrown this text remains. It contains none of the expected parts, so a
        // line that is wrongly accepted fails the check below and prints "(none)".
        std::string error = "(none)";
        try {
            parseIconOptions(c.arguments);
        } catch (const ToolError& failure) {
            // A wrong command line has to be told apart from a failure while working, such as an
            // output that cannot be written.
            EXPECT_TRUE(failure.isUsage());
            error = failure.what();
        }
        EXPECT_NE(error.find(c.errorPart), std::string::npos)
            << "arguments starting with '" << (c.arguments.empty() ? "" : c.arguments[0])
            << "' gave: " << error;
    }
}

TEST(IconPicture, UsesMaskColoursAndLeavesUncoveredPixelsOpaque) {
    // The red value is the pixel's index x + 4 * y, so each pixel is recognisable: (2, 0) is 0x02,
    // (3, 2) is 11 or 0x0B, and (3, 3) is 15 or 0x0F.
    const std::vector<uint8_t> image =
        makeBlock(4, 4, 24, [](int x, int y) { return uint32_t(0x010000 * (x + 4 * y)); });
    // Both palette orders must give the same opacity for the same colours.
    const auto topLeftOpaque = [](int x, int y) { return x == 0 && y == 0; };
    // Bit 1 at the top left selects entry 1, which is black here, and black means opaque. The
    // other three pixels have bit 0 and are white, thus transparent.
    const std::vector<uint8_t> pixmapMask = makeBlock(
        2, 2, 1, [&](int x, int y) { return uint32_t(topLeftOpaque(x, y)); }, 0xFFFFFF, 0);
    // Here the bits are inverted and so is the palette: the top left has bit 0, and entry 0 is
    // black. Code that went by the bits instead of the colours would get one of the two masks
    // wrong.
    const std::vector<uint8_t> fileMask = makeBlock(
        2, 2, 1, [&](int x, int y) { return uint32_t(!topLeftOpaque(x, y)); }, 0, 0xFFFFFF);
    for (const std::vector<uint8_t>* mask : {&pixmapMask, &fileMask}) {
        const Surface picture = composeIconPicture(pixelsOf(image, *mask));
        ASSERT_EQ(surfaceWidth(picture.get()), 4);
        EXPECT_EQ(pixelAt(picture.get(), 0, 0), opaque(0));
        EXPECT_EQ(pixelAt(picture.get(), 1, 0), 0u);
        EXPECT_EQ(pixelAt(picture.get(), 1, 1), 0u);
        EXPECT_EQ(pixelAt(picture.get(), 2, 0), opaque(0x020000)); // outside the 2 x 2 mask
        EXPECT_EQ(pixelAt(picture.get(), 3, 3), opaque(0x0F0000));
        EXPECT_EQ(pixelAt(picture.get(), 3, 2), opaque(0x0B0000));
    }
    // Without a mask block the whole icon is opaque, including (1, 1), index 5, which the masks
    // above cleared.
    const Surface unmasked = composeIconPicture(pixelsOf(image));
    EXPECT_EQ(pixelAt(unmasked.get(), 1, 1), opaque(0x050000));
    // A mask larger than the image is cut to the image.
    const std::vector<uint8_t> large = makeBlock(40, 40, 1, [](int, int) { return 1u; });
    EXPECT_EQ(pixelAt(composeIconPicture(pixelsOf(image, large)).get(), 3, 3), 0u);
    // Straight alpha is premultiplied for cairo: half alpha halves the colours.
    hier::IconPixels half;
    half.width = 2;
    half.height = 1;
    // Four bytes per pixel in the order red, green, blue, alpha. With alpha 128 the first becomes
    // 200 * 128 / 255 = 100 (0x64), 100 gives 50 (0x32) and 50 gives 25 (0x19). With alpha 0 the
    // colours vanish, and the second pixel is the word 0.
    half.rgba = {200, 100, 50, 128, 10, 20, 30, 0};
    const Surface blended = composeIconPicture(half);
    EXPECT_EQ(pixelAt(blended.get(), 0, 0), 0x80643219u);
    EXPECT_EQ(pixelAt(blended.get(), 1, 0), 0u);
}

// Whether some pixel of the picture is fully transparent.
bool pictureHasTransparentPixel(cairo_surface_t* picture) {
    // Alpha of exactly 0 is what counts; a partly transparent pixel would not be reported.
    for (int y = 0; y < surfaceHeight(picture); ++y)
        for (int x = 0; x < surfaceWidth(picture); ++x)
            if (pixelAt(picture, x, y) >> 24 == 0)
                return true;
    return false;
}

TEST(IconPicture, TransparencyIsWhatTheMaskColoursShowInTheIconsArea) {
    constexpr uint32_t white = 0xFFFFFF, black = 0x000000;
    // A pixmap's mask has white at entry 0 (bit 1 opaque), a mask file's black (bit 0 opaque).
    enum Palette { PixmapMask, MaskFile, BothWhite, BothBlack };
    // Each case is an icon size, a mask size, a palette and at most one pixel that differs from
    // the rest of the mask. Sizes that differ show that the answer concerns the icon's area alone:
    // a clear pixel at (10, 10) means nothing to a 4 x 4 icon.
    struct Case {
        const char* what;
        int iconWidth, iconHeight;
        int maskWidth, maskHeight;
        Palette palette;
        int clearX, clearY; // the one pixel with the other bit value; -1: none
        bool transparent;
    };
    const Case cases[] = {
        // Width 9 leaves seven unused bits in each row's second byte and two padding bytes:
        // with a pixmap's palette their 0 bits would read as transparent.
        {"pixmap mask, all opaque, padding bits clear", 9, 3, 9, 3, PixmapMask, -1, -1, false},
        {"pixmap mask, last pixel of a partial byte", 9, 3, 9, 3, PixmapMask, 8, 2, true},
        {"pixmap mask, first pixel", 9, 3, 9, 3, PixmapMask, 0, 0, true},
        {"mask file, all opaque", 33, 2, 33, 2, MaskFile, -1, -1, false},
        {"mask file, pixel 32 in the second word", 33, 2, 33, 2, MaskFile, 32, 1, true},
        {"mask file larger, clear pixel outside the icon", 4, 4, 16, 16, MaskFile, 10, 10, false},
        {"mask file larger, clear pixel inside the icon", 4, 4, 16, 16, MaskFile, 3, 3, true},
        {"mask file smaller, all opaque", 4, 4, 2, 2, MaskFile, -1, -1, false},
        {"mask file smaller, clear pixel", 4, 4, 2, 2, MaskFile, 1, 1, true},
        {"both entries white", 8, 1, 8, 1, BothWhite, -1, -1, true},
        {"both entries black", 8, 1, 8, 1, BothBlack, 3, 0, false},
    };
    for (const Case& c : cases) {
        // The two lines give white then black for a pixmap's mask, black then white for a mask
        // file, and one colour twice for the last two palettes.
        const uint32_t palette0 = c.palette == PixmapMask || c.palette == BothWhite ? white : black;
        const uint32_t palette1 = c.palette == MaskFile || c.palette == BothWhite ? white : black;
        // The bit that the mask is filled with. For the two usual palettes it selects black, so
        // the mask is opaque but for the one pixel. With both entries white bit 0 is already
        // transparent, and with both black no bit value can be.
        const uint32_t usual = c.palette == PixmapMask ? 1 : 0;
        // No pixel has the coordinates -1, so those cases get a uniform mask.
        const std::vector<uint8_t> mask = makeBlock(
            c.maskWidth, c.maskHeight, 1,
            [&](int x, int y) { return x == c.clearX && y == c.clearY ? 1 - usual : usual; },
            palette0, palette1);
        const std::vector<uint8_t> image =
            makeBlock(c.iconWidth, c.iconHeight, 24, [](int, int) { return 0x336699u; });
        EXPECT_EQ(pictureHasTransparentPixel(composeIconPicture(pixelsOf(image, mask)).get()),
                  c.transparent)
            << c.what;
    }
}

TEST(Preview, EnlargesByAWholeFactorOverACheckerboard) {
    // The expected factors agree with the smallest one that brings the shorter side to at least
    // 128, unless the longer side would then pass 4096. For 20 x 18, 18 * 7 = 126 is too small and
    // 8 gives 144. For 128 x 1 the limit leaves 4096 / 128 = 32, and for 1000 x 1 it leaves 4. The
    // factor is never below 1, even for 4000 x 2.
    const struct {
        int width, height, scale;
    } scales[] = {{16, 16, 8}, {48, 48, 3},   {20, 18, 8},     {32, 32, 4},  {128, 1, 32},
                  {1, 1, 128}, {129, 200, 1}, {1024, 1024, 1}, {4000, 2, 1}, {1000, 1, 4}};
    for (const auto& s : scales)
        EXPECT_EQ(previewScaleFor(s.width, s.height), s.scale) << s.width << "x" << s.height;

    // Two pixels: a colour and a transparent one.
    const std::vector<uint8_t> image =
        makeBlock(2, 1, 24, [](int x, int) { return x == 0 ? 0x0A141Eu : 0xC8C8C8u; });
    // Bit 1 selects white in the default palette, which makes the right pixel transparent and
    // leaves the left one opaque.
    const std::vector<uint8_t> mask =
        makeBlock(2, 1, 1, [](int x, int) { return uint32_t(x == 1); });
    const Surface preview = renderPreview(composeIconPicture(pixelsOf(image, mask)).get());
    // The shorter side of 1 asks for a factor of 128, so the two pixels become 256 x 128.
    ASSERT_EQ(surfaceWidth(preview.get()), 256);
    ASSERT_EQ(surfaceHeight(preview.get()), 128);
    EXPECT_EQ(pixelAt(preview.get(), 0, 0), opaque(0x0A141E));
    // The first pixel covers columns 0 to 127, so this is its last corner, and column 128 already
    // belongs to the transparent one.
    EXPECT_EQ(pixelAt(preview.get(), 127, 127), opaque(0x0A141E));
    EXPECT_EQ(pixelAt(preview.get(), 128, 0), opaque(checkerboardAt(128, 0)));
    EXPECT_EQ(pixelAt(preview.get(), 136, 0), opaque(checkerboardAt(136, 0)));
    EXPECT_EQ(pixelAt(preview.get(), 136, 8), opaque(checkerboardAt(136, 8)));
    // Without this difference the comparisons above would also pass over a background of a single
    // colour.
    EXPECT_NE(checkerboardAt(128, 0), checkerboardAt(136, 0));
    // Without a picture the board alone is drawn, at the smallest size, so that the caller still
    // has an image to write.
    const Surface nothing = renderPreview(nullptr);
    EXPECT_EQ(surfaceWidth(nothing.get()), PreviewScale::kMinimumSide);
    EXPECT_EQ(pixelAt(nothing.get(), 9, 1), opaque(checkerboardAt(9, 1)));
}

TEST(SheetLayout, FixedCellsInANearSquareGrid) {
    // No icons give a sheet of width 0, not an empty grid with gaps around it.
    const SheetLayout none = layOutSheet(0, 64, std::nullopt);
    EXPECT_EQ(none.sheetWidth, 0);

    // The label's height is added below the cell, so even a sheet with a single icon is taller
    // than it is wide.
    const SheetLayout one = layOutSheet(1, 64, std::nullopt);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.sheetWidth, SheetLayout::kGap + 64 + SheetLayout::kGap);
    EXPECT_EQ(one.sheetHeight,
              SheetLayout::kGap + 64 + SheetLayout::kLabelHeight + SheetLayout::kGap);

    // Five icons in three columns need two rows. Index 4 is in column 4 % 3 = 1 and row 4 / 3 = 1,
    // one pitch to the right and one pitch down from the first cell.
    const SheetLayout five = layOutSheet(5, 32, 3);
    EXPECT_EQ(five.columns, 3);
    EXPECT_EQ(five.rows, 2);
    EXPECT_EQ(five.origin(4).x, SheetLayout::kGap + five.pitchX());
    EXPECT_EQ(five.origin(4).y, SheetLayout::kGap + five.pitchY());
    EXPECT_EQ(layOutSheet(2, 32, 10).columns, 2); // never more columns than icons

    // Near square: the sheet's sides differ by less than one cell.
    for (int count : {2, 7, 316, 2000}) {
        const SheetLayout layout = layOutSheet(count, 64, std::nullopt);
        // Together the two checks say that the rows suffice and that none is empty. Seven icons in
        // three columns, for example, need three rows: 9 places hold them, 6 would not.
        EXPECT_GE(layout.columns * layout.rows, count);
        EXPECT_LT(layout.columns * (layout.rows - 1), count);
        EXPECT_LE(std::abs(layout.sheetWidth - layout.sheetHeight),
                  layout.pitchX() + layout.pitchY())
            << count;
    }
    // Both sheets are refused with a ToolError instead of being handed on to the drawing code. The
    // second one has a single row, but 40 cells of 1024 are 40960 pixels wide, more than the 32767
    // that a cairo image surface can have.
    EXPECT_THROW(layOutSheet(100000, 1024, std::nullopt), ToolError);
    EXPECT_THROW(layOutSheet(40, 1024, 40), ToolError);
}

TEST(Sheet, ScalesIconsIntoTheirCellsAndMarksTheRest) {
    // Small icons grow by a whole factor, so their pixels stay equally large: for 20 x 18 a factor
    // of 3 gives 60, and 4 would give 80. Larger ones shrink by a fraction, since no whole factor
    // would fit: 128 to 64 is 0.5.
    EXPECT_EQ(cellScaleFor(16, 16, 64), 4);
    EXPECT_EQ(cellScaleFor(20, 18, 64), 3);
    EXPECT_EQ(cellScaleFor(64, 10, 64), 1);
    EXPECT_DOUBLE_EQ(cellScaleFor(128, 32, 64), 0.5);

    // Declared first, so that it runs after the sheet is gone: the font data of the names is
    // freed, as the tool does at exit.
    struct FontRelease {
        ~FontRelease() { releaseFontCaches(); }
    } releaseAtEnd;
    const SheetLayout layout = layOutSheet(3, 64, 3);
    ContactSheet sheet(layout);
    // A red 16 x 16 icon (scale 4, fills the cell) and a 256 x 256 one, left half red and
    // right half blue, shrunk to 64 x 64.
    const Surface red =
        composeIconPicture(pixelsOf(makeBlock(16, 16, 24, [](int, int) { return 0xFF0000u; })));
    const Surface halves = composeIconPicture(
        pixelsOf(makeBlock(256, 256, 24, [](int x, int) { return x < 128 ? 0xFF0000u : 0xFFu; })));
    sheet.drawIcon(0, red.get(), "dir/red.xpm");
    sheet.drawIcon(1, halves.get(), "halves.xpm");
    sheet.drawMark(2, CellMark::NotAnIcon, "not-an-icon\xff.txt");
    // The surface belongs to the sheet, so it is neither destroyed here nor used after the sheet
    // is gone.
    cairo_surface_t* s = sheet.surface();
    const SheetCellOrigin first = layout.origin(0), second = layout.origin(1),
                          third = layout.origin(2);
    EXPECT_EQ(pixelAt(s, 0, 0), opaque(kSheetBackground));
    // 16 pixels at scale 4 fill the 64 of the cell exactly. Both corners are red, and the pixel
    // left of the cell must still be background, which shows that the scaling does not smear over
    // the edge.
    EXPECT_EQ(pixelAt(s, first.x, first.y), opaque(0xFF0000));
    EXPECT_EQ(pixelAt(s, first.x + 63, first.y + 63), opaque(0xFF0000));
    EXPECT_EQ(pixelAt(s, first.x - 1, first.y), opaque(kSheetBackground));
    // At a scale of 1/4, column 10 shows the source around column 40 and column 54 the source
    // around 216. Both are far from the border at 128, where the filter may mix red and blue.
    EXPECT_EQ(pixelAt(s, second.x + 10, second.y + 32), opaque(0xFF0000));
    EXPECT_EQ(pixelAt(s, second.x + 54, second.y + 32), opaque(0x0000FF));
    // Not an icon: a grey frame with words in it, nothing red.
    EXPECT_EQ(pixelAt(s, third.x + 3, third.y + 32), opaque(kNotAnIconMarkColour));
    EXPECT_EQ(pixelAt(s, third.x + 10, third.y + 10), opaque(kSheetBackground));
    // Each cell has its name under it: some label pixels differ from the background.
    for (const SheetCellOrigin& cell : {first, second, third}) {
        // Smoothed text has no colours that can be predicted, and its shapes depend on the
        // installed font. So the pixels that differ from the background are counted, and more than
        // ten have to be painted.
        int painted = 0;
        for (int y = cell.y + 64; y < cell.y + 64 + SheetLayout::kLabelHeight; ++y)
            for (int x = cell.x; x < cell.x + 64; ++x)
                painted += pixelAt(s, x, y) != opaque(kSheetBackground);
        EXPECT_GT(painted, 10) << "cell at " << cell.x;
    }
}

TEST(Sheet, ADamagedIconShowsWhatWasDecodedInAFrameOfItsOwn) {
    struct FontRelease {
        ~FontRelease() { releaseFontCaches(); }
    } releaseAtEnd;
    const SheetLayout layout = layOutSheet(1, 64, 1);
    ContactSheet sheet(layout);
    // The icon fills its whole cell at scale 4, so a red pixel at any place inside means that the
    // frame left the icon visible there.
    const Surface red =
        composeIconPicture(pixelsOf(makeBlock(16, 16, 24, [](int, int) { return 0xFF0000u; })));
    sheet.drawDamaged(0, red.get(), "broken.xpm");
    const SheetCellOrigin cell = layout.origin(0);
    // Dashed: the left side runs upwards from its lower corner, a dash and then a gap through
    // which the icon shows.
    EXPECT_EQ(pixelAt(sheet.surface(), cell.x + 3, cell.y + 58), opaque(kDamagedFrameColour));
    EXPECT_EQ(pixelAt(sheet.surface(), cell.x + 32, cell.y + 32), opaque(0xFF0000));
    EXPECT_EQ(pixelAt(sheet.surface(), cell.x + 3, cell.y + 50), opaque(0xFF0000));
    // The three states share the idea of a frame, so the colour has to tell a damaged icon from a
    // file that is no icon and from one that is too large.
    EXPECT_NE(kDamagedFrameColour, kNotAnIconMarkColour);
    EXPECT_NE(kDamagedFrameColour, kTooLargeMarkColour);
}

// The characters of a UTF-8 text as the label code keeps them: a code point with the
// combining marks (U+0300 to U+036F here) after it.
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        // Bytes of the form 10xxxxxx continue a character, so the loop ends at the next lead byte
        // or at the end of the text.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        // Lead byte CC covers U+0300 to U+033F. Under CD the range ends at U+036F, which is CD AF,
        // so a second byte from B0 on is an ordinary character.
        const bool combining = static_cast<unsigned char>(text[at]) == 0xCC ||
                               (static_cast<unsigned char>(text[at]) == 0xCD &&
                                static_cast<unsigned char>(text[at + 1]) < 0xB0);
        // A mark is joined to the character before it: e, CC 81, x gives two characters, not
        // three. A mark at the very start has nothing to join and stands alone.
        if (combining && !characters.empty())
            characters.back() += text.substr(at, end - at);
        else
            characters.push_back(text.substr(at, end - at));
        at = end;
    }
    return characters;
}

// The larger of two widths: how far the pen moves, and how far the ink reaches. A glyph may
// overhang its advance, and the label must not stick out of the cell then either.
double advanceOf(cairo_t* context, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    return std::max(extents.x_advance, extents.x_bearing + extents.width);
}

TEST(SheetLabels, ShortenInTheMiddleByWholeCharactersToTheCellsWidth) {
    struct FontRelease {
        ~FontRelease() { releaseFontCaches(); }
    } releaseAtEnd;
    const std::string ellipsis = "\u2026";
    // Names that differ only near their end stay apart, and keep both ends.
    {
        ContactSheet sheet(layOutSheet(2, 64, std::nullopt));
        // The two names share their beginning and their ending and differ in the digits before
        // ".xpm". Cutting at the end, or keeping too short a tail, would make their labels equal.
        const std::string a = sheet.labelFor("filled-xterm_32x32.xpm");
        const std::string b = sheet.labelFor("filled-xterm_48x48.xpm");
        EXPECT_NE(a, b);
        for (const std::string& label : {a, b}) {
            EXPECT_NE(label.find(ellipsis), std::string::npos) << label;
            EXPECT_EQ(label.compare(0, 4, "fill"), 0) << label;
            EXPECT_EQ(label.compare(label.size() - 4, 4, ".xpm"), 0) << label;
        }
        EXPECT_NE(a.find("32"), std::string::npos) << a;
        EXPECT_NE(b.find("48"), std::string::npos) << b;
        EXPECT_EQ(sheet.labelFor("red.xpm"), "red.xpm");
        // Bytes that are not UTF-8 are shown as U+FFFD.
        EXPECT_EQ(sheet.labelFor("x\xff.xpm"), "x\xef\xbf\xbd.xpm");
    }
    // The names take one to four bytes per character, so that a cut by bytes would show up as
    // broken UTF-8 or as a split character. The last one, 5004 letters and signs plus "end", is
    // far longer than any cell.
    const std::string names[] = {
        "filled-xterm_32x32.xpm",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one name, cut after each escape
        "gr\xc3\xbc\xc3\x9f"
        "e-aus-k\xc3\xb6ln-und-\xc3\xbc"
        "berall_16x16.xpm",
        // e with a combining acute accent, twenty times.
        [] {
            std::string text;
            // Twenty letters with their marks are 40 code points but 20 characters; no label may
            // part a letter from its accent.
            for (int i = 0; i < 20; ++i)
                text += "e\xcc\x81";
            return text + ".xpm";
        }(),
        "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xae\xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xae"
        "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.xpm",
        "\xf0\x9f\x93\x81\xf0\x9f\x93\x81\xf0\x9f\x93\x81\xf0\x9f\x93\x81\xf0\x9f\x93\x81"
        "-folder-folder.xpm",
        std::string(5000, 'a') + "-end.xpm",
    };
    for (const int cell : {16, 40, 64, 256}) {
        ContactSheet sheet(layOutSheet(1, cell, std::nullopt));
        // Measuring on the sheet's own surface, with the same face and size as the labels, makes
        // the widths comparable. If the label font changes, these settings have to change with it.
        cairo_t* measure = cairo_create(sheet.surface());
        cairo_select_font_face(measure, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(measure, 10);
        for (const std::string& name : names) {
            const std::string label = sheet.labelFor(name);
            const std::string where = std::to_string(cell) + " " + name.substr(0, 40);
            EXPECT_TRUE(isValidUtf8(label)) << where;
            EXPECT_LE(advanceOf(measure, label), sheet.labelRoom()) << where << ": " << label;
            // A name that fits must come back unchanged, without an ellipsis, and has nothing more
            // to check.
            if (advanceOf(measure, name) <= sheet.labelRoom()) {
                EXPECT_EQ(label, name) << where;
                continue;
            }
            // head + ellipsis + tail, each made of whole characters of the name, the tail
            // as long as the head or one character longer.
            const size_t mark = label.find(ellipsis);
            ASSERT_NE(mark, std::string::npos) << where << ": " << label;
            const std::string head = label.substr(0, mark);
            const std::string tail = label.substr(mark + ellipsis.size());
            const std::vector<std::string> all = charactersOf(name);
            const std::vector<std::string> headCharacters = charactersOf(head);
            const std::vector<std::string> tailCharacters = charactersOf(tail);
            // This has to come before the two comparisons: std::equal is given no end for `all`
            // and would read past it if a label had more characters than the name. It also rules
            // out that head and tail overlap.
            ASSERT_LE(headCharacters.size() + tailCharacters.size(), all.size()) << where;
            EXPECT_TRUE(std::equal(headCharacters.begin(), headCharacters.end(), all.begin()))
                << where << ": " << label;
            // Reverse iterators line up the last characters, so the tail is compared with the end
            // of the name whatever its length.
            EXPECT_TRUE(std::equal(tailCharacters.rbegin(), tailCharacters.rend(), all.rbegin()))
                << where << ": " << label;
            const size_t headCount = headCharacters.size(), tailCount = tailCharacters.size();
            EXPECT_TRUE(tailCount == headCount || tailCount == headCount + 1)
                << where << ": " << label;
            // The widest such label: one more character would not fit.
            const size_t kept = headCount + tailCount + 1;
            // Builds the next longer label by the same rule, with the odd character going to the
            // tail. From 3 + 3 characters, `kept` is 7 and gives 3 + 4; from 3 + 4 it is 8 and
            // gives 4 + 4.
            std::string longer;
            for (size_t i = 0; i < kept / 2; ++i)
                longer += all[i];
            longer += ellipsis;
            for (size_t i = all.size() - (kept - kept / 2); i < all.size(); ++i)
                longer += all[i];
            // One pixel of slack is allowed: the longer label may still fit by less than that
            // without failing the test.
            EXPECT_GT(advanceOf(measure, longer), sheet.labelRoom() - 1) << where << ": " << label;
        }
        cairo_destroy(measure);
    }
}

TEST(PngOutput, WritesFilesThatDecodeToTheSamePixels) {
    test_support::ScratchDir dir;
    const Surface picture = makeImageSurface(3, 2);
    // Cairo asks for a flush before its pixels are written directly and for mark_dirty afterwards;
    // without the second it may go on using what it had before.
    cairo_surface_flush(picture.get());
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture.get()));
    // Rows may be padded, so the second row starts at `perRow` and not at the width of 3. Pixel
    // (2, 1) is therefore index perRow + 2.
    const int perRow = cairo_image_surface_get_stride(picture.get()) / 4;
    pixels[0] = opaque(0xFF0000);
    pixels[perRow + 2] = opaque(0x010203);
    for (int i : {1, 2, perRow, perRow + 1})
        pixels[i] = opaque(0);
    cairo_surface_mark_dirty(picture.get());
    // The stream is meant for the path "-" alone; after writing to a named file it must still be
    // empty.
    std::ostringstream unused;
    writePng(picture.get(), dir.pathOf("three_by_two.png"), unused);
    EXPECT_EQ(unused.str(), "");
    const DecodedPng png = readPngFile(dir.pathOf("three_by_two.png"));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.at(0, 0), 0xFF0000u);
    EXPECT_EQ(png.at(2, 1), 0x010203u);
    EXPECT_EQ(png.at(1, 0), 0u);

    std::ostringstream standardOutput;
    writePng(picture.get(), "-", standardOutput);
    // The two ways of writing must agree byte for byte, so nothing that depends on the target may
    // get into the image.
    EXPECT_EQ(standardOutput.str(), test_support::readFile(dir.pathOf("three_by_two.png")));

    EXPECT_THROW(writePng(picture.get(), "/nonexistent-directory/x.png", unused), ToolError);
    // /dev/full can be opened, but writing to it reports a full disk. That reaches the errors
    // after a successful open, while the directory that does not exist covers the open itself.
    // Where the device is absent the check is left out.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_THROW(writePng(picture.get(), "/dev/full", unused), ToolError);
    }
}

TEST(SheetLabels, RepeatedBaseNamesTakeTheShortestTailThatTellsThemApart) {
    // Labels grow from the base name by one folder at a time until no other name ends the same
    // way. Of a/p/x, b/p/x and a/q/x, the last is settled with "q/x", while "p/x" still fits two
    // names and both need their full path. A base name that occurs once stays short even next to
    // repeated ones, as y.xpm does. Identical names cannot be told apart and are shown whole.
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> labels;
    } cases[] = {
        {"distinct base names", {"a/x.xpm", "b/y.xpm", "z.xpm"}, {"x.xpm", "y.xpm", "z.xpm"}},
        {"size folders",
         {"16x16/apps/x.xpm", "32x32/apps/x.xpm", "16x16/apps/y.xpm"},
         {"16x16/apps/x.xpm", "32x32/apps/x.xpm", "y.xpm"}},
        {"one folder up", {"t/a/x.xpm", "t/b/x.xpm"}, {"a/x.xpm", "b/x.xpm"}},
        {"three alike, two tails", {"a/p/x", "b/p/x", "a/q/x"}, {"a/p/x", "b/p/x", "q/x"}},
        {"one name inside the other's",
         {"apps/x.xpm", "big/apps/x.xpm"},
         {"apps/x.xpm", "big/apps/x.xpm"}},
        {"base name against a path", {"x.xpm", "d/x.xpm"}, {"x.xpm", "d/x.xpm"}},
        {"doubled and leading slashes", {"/i//a/x.xpm", "/i/b/x.xpm"}, {"a/x.xpm", "b/x.xpm"}},
        {"the same name twice", {"d/x.xpm", "d/x.xpm"}, {"d/x.xpm", "d/x.xpm"}},
        {"standard input", {"-", "d/-"}, {"-", "d/-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(distinctLabels(c.names), c.labels) << c.what;
}

TEST(VersionRecord, ReadsEachFieldWithinItsWidth) {
    // The fields lie at fixed places: the time at 0 and the date at 20, both 20 wide, the version
    // number at 40 with 5, the letter at 45 and the build number at 46 with 5, which makes 51
    // bytes.
    char record[51];
    std::memset(record, 'x', sizeof record); // no terminator anywhere
    // The lengths include the terminating zero, 8 + 1 here. The x that follow it in the field must
    // not appear in the value.
    std::memcpy(record, "12:03:32", 9);
    std::memcpy(record + 20, "May  3 2000", 12);
    std::memcpy(record + 40, "569", 4);
    record[45] = 'u';
    std::memcpy(record + 46, "5135", 5);
    VersionFields fields = readVersionRecord(record);
    EXPECT_EQ(fields.buildTime, "12:03:32");
    EXPECT_EQ(fields.buildDate, "May  3 2000");
    EXPECT_EQ(fields.versionNumber, "569");
    EXPECT_EQ(fields.versionLetter, 'u');
    EXPECT_EQ(fields.buildNumber, "5135");
    // Each value under its label, with what the field is: the build's stamps, then the
    // release's identifiers.
    EXPECT_EQ(describeVersion(fields),
              "hierarchy-icon " HIERARCHY_VERSION_STRING
              ", built with libhierarchy release " HIERARCHY_VERSION_STRING "\n"
              "version record of the libhierarchy in use (GetVersionInfo), set when it was "
              "built:\n"
              "  build time:     12:03:32      when the library was compiled (hh:mm:ss)\n"
              "  build date:     May  3 2000   the day it was compiled (Mmm dd yyyy)\n"
              "  version number: 569           the builder's identifier of the library, not its "
              "release number\n"
              "  version letter: u             a letter the builder adds to that identifier\n"
              "  build number:   5135          the builder's number for this build\n");

    // Now no field has a terminator, so each must end at its own width: 20, 5 and 5 characters. A
    // reader that looked for a zero would run into the next field and, at the last one, past the
    // array.
    std::memset(record, 'x', sizeof record);
    fields = readVersionRecord(record);
    EXPECT_EQ(fields.buildTime, std::string(20, 'x'));
    EXPECT_EQ(fields.versionNumber, "xxxxx");
    EXPECT_EQ(fields.buildNumber, "xxxxx");
    // A value wider than its column still leaves two spaces before its meaning.
    EXPECT_NE(describeVersion(fields).find("  build time:     " + std::string(20, 'x') +
                                           "  when the library was compiled"),
              std::string::npos)
        << describeVersion(fields);
    // A letter of 0 is shown as "(none)", padded like the other values to 14 columns: six
    // characters and eight spaces.
    fields.versionLetter = 0;
    EXPECT_NE(describeVersion(fields).find("  version letter: (none)        a letter"),
              std::string::npos)
        << describeVersion(fields);
}

TEST(IconReport, DescribesEachFormAndMaskOrigin) {
    // The values are given by position: file, form, width, height, image bytes, mask bytes, mask
    // origin, transparent, complete, problem. The sizes match real blocks: 60 + 32 * 96 = 3132 for
    // the image and 64 + 32 * 4 = 192 for the mask.
    IconSummary pixmap{"icons/medal.pm",     IconForm::Xpm, 32,   32, 3132, 192,
                       MaskOrigin::MaskFile, true,          true, ""};
    EXPECT_EQ(describeIcon(pixmap), "icons/medal.pm: XPM 32x32, image 3132 bytes, mask 192 "
                                    "bytes, mask from the _m.bm file, transparent: yes");
    // Two pixels of 24 bits are padded to 8 bytes, 60 + 8 = 68, and the mask row takes 4, 64 + 4 =
    // 68. That both are equal is chance, not a rule.
    IconSummary opaquePixmap{"opaque.xpm", IconForm::Xpm2,     2,     1,    68,
                             68,           MaskOrigin::Pixmap, false, true, ""};
    EXPECT_EQ(describeIcon(opaquePixmap), "opaque.xpm: XPM2 2x1, image 68 bytes, mask 68 bytes, "
                                          "mask from the pixmap, transparent: no");
    // A file that is no icon is still described by the same sentence, with zero sizes, and the
    // problem is added at the end.
    IconSummary missing{
        "nothing.xpm", IconForm::NotRecognised,     0, 0, 0, 0, MaskOrigin::None, false,
        false,         "not an X icon: a PNG image"};
    EXPECT_EQ(describeIcon(missing), "nothing.xpm: not recognised 0x0, image 0 bytes, mask 0 "
                                     "bytes, no mask, transparent: no, problem: not an X icon: "
                                     "a PNG image");
    // An empty optional means that transparency could not be determined, and the report says
    // "unknown" rather than "no".
    IconSummary damaged{
        "cut.xpm", IconForm::Xpm,      32,           32,    3132,
        192,       MaskOrigin::Pixmap, std::nullopt, false, "pixel rows missing: 0 of 32 read"};
    EXPECT_EQ(describeIcon(damaged), "cut.xpm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask "
                                     "from the pixmap, transparent: unknown, problem: pixel rows "
                                     "missing: 0 of 32 read");
    // The functions return C strings, so EXPECT_STREQ is needed to compare the characters and not
    // the addresses.
    EXPECT_STREQ(formName(IconForm::Xpm2), "XPM2");
    EXPECT_STREQ(maskOriginText(MaskOrigin::Pixmap), "mask from the pixmap");
}

TEST(IconReport, JsonNamesThatAreNotUtf8GetReplacementsAndTheirBytes) {
    IconSummary pixmap{"a \"b\"\\c.xpm",   IconForm::Xpm, 32,   16, 3132, 192,
                       MaskOrigin::Pixmap, true,          true, ""};
    // Quotes and backslashes in the name are escaped. A complete icon has no "problem" key at all,
    // since the object ends right after "complete".
    EXPECT_EQ(describeIconAsJson(pixmap),
              R"({"file":"a \"b\"\\c.xpm","form":"XPM","width":32,"height":16,)"
              R"("image_bytes":3132,"mask_bytes":192,"mask":"pixmap","transparent":true,)"
              R"("complete":true})");
    pixmap.transparent = false;
    EXPECT_NE(describeIconAsJson(pixmap).find(R"("mask":"pixmap","transparent":false,)"),
              std::string::npos);
    // Unknown transparency becomes null, so a program reading the JSON can tell it from false. The
    // closing brace in the expected text shows that nothing follows "problem" for a damaged icon.
    pixmap.transparent.reset();
    pixmap.complete = false;
    pixmap.problem = "short pixel lines: 12 of 16 rows";
    EXPECT_NE(describeIconAsJson(pixmap).find(R"("transparent":null,"complete":false,)"
                                              R"("problem":"short pixel lines: 12 of 16 rows"})"),
              std::string::npos);
    IconSummary missing{
        "x\xff\xc3.xbm", IconForm::NotRecognised, 0, 0, 0, 0, MaskOrigin::None, false,
        false,           "not a regular file"};
    // FF and C3 each become U+FFFD, which loses what they were, so "file_hex" gives the bytes of
    // the whole name: 78 ff c3 2e 78 62 6d. A file that was not recognised has null as its form
    // and repeats its problem under "reason".
    EXPECT_EQ(describeIconAsJson(missing),
              "{\"file\":\"x\xef\xbf\xbd\xef\xbf\xbd.xbm\",\"file_hex\":\"78ffc32e78626d\","
              "\"form\":null,\"width\":0,\"height\":0,\"image_bytes\":0,\"mask_bytes\":0,"
              "\"mask\":\"none\",\"transparent\":false,\"complete\":false,\"problem\":\"not a "
              "regular file\",\"reason\":\"not a regular file\"}");

    // Valid text passes through byte for byte, control characters such as tab and newline
    // included. A lone FC gives one U+FFFD, and so does the cut sequence E2 82 as a whole.
    const struct {
        std::string bytes;
        bool valid;
        std::string repaired;
    } names[] = {
        {"plain.xpm", true, "plain.xpm"},
        {"gr\xc3\xbc\xc3\x9f.xpm", true, "gr\xc3\xbc\xc3\x9f.xpm"},
        {"tab\tand\nline", true, "tab\tand\nline"},
        {"latin1 \xfc.xpm", false, "latin1 \xef\xbf\xbd.xpm"},
        {"cut \xe2\x82", false, "cut \xef\xbf\xbd"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(isValidUtf8(n.bytes), n.valid) << n.bytes;
        EXPECT_EQ(validUtf8(n.bytes), n.repaired) << n.bytes;
    }
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end. Small values keep their leading zero, so each byte gives two digits.
    EXPECT_EQ(hexOf(std::string("\x00\x7f\x80\xff", 4)), "007f80ff");
}
