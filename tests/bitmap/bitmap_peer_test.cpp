// The decoder compared with libXpm as a peer: generated pixmaps (random sizes, 1 to 3
// characters per pixel, hex and named colours, None; a blank or a tab before and after
// the key word, runs of blanks inside and after a value, a c or only a g key, a symbolic
// name after the colour, every string indented, comments holding old colour and pixel
// lines, keys defined twice; the quoted form and the plain one with its '!' comments)
// are read by XpmReadFileToXpmImage, their colours resolved with XParseColor, and
// compared pixel for pixel and mask bit for mask bit with the holder's blocks, with and
// without a display; readIconPixels on the holder's blocks gives the peer's colours and
// its transparency as straight RGBA.
//
// The generated files keep to what both read alike. Where the two differ by design the
// generator stays away: the holder paints an unresolvable colour black where the peer
// reports an error, and on a key of three or more characters defined twice the holder
// takes the later colour line, as every other reader does, and the peer the earlier.
//
// Bitmaps are compared with libX11's XReadBitmapFileData: generated ones of both data
// types, a fixture with C comments in its values (comments that the X library, which
// knows none, happens to skip as well), and every bitmap of the xbitmaps package.
#include "hierarchy/bitmap/icon_pixels.hpp"
#include "icon_test_support.hpp"
#include "support/byte_sequences.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

using namespace icon_test;
using test_support::sequenceOf;

namespace {

// The block that the holder should make of a bitmap, built from what
// XReadBitmapFileData reads: rows of (width + 7) / 8 bytes, the leftmost pixel in the
// lowest bit, stored bottom-up with the bits reversed and inverted. Empty when the
// X library cannot read the file.
Bytes blockAsTheXLibraryReadsIt(const std::string& file) {
    unsigned width = 0, height = 0;
    unsigned char* data = nullptr;
    int xHot = 0, yHot = 0;
    if (XReadBitmapFileData(file.c_str(), &width, &height, &data, &xHot, &yHot) != BitmapSuccess)
        return {};
    Bytes block = emptyBitmapBlock(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const size_t bytesPerRow = (width + 7) / 8;
    const size_t stride = (width + 31) / 32 * 4;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < bytesPerRow; ++x) {
            const unsigned value = data[y * bytesPerRow + x];
            unsigned reversed = 0;
            for (unsigned bit = 0; bit < 8; ++bit)
                if (value & (1u << bit))
                    reversed |= 0x80u >> bit;
            block.at(64 + (height - 1 - y) * stride + x) = static_cast<uint8_t>(~reversed);
        }
    XFree(data);
    return block;
}

const char* const kNames[] = {"red",  "cadet blue", "CadetBlue", "LightGoldenrodYellow", "gray60",
                              "navy", "white",      "black",     "dark slate gray",      "Orchid"};
const char kKeyCharacters[] =
    ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+@$%&*=-;:<>?/|";

std::string randomColour(std::mt19937& rng) {
    static const char hex[] = "0123456789abcdefABCDEF";
    switch (rng() % 5) {
    case 0:
        return "None";
    case 1:
        return kNames[rng() % (sizeof kNames / sizeof kNames[0])];
    default: {
        const size_t perComponent = 1 + rng() % 4;
        std::string text = "#";
        for (size_t i = 0; i < 3 * perComponent; ++i)
            text += hex[rng() % 22];
        return text;
    }
    }
}

// A colour value as writers and hand edits leave it: its words separated by runs of
// blanks or tabs now and then, and blanks after it.
std::string looselyWritten(const std::string& value, std::mt19937& rng) {
    std::string text;
    for (const char c : value)
        text +=
            c == ' ' && rng() % 3 == 0 ? std::string(rng() % 2 ? "  " : " \t") : std::string(1, c);
    if (rng() % 4 == 0)
        text += rng() % 2 ? " " : " \t ";
    return text;
}

std::string generatePixmap(std::mt19937& rng, int& width, int& height) {
    width = 1 + static_cast<int>(rng() % 40);
    height = 1 + static_cast<int>(rng() % 12);
    const int cpp = 1 + static_cast<int>(rng() % 3);
    const int colours = 1 + static_cast<int>(rng() % 12);
    const bool plain = rng() % 4 == 0;
    std::set<std::string> seen;
    std::vector<std::string> keys;
    while (static_cast<int>(keys.size()) < colours) {
        std::string key;
        for (int i = 0; i < cpp; ++i)
            key += kKeyCharacters[rng() % (sizeof kKeyCharacters - 1)];
        if (seen.insert(key).second)
            keys.push_back(key);
    }
    // Keys of one or two characters defined again, later in the table.
    std::vector<std::string> lines = keys;
    if (cpp <= 2 && rng() % 3 == 0)
        lines.push_back(keys[rng() % keys.size()]);
    // Each line: its content, and whether it is a comment that no content is made of.
    const std::string indent = !plain && rng() % 3 == 0 ? "   " : "";
    auto line = [&](const std::string& content) {
        return plain ? content + "\n" : indent + "\"" + content + "\",\n";
    };
    std::string text = plain ? "! XPM2\n" : "/* XPM */\nstatic char * peer[] = {\n";
    text += line(std::to_string(width) + " " + std::to_string(height) + " " +
                 std::to_string(lines.size()) + " " + std::to_string(cpp));
    // Old colour lines in a comment, which would shift the real ones.
    if (rng() % 3 == 0)
        text += plain ? "! old colours:\n!" + keys[0] + " c #123456\n"
                      : "/* old colours:\n\"" + keys[0] + " c #123456\",\n\"" + keys[0] +
                            " c None\",\n*/\n";
    for (const std::string& key : lines) {
        const char* const separator = rng() % 2 ? " " : "\t";
        const char* const keyWord = rng() % 4 == 0 ? "g" : "c";
        const char* const afterKeyWord = rng() % 3 == 0 ? "\t" : " ";
        const char* const symbol = rng() % 4 == 0 ? " s active_colour" : "";
        text += line(key + separator + keyWord + afterKeyWord +
                     looselyWritten(randomColour(rng), rng) + symbol);
    }
    for (int y = 0; y < height; ++y) {
        std::string pixels;
        for (int x = 0; x < width; ++x)
            pixels += keys[rng() % keys.size()];
        text +=
            plain ? pixels + "\n" : indent + "\"" + pixels + (y + 1 < height ? "\",\n" : "\"};\n");
        if (y + 1 < height && rng() % 4 == 0) {
            const std::string old(static_cast<size_t>(width * cpp), keys[0][0]);
            text += plain ? "!" + old + "\n" : "/* \"" + old + "\", */\n";
        }
    }
    return text;
}

} // namespace

