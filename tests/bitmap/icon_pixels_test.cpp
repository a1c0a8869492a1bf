// readIconPixels: real icons decoded by the holder, their blocks also read by an
// independent reader (ImageMagick's convert, when installed) and compared pixel for
// pixel; the mask rules (palette colours, not bits; a mask of another size; a mask that
// cannot be read); and block headers, damaged or hostile, that must be refused without a
// read past the block.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/bitmap/icon_pixels.hpp"
#include "icon_test_support.hpp"
#include "support/byte_sequences.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace icon_test;
using namespace com::dax::mirl::hierarchy;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::sequenceOf;

namespace {

bool haveConvert() {
    return std::system("convert -version >/dev/null 2>&1") == 0;
}

// The block as ImageMagick reads it: 8-bit RGBA, rows from the top.
Bytes convertedPixels(const ScratchDir& dir, const Bytes& block) {
    const std::string bmp = dir.pathOf("block.bmp");
    std::ofstream(bmp, std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()),
               static_cast<std::streamsize>(block.size()));
    const std::string command = "convert '" + bmp + "' -depth 8 rgba:- 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    Bytes out;
    if (!pipe)
        return out;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    ::pclose(pipe);
    return out;
}

// The pixels readIconPixels should give, built from what ImageMagick reads of the two
// blocks: the image's colours, opaque but where the mask covers the pixel with a light
// colour.
Bytes expectedPixels(const ScratchDir& dir, const Bytes& image, const Bytes& mask, int32_t width,
                     int32_t height) {
    Bytes pixels = convertedPixels(dir, image);
    if (pixels.size() != size_t(width) * size_t(height) * 4)
        return {};
    if (mask.empty())
        return pixels;
    const int32_t maskWidth = static_cast<int32_t>(field(mask, 18, 4));
    const int32_t maskHeight = static_cast<int32_t>(field(mask, 22, 4));
    const Bytes maskPixels = convertedPixels(dir, mask);
    if (maskPixels.size() != size_t(maskWidth) * size_t(maskHeight) * 4)
        return {};
    for (int32_t y = 0; y < std::min(height, maskHeight); ++y)
        for (int32_t x = 0; x < std::min(width, maskWidth); ++x) {
            const uint8_t* m = &maskPixels[(size_t(y) * size_t(maskWidth) + size_t(x)) * 4];
            if (int{m[0]} + m[1] + m[2] >= 3 * 128)
                pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = 0;
        }
    return pixels;
}

std::vector<std::string> realIcons() {
    std::vector<std::string> files;
    const std::string folders[] = {std::string(TEST_DATA_DIR) + "/icons",
                                   std::string(TEST_SOURCE_DIR) + "/../examples/icons",
                                   "/usr/include/X11/bitmaps", "/usr/share/pixmaps"};
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().string();
            if (entry.is_regular_file() && name.find("_m.bm") == std::string::npos &&
                (folder.rfind("/usr/include", 0) == 0 || name.find(".xpm") != std::string::npos ||
                 name.find(".xbm") != std::string::npos || name.find(".pm") != std::string::npos))
                files.push_back(name);
        }
    }
    return files;
}

} // namespace

TEST(IconPixels, RealIconsReadAsAnIndependentReaderReadsTheirBlocks) {
    if (!haveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    ScratchDir dir;
    const std::vector<std::string> icons = realIcons();
    ASSERT_GT(icons.size(), 60u);
    int masked = 0;
    int transparent = 0;
    for (const std::string& file : icons) {
        SCOPED_TRACE(file);
        const Decoded d = decode(file);
        const IconPixels pixels = readIconPixels(sequenceOf(d.image), sequenceOf(d.mask));
        if (d.image.empty()) {
            EXPECT_EQ(pixels.width, 0);
            EXPECT_TRUE(pixels.rgba.empty());
            continue;
        }
        ASSERT_EQ(pixels.width, d.width);
        ASSERT_EQ(pixels.height, d.height);
        const Bytes expected = expectedPixels(dir, d.image, d.mask, d.width, d.height);
        ASSERT_FALSE(expected.empty()) << "convert could not read the blocks";
        EXPECT_TRUE(pixels.rgba == expected);
        masked += !d.mask.empty();
        for (size_t i = 3; i < pixels.rgba.size(); i += 4)
            if (pixels.rgba[i] == 0) {
                ++transparent;
                break;
            }
    }
    // The icons hold masks of both kinds, and some make pixels transparent.
    EXPECT_GT(masked, 5);
    EXPECT_GT(transparent, 3);
}

TEST(IconPixels, MaskRules) {
    ScratchDir dir;
    // 4 x 2: a transparent key and two colours.
    const std::string pixmap = "! XPM2\n4 2 3 1\n. c None\nr c #ff0000\ng c #00ff00\n"
                               "r.gr\n..gg\n";
    const Decoded own = decode(dir.write("own.xpm", pixmap));
    const Sequence<int8_t> image = sequenceOf(own.image);
    const IconPixels pixels = readIconPixels(image, sequenceOf(own.mask));
    const Bytes expected = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0,   0, 255,
                            0,   0, 0, 0,   0, 0, 0, 0, 0, 255, 0, 255, 0,   255, 0, 255};
    EXPECT_EQ(pixels.rgba, expected);

    // No mask, or one that cannot be read: all opaque.
    Bytes opaque = expected;
    for (size_t i = 0; i < opaque.size(); i += 4)
        opaque[i + 3] = 255;
    EXPECT_EQ(readIconPixels(image, Sequence<int8_t>()).rgba, opaque);
    Bytes damagedMask = own.mask;
    damagedMask.resize(damagedMask.size() - 1);
    EXPECT_EQ(readIconPixels(image, sequenceOf(damagedMask)).rgba, opaque);

    // A mask file of its own size, 2 x 3, its set bits opaque: it covers the left half of
    // the top two rows (its third row lies outside); its clear bits are transparent.
    dir.write("sized_m.bm", "#define m_width 2\n#define m_height 3\n"
                            "static char m_bits[] = {0x01, 0x02, 0x03};\n");
    const Decoded sized = decode(dir.write("sized.pm", pixmap));
    ASSERT_EQ(sized.origin, MaskOrigin::MaskFile);
    const IconPixels covered = readIconPixels(sequenceOf(sized.image), sequenceOf(sized.mask));
    const std::vector<uint8_t> alpha = {255, 0, 255, 255, 0, 255, 255, 255};
    ASSERT_EQ(covered.rgba.size(), 32u);
    for (size_t i = 0; i < alpha.size(); ++i)
        EXPECT_EQ(covered.rgba[i * 4 + 3], alpha[i]) << i;

    // A bitmap: black where the bits are set, white elsewhere, opaque.
    const Decoded bitmap = decode(dir.write("b.xbm", "#define b_width 3\n#define b_height 1\n"
                                                     "static char b_bits[] = {0x05};\n"));
    const Bytes blackWhite = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_EQ(readIconPixels(sequenceOf(bitmap.image), Sequence<int8_t>()).rgba, blackWhite);
}

