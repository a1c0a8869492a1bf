// Tests of the pieces of hierarchy-icon that work without the library: the command line,
// the BMP block reader, the picture and preview rendering, the sheet layout, the PNG writer
// and the reading of the version record.
#include "dib_block.hpp"
#include "icon_options.hpp"
#include "icon_picture.hpp"
#include "icon_report.hpp"
#include "png_reader.hpp"
#include "png_writer.hpp"
#include "preview_renderer.hpp"
#include "sheet_layout.hpp"
#include "sheet_renderer.hpp"
#include "version_report.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace hierarchy_icon;
using com::dax::mirl::hierarchy::IconForm;
using com::dax::mirl::hierarchy::MaskOrigin;

namespace {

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
    const size_t offset = bits == 1 ? 64 : 60;
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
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
            const uint32_t c = e == 0 ? palette0 : palette1;
            b[54 + 4 * e] = uint8_t(c);
            b[55 + 4 * e] = uint8_t(c >> 8);
            b[56 + 4 * e] = uint8_t(c >> 16);
        }
    }
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + stride * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            if (bits == 1) {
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

uint32_t rgbOf(const DibColour& c) {
    return uint32_t(c.red) << 16 | c.green << 8 | c.blue;
}

DibBlock readOk(std::vector<uint8_t> bytes) {
    std::string error;
    DibBlock block = DibBlock::read(std::move(bytes), error);
    EXPECT_EQ(error, "");
    return block;
}

std::string tempPath(const char* name) {
    return ::testing::TempDir() + "icon_pieces_" + std::to_string(getpid()) + "_" + name;
}

} // namespace