TEST(PeerComparison, GeneratedPixmapsDecodeAsThePeerDecodesThem) {
    Display* display = static_cast<Display*>(testDisplay());
    if (!display)
        GTEST_SKIP() << "no X display";
    const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    std::mt19937 rng(20261220);
    ScratchDir dir;
    for (int round = 0; round < 150; ++round) {
        int width = 0, height = 0;
        const std::string file = dir.write("peer.xpm", generatePixmap(rng, width, height));
        SCOPED_TRACE("round " + std::to_string(round));
        XpmImage peer;
        std::memset(&peer, 0, sizeof peer);
        ASSERT_EQ(XpmReadFileToXpmImage(const_cast<char*>(file.c_str()), &peer, nullptr),
                  XpmSuccess);
        ASSERT_EQ(static_cast<int>(peer.width), width);
        ASSERT_EQ(static_cast<int>(peer.height), height);
        std::vector<XColor> resolved(peer.ncolors);
        std::vector<bool> transparent(peer.ncolors);
        for (unsigned i = 0; i < peer.ncolors; ++i) {
            // A colour display's fallback when a line has no c key.
            const XpmColor& entry = peer.colorTable[i];
            const char* value = entry.c_color    ? entry.c_color
                                : entry.g_color  ? entry.g_color
                                : entry.g4_color ? entry.g4_color
                                                 : entry.m_color;
            ASSERT_NE(value, nullptr);
            transparent[i] = strcasecmp(value, "none") == 0;
            if (!transparent[i]) {
                ASSERT_TRUE(XParseColor(display, colormap, value, &resolved[i])) << value;
            }
        }
        for (void* ourDisplay : {static_cast<void*>(display), static_cast<void*>(nullptr)}) {
            const Decoded ours = decode(file, ourDisplay);
            ASSERT_EQ(ours.width, width);
            const com::dax::mirl::hierarchy::IconPixels pixels =
                com::dax::mirl::hierarchy::readIconPixels(sequenceOf(ours.image),
                                                          sequenceOf(ours.mask));
            ASSERT_EQ(pixels.rgba.size(), 4 * static_cast<size_t>(width) * height);
            const size_t stride = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
            const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned index = peer.data[y * width + x];
                    const size_t row = static_cast<size_t>(height - 1 - y);
                    const size_t at = 60 + row * stride + 3 * static_cast<size_t>(x);
                    const bool painted =
                        (ours.mask.at(64 + row * maskStride + static_cast<size_t>(x) / 8) &
                         (0x80 >> (x % 8))) != 0;
                    ASSERT_EQ(painted, !transparent[index]) << "pixel " << x << "," << y;
                    const uint8_t expected[3] = {
                        transparent[index] ? uint8_t{0}
                                           : static_cast<uint8_t>(resolved[index].blue >> 8),
                        transparent[index] ? uint8_t{0}
                                           : static_cast<uint8_t>(resolved[index].green >> 8),
                        transparent[index] ? uint8_t{0}
                                           : static_cast<uint8_t>(resolved[index].red >> 8)};
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_EQ(ours.image.at(at + c), expected[c]) << "pixel " << x << "," << y;
                    const uint8_t* rgba = &pixels.rgba[4 * (static_cast<size_t>(y) * width + x)];
                    const uint8_t straight[4] = {expected[2], expected[1], expected[0],
                                                 transparent[index] ? uint8_t{0} : uint8_t{255}};
                    ASSERT_TRUE(std::equal(straight, straight + 4, rgba))
                        << "pixel " << x << "," << y;
                }
        }
        XpmFreeXpmImage(&peer);
    }
}