TEST(IconPixels, TopDownBlocksAndPaletteColours) {
    // A 2 x 2 1-bit block stored top-down (negative height) with a red and blue palette.
    Bytes block = emptyBitmapBlock(2, 2);
    const uint32_t negativeTwo = static_cast<uint32_t>(-2);
    for (size_t i = 0; i < 4; ++i)
        block[22 + i] = static_cast<uint8_t>(negativeTwo >> (8 * i));
    const uint8_t palette[] = {0, 0, 255, 0, 255, 0, 0, 0}; // entry 0 red, 1 blue
    std::copy(std::begin(palette), std::end(palette), block.begin() + 54);
    block[64] = 0x80; // stored row 0, the top: blue, red
    block[68] = 0x40; // the bottom: red, blue
    const IconPixels pixels = readIconPixels(sequenceOf(block), Sequence<int8_t>());
    const Bytes expected = {0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    EXPECT_EQ(pixels.rgba, expected);
}

TEST(IconPixels, DamagedOrHostileHeadersAreRefused) {
    const Bytes good = emptyImageBlock(4, 4);
    ASSERT_EQ(readIconPixels(sequenceOf(good), Sequence<int8_t>()).width, 4);
    const auto with = [&good](size_t offset, uint32_t value, size_t size) {
        Bytes block = good;
        for (size_t i = 0; i < size; ++i)
            block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return block;
    };
    Bytes cut = good;
    cut.resize(good.size() - 1);
    Bytes headerOnly = good;
    headerOnly.resize(53);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"too short for its headers", headerOnly},
        {"no signature", with(0, 'X', 1)},
        {"last row cut", cut},
        {"width past the rows", with(18, 5, 4)},
        {"height past the rows", with(22, 5, 4)},
        {"huge width", with(18, 0x7FFFFFFF, 4)},
        {"huge height", with(22, 0x7FFFFFFF, 4)},
        {"most negative height", with(22, 0x80000000, 4)},
        {"negative width", with(18, 0xFFFFFFFF, 4)},
        {"zero height", with(22, 0, 4)},
        {"pixel offset past the block", with(10, 0xFFFFFFF0, 4)},
        {"information header past the block", with(14, 0xFFFFFFF0, 4)},
        {"information header too small", with(14, 12, 4)},
        {"8 bits per pixel", with(28, 8, 2)},
        {"compressed", with(30, 1, 4)},
        {"two planes", with(26, 2, 2)},
    };
    for (const auto& [what, block] : cases) {
        SCOPED_TRACE(what);
        const IconPixels pixels =
            readIconPixels(sequenceOf(block), sequenceOf(emptyMaskBlock(4, 4)));
        EXPECT_EQ(pixels.width, 0);
        EXPECT_EQ(pixels.height, 0);
        EXPECT_TRUE(pixels.rgba.empty());
    }
    // A 1-bit block whose palette would overlap its pixels.
    Bytes mask = emptyMaskBlock(4, 4);
    for (size_t i = 0; i < 4; ++i)
        mask[10 + i] = static_cast<uint8_t>(58 >> (8 * i));
    EXPECT_EQ(readIconPixels(sequenceOf(mask), Sequence<int8_t>()).width, 0);
    // The same damages in a mask leave the image whole and opaque.
    for (const auto& [what, block] : cases) {
        SCOPED_TRACE(what);
        const IconPixels pixels = readIconPixels(sequenceOf(good), sequenceOf(block));
        ASSERT_EQ(pixels.rgba.size(), 64u);
        for (size_t i = 3; i < 64; i += 4)
            EXPECT_EQ(pixels.rgba[i], 255);
    }
}