TEST(IconOptions, AcceptsTheDocumentedForms) {
    const ParsedCommandLine p =
        parseIconOptions({"a.xpm", "--image", "i.bmp", "--mask=m.bmp", "--preview", "p.png",
                          "--sheet=s.png", "--display", ":7", "--version"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.icons, std::vector<std::string>{"a.xpm"});
    EXPECT_EQ(p.options.imageOut, "i.bmp");
    EXPECT_EQ(p.options.maskOut, "m.bmp");
    EXPECT_EQ(p.options.previewOut, "p.png");
    EXPECT_EQ(p.options.sheetOut, "s.png");
    EXPECT_EQ(p.options.displayName.value_or(""), ":7");
    EXPECT_TRUE(p.options.showVersion);

    const ParsedCommandLine ended = parseIconOptions({"--no-display", "--", "--help", "-"});
    ASSERT_TRUE(ended.ok()) << ended.error;
    EXPECT_TRUE(ended.options.noDisplay);
    EXPECT_FALSE(ended.options.showHelp);
    EXPECT_EQ(ended.options.icons, (std::vector<std::string>{"--help", "-"}));

    EXPECT_TRUE(parseIconOptions({"--version"}).ok());
    EXPECT_TRUE(parseIconOptions({"-h"}).options.showHelp);
    EXPECT_TRUE(parseIconOptions({"a", "b", "--sheet", "s.png", "--preview", "p.png"}).ok());
}

TEST(IconOptions, RejectsUnusableCommandLines) {
    const struct {
        std::vector<std::string> arguments;
        const char* errorPart;
    } cases[] = {
        {{}, "no icon"},
        {{"--no-display"}, "no icon"},
        {{"a.xpm", "--frobnicate"}, "unknown option --frobnicate"},
        {{"a.xpm", "--image"}, "--image needs a value"},
        {{"a.xpm", "--mask="}, "--mask needs a non-empty value"},
        {{"a.xpm", "--no-display=yes"}, "takes no value"},
        {{"a.xpm", "b.xpm", "--image", "i.bmp"}, "exactly one icon file, 2 given"},
        {{"a.xpm", "b.xpm", "--mask", "m.bmp"}, "exactly one icon file"},
        {{"a.xpm", "--display", ":1", "--no-display"}, "exclude each other"},
        {{"--version", "--sheet", "s.png"}, "needs at least one icon"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine p = parseIconOptions(c.arguments);
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos)
            << "arguments starting with '" << (c.arguments.empty() ? "" : c.arguments[0])
            << "' gave: " << p.error;
    }
}

TEST(DibBlockReader, ReadsBothKindsBottomUpByTheirPalette) {
    // 1-bit, 9 x 3: a diagonal of set bits, palette swapped as in a pixmap's mask.
    const DibBlock mask = readOk(makeBlock(
        9, 3, 1, [](int x, int y) { return uint32_t(x == y || x == 8); }, 0xFFFFFF, 0x000000));
    ASSERT_EQ(mask.width(), 9);
    ASSERT_EQ(mask.height(), 3);
    EXPECT_EQ(rgbOf(mask.colourAt(0, 0)), 0x000000u);
    EXPECT_EQ(rgbOf(mask.colourAt(1, 0)), 0xFFFFFFu);
    EXPECT_EQ(rgbOf(mask.colourAt(2, 2)), 0x000000u);
    EXPECT_EQ(rgbOf(mask.colourAt(8, 1)), 0x000000u); // second byte of the row
    EXPECT_EQ(rgbOf(mask.colourAt(7, 1)), 0xFFFFFFu);

    // 24-bit, 5 x 2 (stride 16, padding after 15 bytes).
    const DibBlock image =
        readOk(makeBlock(5, 2, 24, [](int x, int y) { return uint32_t(0x102030 * (x + 1) + y); }));
    ASSERT_EQ(image.bitsPerPixel(), 24);
    EXPECT_EQ(rgbOf(image.colourAt(0, 0)), 0x102030u);
    EXPECT_EQ(rgbOf(image.colourAt(4, 1)), 0x50A0F1u);
}

TEST(DibBlockReader, FollowsTheHeaderFieldsNotFixedOffsets) {
    // A larger information header moves the palette; a negative height stores rows top-down.
    std::vector<uint8_t> b = makeBlock(2, 2, 1, [](int x, int y) { return uint32_t(x == y); });
    std::vector<uint8_t> moved(b.begin(), b.begin() + 54);
    putU32(moved, 14, 44);
    moved.insert(moved.end(), {0, 0, 0, 0});                               // extra header bytes
    moved.insert(moved.end(), {0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0}); // red, green
    moved.insert(moved.end(), {0x80, 0, 0, 0, 0x40, 0, 0, 0});             // row 0, row 1 top-down
    putU32(moved, 10, 66);
    putU32(moved, 22, uint32_t(-2));
    const DibBlock block = readOk(moved);
    EXPECT_EQ(rgbOf(block.colourAt(0, 0)), 0x00FF00u);
    EXPECT_EQ(rgbOf(block.colourAt(1, 0)), 0xFF0000u);
    EXPECT_EQ(rgbOf(block.colourAt(1, 1)), 0x00FF00u);
}

TEST(DibBlockReader, RejectsDamagedBlocksWithAReason) {
    const std::vector<uint8_t> good = makeBlock(16, 16, 1, [](int, int) { return 0u; });
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        putU32(b, at, value);
        return b;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> noSignature = good;
    noSignature[0] = 'X';
    std::vector<uint8_t> fourBits = good;
    fourBits[28] = 4;
    const Damage cases[] = {
        {"empty", {}},
        {"too short for the headers", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"no signature", noSignature},
        {"pixels cut short", truncated},
        {"unsupported depth", fourBits},
        {"compressed", with(30, 1)},
        {"zero width", with(18, 0)},
        {"negative width", with(18, uint32_t(-16))},
        {"zero height", with(22, 0)},
        {"height overflowing the stride product", with(22, 0x7FFFFFFF)},
        {"width overflowing", with(18, 0x7FFFFFFF)},
        {"pixel offset past the end", with(10, 0xFFFFFFF0)},
        {"palette overlapping the pixels", with(10, 56)},
        {"information header past the end", with(14, 1000)},
        {"information header too small", with(14, 12)},
    };
    for (const Damage& d : cases) {
        std::string error;
        const DibBlock block = DibBlock::read(d.bytes, error);
        EXPECT_TRUE(block.empty()) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

TEST(IconPicture, UsesMaskColoursAndLeavesUncoveredPixelsOpaque) {
    const DibBlock image =
        readOk(makeBlock(4, 4, 24, [](int x, int y) { return uint32_t(0x010000 * (x + 4 * y)); }));
    // Both palette orders must give the same opacity for the same colours.
    const auto topLeftOpaque = [](int x, int y) { return x == 0 && y == 0; };
    const DibBlock pixmapMask = readOk(makeBlock(
        2, 2, 1, [&](int x, int y) { return uint32_t(topLeftOpaque(x, y)); }, 0xFFFFFF, 0));
    const DibBlock fileMask = readOk(makeBlock(
        2, 2, 1, [&](int x, int y) { return uint32_t(!topLeftOpaque(x, y)); }, 0, 0xFFFFFF));
    for (const DibBlock* mask : {&pixmapMask, &fileMask}) {
        const RgbaImage picture = composeIconPicture(image, *mask);
        ASSERT_EQ(picture.width, 4);
        EXPECT_EQ(picture.at(0, 0).alpha, 255);
        EXPECT_EQ(picture.at(1, 0).alpha, 0);
        EXPECT_EQ(picture.at(1, 1).alpha, 0);
        EXPECT_EQ(picture.at(2, 0).alpha, 255); // outside the 2 x 2 mask
        EXPECT_EQ(picture.at(3, 3).alpha, 255);
        EXPECT_EQ(picture.at(3, 2).red, 11);
    }
    const RgbaImage unmasked = composeIconPicture(image, DibBlock());
    EXPECT_EQ(unmasked.at(1, 1).alpha, 255);
    // A mask larger than the image is cut to the image.
    const DibBlock large = readOk(makeBlock(40, 40, 1, [](int, int) { return 1u; }));
    EXPECT_EQ(composeIconPicture(image, large).at(3, 3).alpha, 0);
}

TEST(Preview, EnlargesByAWholeFactorOverACheckerboard) {
    const struct {
        int width, height, scale;
    } scales[] = {{16, 16, 8}, {48, 48, 3},   {20, 18, 8},     {32, 32, 4},  {128, 1, 32},
                  {1, 1, 128}, {129, 200, 1}, {1024, 1024, 1}, {4000, 2, 1}, {1000, 1, 4}};
    for (const auto& s : scales)
        EXPECT_EQ(previewScaleFor(s.width, s.height), s.scale) << s.width << "x" << s.height;

    RgbaImage picture(2, 1);
    picture.at(0, 0) = Rgba{10, 20, 30, 255};
    picture.at(1, 0) = Rgba{200, 200, 200, 0};
    const RgbaImage preview = renderPreview(picture);
    ASSERT_EQ(preview.width, 256);
    ASSERT_EQ(preview.height, 128);
    EXPECT_EQ(preview.at(127, 127), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(preview.at(128, 0), checkerboardAt(128, 0));
    EXPECT_EQ(preview.at(136, 0), checkerboardAt(136, 0));
    EXPECT_NE(checkerboardAt(128, 0), checkerboardAt(136, 0));
    const RgbaImage nothing = renderPreview(RgbaImage());
    EXPECT_EQ(nothing.width, PreviewScale::minimumSide);
}

TEST(SheetLayout, FillsANearSquareGridRowByRowCentringEachPicture) {
    const SheetLayout none = layOutSheet({}, 4);
    EXPECT_EQ(none.sheetWidth, 0);

    const SheetLayout one = layOutSheet({{10, 20}}, 4);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.sheetWidth, 18);
    EXPECT_EQ(one.sheetHeight, 28);

    const SheetLayout five = layOutSheet({{10, 10}, {20, 30}, {10, 10}, {10, 10}, {4, 2}}, 2);
    EXPECT_EQ(five.columns, 3);
    EXPECT_EQ(five.rows, 2);
    EXPECT_EQ(five.cellWidth, 20);
    EXPECT_EQ(five.cellHeight, 30);
    EXPECT_EQ(five.sheetWidth, 2 + 3 * 22);
    EXPECT_EQ(five.sheetHeight, 2 + 2 * 32);
    ASSERT_EQ(five.placements.size(), 5u);
    EXPECT_EQ(five.placements[0].x, 2 + 5);
    EXPECT_EQ(five.placements[0].y, 2 + 10);
    EXPECT_EQ(five.placements[1].x, 24);
    EXPECT_EQ(five.placements[1].y, 2);
    EXPECT_EQ(five.placements[3].x, 2 + 5); // second row, first column
    EXPECT_EQ(five.placements[3].y, 34 + 10);
    EXPECT_EQ(five.placements[4].x, 24 + 8);
    EXPECT_EQ(five.placements[4].y, 34 + 14);

    EXPECT_EQ(layOutSheet(std::vector<CellSize>(2000, {1, 1}), 0).columns, 45);
}

TEST(Sheet, MarksIconsThatCannotBeShown) {
    RgbaImage red(128, 128, Rgba{255, 0, 0, 255});
    const RgbaImage sheet = renderSheet({red, RgbaImage()});
    ASSERT_EQ(sheet.width, sheetGap + 2 * (128 + sheetGap));
    EXPECT_EQ(sheet.at(0, 0), sheetBackground);
    EXPECT_EQ(sheet.at(sheetGap + 64, sheetGap + 64), (Rgba{255, 0, 0, 255}));
    const int markX = 2 * sheetGap + 128;
    EXPECT_EQ(sheet.at(markX + 64, sheetGap + 64), (Rgba{0xD0, 0x20, 0x20, 255}));
    EXPECT_EQ(sheet.at(markX + 64, sheetGap + 2), checkerboardAt(64, 2));
}

TEST(PngWriter, WritesFilesThatDecodeToTheSamePixels) {
    RgbaImage picture(3, 2);
    picture.at(0, 0) = Rgba{255, 0, 0, 255};
    picture.at(2, 1) = Rgba{1, 2, 3, 255};
    const std::string path = tempPath("three_by_two.png");
    ASSERT_EQ(writePngFile(path, picture), "");
    const DecodedPng png = readPngFile(path);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.at(0, 0), 0xFF0000u);
    EXPECT_EQ(png.at(2, 1), 0x010203u);
    EXPECT_EQ(png.at(1, 0), 0u);
    std::remove(path.c_str());

    EXPECT_NE(writePngFile("/nonexistent-directory/x.png", picture), "");
    EXPECT_NE(writePngFile(path, RgbaImage()), "");
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_NE(writePngFile("/dev/full", RgbaImage(64, 64)), "");
    }
}

TEST(VersionRecord, ReadsEachFieldWithinItsWidth) {
    char record[51];
    std::memset(record, 'x', sizeof record); // no terminator anywhere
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
    EXPECT_EQ(describeVersion(fields), "build time:     12:03:32\n"
                                       "build date:     May  3 2000\n"
                                       "version number: 569\n"
                                       "version letter: u\n"
                                       "build number:   5135\n");

    std::memset(record, 'x', sizeof record);
    fields = readVersionRecord(record);
    EXPECT_EQ(fields.buildTime, std::string(20, 'x'));
    EXPECT_EQ(fields.versionNumber, "xxxxx");
    EXPECT_EQ(fields.buildNumber, "xxxxx");
}

TEST(IconReport, DescribesEachFormAndMaskOrigin) {
    IconSummary pixmap{"icons/medal.pm", IconForm::Xpm, 32, 32, 3132, 192, MaskOrigin::MaskFile};
    EXPECT_EQ(describeIcon(pixmap), "icons/medal.pm: XPM 32x32, image 3132 bytes, mask 192 "
                                    "bytes, mask from the _m.bm file");
    IconSummary missing{"nothing.xpm", IconForm::NotRecognised, 0, 0, 0, 0, MaskOrigin::None};
    EXPECT_EQ(describeIcon(missing),
              "nothing.xpm: not recognised 0x0, image 0 bytes, mask 0 bytes, no mask");
    EXPECT_STREQ(formName(IconForm::Xpm2), "XPM2");
    EXPECT_STREQ(maskOriginText(MaskOrigin::Pixmap), "mask from the pixmap");
}