// Bitmaps of both data types against libX11's XReadBitmapFile: each row's last word of
// a short bitmap whose rows have an odd number of bytes gives only its low byte.
TEST(PeerComparison, GeneratedBitmapsDecodeAsTheXLibraryReadsThem) {
    Display* display = static_cast<Display*>(testDisplay());
    if (!display)
        GTEST_SKIP() << "no X display";
    std::mt19937 rng(20261221);
    ScratchDir dir;
    for (const bool words : {false, true})
        for (int width : {1, 5, 8, 9, 13, 16, 17, 24, 31, 40}) {
            const int height = 3;
            const int bytesPerRow = (width + 7) / 8;
            const int values = words ? (bytesPerRow + 1) / 2 * height : bytesPerRow * height;
            std::string text = "#define b_width " + std::to_string(width) + "\n#define b_height " +
                               std::to_string(height) + "\nstatic " +
                               (words ? "short" : "unsigned char") + " b_bits[] = {\n   ";
            char value[16];
            for (int i = 0; i < values; ++i) {
                std::snprintf(value, sizeof value, words ? "0x%04x" : "0x%02x",
                              static_cast<unsigned>(rng() % (words ? 65536 : 256)));
                text += std::string(value) + (i + 1 < values ? ", " : "};\n");
            }
            const std::string file = dir.write("peer.xbm", text);
            SCOPED_TRACE(std::string(words ? "short" : "char") + " width " + std::to_string(width));
            unsigned peerWidth = 0, peerHeight = 0;
            int xHot = 0, yHot = 0;
            Pixmap pixmap = 0;
            ASSERT_EQ(XReadBitmapFile(display, DefaultRootWindow(display), file.c_str(), &peerWidth,
                                      &peerHeight, &pixmap, &xHot, &yHot),
                      BitmapSuccess);
            XImage* image = XGetImage(display, pixmap, 0, 0, peerWidth, peerHeight, 1, XYPixmap);
            XFreePixmap(display, pixmap);
            ASSERT_NE(image, nullptr);
            const Decoded ours = decode(file);
            ASSERT_EQ(ours.width, width);
            const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t row = static_cast<size_t>(height - 1 - y);
                    // A set bit of the file is stored as 0, black in the bitmap palette.
                    const bool set =
                        (ours.image.at(64 + row * stride + static_cast<size_t>(x) / 8) &
                         (0x80 >> (x % 8))) == 0;
                    EXPECT_EQ(set, XGetPixel(image, x, y) != 0) << "pixel " << x << "," << y;
                }
            XDestroyImage(image);
        }
}

TEST(PeerComparison, CommentedBitmapDecodesAsTheXLibraryReadsIt) {
    const std::string file = fixture("commented.xbm");
    const Bytes peer = blockAsTheXLibraryReadsIt(file);
    ASSERT_FALSE(peer.empty());
    const Decoded ours = decode(file);
    EXPECT_EQ(ours.width, 16);
    EXPECT_EQ(ours.height, 4);
    EXPECT_EQ(ours.image, peer);
}

TEST(PeerComparison, PackagedBitmapsDecodeAsTheXLibraryReadsThem) {
    const std::string folder = "/usr/include/X11/bitmaps";
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                files.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    if (files.empty())
        GTEST_SKIP() << "no bitmaps in " << folder << " (install xbitmaps)";
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Bytes peer = blockAsTheXLibraryReadsIt(file);
        ASSERT_FALSE(peer.empty());
        EXPECT_EQ(decode(file).image, peer);
    }
}
