// Hostile icon files: every case decodes in a child process within a time and memory
// bound and gives its decided result. Large files are generated here at test time.
//
// Decided results: a header with a width or height of 0 or less, a negative number of
// colours, fewer than one character per pixel, fewer than four numbers, or blocks longer
// than INT32_MAX bytes is unrecognised (0 x 0, both blocks empty). Memory follows the
// file, never the size its header claims: blocks are lazily zeroed. Unresolvable colours
// are black and painted; every "none" colour line is transparent. The reader only reads
// regular files (links followed): anything else behaves like a missing file.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "support/bounded_run.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace com::dax::mirl;
using test_support::Bound;
using test_support::ScratchDir;

// The decoded holder, as seen by the checks. Blocks are not copied: some are 2 GB of
// untouched, lazily zeroed memory.
struct Result {
    int32_t width = 0;
    int32_t height = 0;
    uno::Sequence<int8_t> image;
    uno::Sequence<int8_t> mask;
    hierarchy::MaskOrigin origin = hierarchy::MaskOrigin::None;
};

// Collects what differs from the expectation.
class Verdict {
public:
    template <class A, class B> void equal(const char* what, const A& got, const B& expected) {
        if (!(got == expected)) {
            std::ostringstream s;
            s << what << ": got " << got << ", expected " << expected << "; ";
            m_text += s.str();
        }
    }
    std::string result() const { return m_text; }

private:
    std::string m_text;
};

int byteAt(const uno::Sequence<int8_t>& block, int64_t offset) {
    if (offset < 0 || offset >= block.getLength())
        return -1;
    return static_cast<uint8_t>(block[static_cast<int32_t>(offset)]);
}

int64_t imageStride(int64_t width) {
    return (3 * width + 3) & ~int64_t{3};
}
int64_t maskStride(int64_t width) {
    return ((width + 31) / 8) & ~int64_t{3};
}

// The blue, green, red bytes of pixel (x, y), y counted from the top of the picture, as
// one number 0xBBGGRR; -1 outside the block.
long pixel(const Result& r, int64_t x, int64_t y) {
    const int64_t at = 60 + imageStride(r.width) * (r.height - 1 - y) + 3 * x;
    const int b = byteAt(r.image, at), g = byteAt(r.image, at + 1), red = byteAt(r.image, at + 2);
    if (b < 0 || g < 0 || red < 0)
        return -1;
    return (long{b} << 16) | (long{g} << 8) | red;
}

// The mask byte holding pixels 8k to 8k + 7 of row y (from the top).
int maskByte(const Result& r, int64_t k, int64_t y) {
    return byteAt(r.mask, 64 + maskStride(r.width) * (r.height - 1 - y) + k);
}

constexpr long kRed = 0x0000FF; // stored blue, green, red
constexpr long kGreen = 0x00FF00;
constexpr long kBlue = 0xFF0000;
constexpr long kBlack = 0;

struct IconCase {
    std::string name;
    // Writes the icon (and what lies beside it) into the directory; returns its path.
    std::function<std::string(const ScratchDir&)> make;
    // Checks the decoded holder; returns the differences.
    std::function<std::string(const Result&)> check;
    Bound bound;
};

std::ostream& operator<<(std::ostream& os, const IconCase& c) {
    return os << c.name;
}

std::function<std::string(const ScratchDir&)> file(const std::string& content,
                                                   const std::string& name = "icon.pm") {
    return [content, name](const ScratchDir& dir) { return dir.write(name, content); };
}

// Writes `head`, then `count` copies of `piece`, then `tail`, in chunks, so that large
// files cost the test no memory.
std::function<std::string(const ScratchDir&)> generated(const std::string& head,
                                                        const std::string& piece, size_t count,
                                                        const std::string& tail) {
    return [=](const ScratchDir& dir) {
        std::string path = dir.pathOf("icon.pm");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(head.data(), 1, head.size(), f);
        std::string chunk;
        size_t left = count;
        while (left > 0) {
            chunk.clear();
            for (size_t k = 0; k < 4096 && left > 0; ++k, --left)
                chunk += piece;
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        }
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
        return path;
    };
}

std::string unrecognised(const Result& r) {
    Verdict v;
    v.equal("width", r.width, 0);
    v.equal("height", r.height, 0);
    v.equal("image length", r.image.getLength(), 0);
    v.equal("mask length", r.mask.getLength(), 0);
    return v.result();
}

// A pixmap of the given size, blocks of the full length, and the given colours and mask
// bytes of its top row.
std::function<std::string(const Result&)> pixmap(int32_t width, int32_t height,
                                                 const std::vector<long>& topRow, int topMask) {
    return [=](const Result& r) {
        Verdict v;
        v.equal("width", r.width, width);
        v.equal("height", r.height, height);
        v.equal("image length", int64_t{r.image.getLength()}, imageStride(width) * height + 60);
        v.equal("mask length", int64_t{r.mask.getLength()}, maskStride(width) * height + 64);
        if (!v.result().empty())
            return v.result();
        for (size_t x = 0; x < topRow.size(); ++x)
            v.equal(("pixel " + std::to_string(x)).c_str(), pixel(r, static_cast<int64_t>(x), 0),
                    topRow[x]);
        v.equal("top mask byte", maskByte(r, 0, 0), topMask);
        return v.result();
    };
}

// An X bitmap image block of the given size whose stored bytes at the given offsets hold
// the given values.
std::function<std::string(const Result&)>
bitmap(int32_t width, int32_t height, const std::vector<std::pair<int64_t, int>>& bytes) {
    return [=](const Result& r) {
        Verdict v;
        v.equal("width", r.width, width);
        v.equal("height", r.height, height);
        v.equal("image length", int64_t{r.image.getLength()}, maskStride(width) * height + 64);
        if (!v.result().empty())
            return v.result();
        for (const auto& [offset, value] : bytes)
            v.equal(("byte " + std::to_string(offset)).c_str(), byteAt(r.image, offset), value);
        return v.result();
    };
}

const std::string kRedPixmap = "\"2 1 2 1\",\n\"a c #FF0000\",\n\"b c None\",\n\"ab\"\n";

std::function<std::string(const Result&)> pixmapWithOwnMask() {
    return [](const Result& r) {
        std::string text = pixmap(2, 1, {kRed, kBlack}, 0x80)(r);
        if (r.origin != hierarchy::MaskOrigin::Pixmap)
            text += "the mask did not come from the pixmap; ";
        return text;
    };
}

// The pixmap kRedPixmap with its "_m.bm" replaced by something that is not a regular file.
std::function<std::string(const ScratchDir&)>
pixmapWithMask(const std::function<void(const std::string&)>& makeMask) {
    return [makeMask](const ScratchDir& dir) {
        std::string icon = dir.write("icon.pm", kRedPixmap);
        makeMask(dir.pathOf("icon_m.bm"));
        return icon;
    };
}

std::function<std::string(const ScratchDir&)>
special(const std::function<void(const std::string&)>& makeIcon) {
    return [makeIcon](const ScratchDir& dir) {
        makeIcon(dir.pathOf("icon.pm"));
        return dir.pathOf("icon.pm");
    };
}

void makeDirectory(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
}
void makeFifo(const std::string& path) {
    ::mkfifo(path.c_str(), 0600);
}
void linkToDevZero(const std::string& path) {
    (void)::symlink("/dev/zero", path.c_str());
}
void danglingLink(const std::string& path) {
    (void)::symlink("/nonexistent/hierarchy/target", path.c_str());
}

const Bound kSmall{10, 64};

std::vector<IconCase> pixmapCases() {
    return {
        {"UnclosedCommentBeforeValues",
         generated("/* XPM */\nstatic char *icon[] = {\n/* a comment that never closes\n",
                   " * still inside \"the\" comment\n", 20000, ""),
         unrecognised, kSmall},
        // The comment runs to the end of the file, so the pixel line inside it counts
        // for nothing.
        {"UnclosedCommentInBody",
         file("/* XPM */\n\"2 1 1 1\",\n\"a c #FF0000\",\n/* open comment, never closed\n"
              "\"aa\"\n/* and more\n"),
         pixmap(2, 1, {0, 0}, 0), kSmall},
        {"UnclosedCommentOverManyPixelLines",
         generated("\"2 1 1 1\",\n\"a c #FF0000\",\n/* never closed\n", "\"aa\", /* \"aa\"\n",
                   200000, ""),
         pixmap(2, 1, {0, 0}, 0), kSmall},
        {"WidthZeroEnormousHeight", file("\"0 2147483647 1 1\",\n\"a c red\",\n"), unrecognised,
         kSmall},
        {"WidthOneHeightBeyondBlockLimit", file("\"1 2147483647 1 1\",\n\"a c red\",\n\"a\"\n"),
         unrecognised, kSmall},
        // 2 GB blocks for a file of 40 bytes: lazily zeroed, so nearly free.
        {"WidthOneHugeHeightLazilyZeroed", file("\"1 500000000 1 1\",\n\"a c #FF0000\",\n\"a\"\n"),
         pixmap(1, 500000000, {kRed}, 0x80), kSmall},
        {"ClaimedSquareOf20000", file("\"20000 20000 1 1\"\n"), pixmap(20000, 20000, {0, 0}, 0),
         kSmall},
        {"EnormousColourCount", file("\"2 1 2000000000 1\",\n\"a c red\",\n\"aa\",\n"),
         pixmap(2, 1, {kBlack, kBlack}, 0), kSmall},
        {"EnormousCharsPerPixel", file("\"3 1 1 2000000000\",\n\"a c red\",\n\"aaa\",\n"),
         pixmap(3, 1, {kBlack, kBlack, kBlack}, 0), kSmall},
        {"NegativeWidth", file("\"-2 1 1 1\",\n\"a c red\",\n\"aa\"\n"), unrecognised, kSmall},
        {"NegativeHeight", file("\"2 -1 1 1\",\n\"a c red\",\n\"aa\"\n"), unrecognised, kSmall},
        {"NegativeColourCount", file("\"2 1 -1 1\",\n\"a c red\",\n\"aa\"\n"), unrecognised,
         kSmall},
        {"ZeroCharsPerPixel", file("\"2 1 1 0\",\n\"a c red\",\n\"aa\"\n"), unrecognised, kSmall},
        {"NegativeCharsPerPixel", file("! XPM2\n2 1 1 -5\na c red\naa\n"), unrecognised, kSmall},
        {"FewerThanFourNumbers", file("\"2 1 1\",\n\"a c red\",\n\"aa\"\n"), unrecognised, kSmall},
        {"WidthOverflowsLong", file("\"99999999999999999999 1 1 1\",\n\"a c red\",\n\"a\"\n"),
         unrecognised, kSmall},
        {"WidthOverflows32Bits", file("\"4294967298 1 1 1\",\n\"a c red\",\n\"aa\"\n"),
         unrecognised, kSmall},
        {"HeightMostNegativeLong", file("\"2 -9223372036854775808 1 1\",\n"), unrecognised, kSmall},
        {"ValuesLineOfOneMegabyte",
         generated("\"2 1 1 1", " 9", 500000, "\",\n\"a c #FF0000\",\n\"aa\"\n"),
         pixmap(2, 1, {kRed, kRed}, 0xC0), kSmall},
        {"ValuesAfterOneMegabyteOfBlanks",
         generated("\"", " \t", 500000, "2 1 1 1\",\n\"a c #FF0000\",\n\"aa\"\n"),
         pixmap(2, 1, {kRed, kRed}, 0xC0), kSmall},
        // Memory may follow the file here: one line of 100 MB.
        {"PixelLineOf100Megabytes",
         generated("\"2 1 1 1\",\n\"a c #FF0000\",\n\"", "a", 100u << 20, "\"\n"),
         pixmap(2, 1, {kRed, kRed}, 0xC0), Bound{60, 640}},
        {"NulBytesAndRunsOfCarriageReturns",
         generated("\"2 1 2 1\"\r", "\r", 1000000,
                   std::string("\"a\0junk c #00FF00\"\r\"b c #0000FF\"\r\r\r\"ab\"\r", 40)),
         pixmap(2, 1, {kBlack, kBlue}, 0xC0), kSmall},
        // The first of repeated keys wins; every "none" line is transparent.
        {"RepeatedKeysAndSeveralNone",
         file("\"4 1 5 1\",\n\"a c #FF0000\",\n\"a c #00FF00\",\n\"b c none\",\n\"c c None\",\n"
              "\"b c #0000FF\",\n\"abcd\"\n"),
         pixmap(4, 1, {kGreen, kBlue, kBlack, kBlack}, 0xC0), kSmall},
        {"UnresolvableColourIsBlackAndPainted",
         file("\"2 1 1 1\",\n\"a c nosuchcolour\",\n\"aa\"\n"),
         pixmap(2, 1, {kBlack, kBlack}, 0xC0), kSmall},
        {"ColourLineShorterThanKey", file("\"2 1 2 3\",\n\"a\",\n\"bbb c #0000FF\",\n\"bbbbbb\"\n"),
         pixmap(2, 1, {kBlue, kBlue}, 0xC0), kSmall},
        {"ManyColourLinesOfOneCharacter",
         generated("\"2 1 100000 4\",\n", "\"x\",\n", 100000, "\"xxxxxxxx\"\n"),
         pixmap(2, 1, {kBlack, kBlack}, 0), kSmall},
    };
}

std::vector<IconCase> bitmapCases() {
    return {
        {"HugeDefinitions",
         file("#define i_width 2000000000\n#define i_height 2000000000\n0x01, 0x02\n"),
         unrecognised, kSmall},
        {"NegativeDefinitions", file("#define i_width -8\n#define i_height -2\n0x01, 0x02\n"),
         unrecognised, kSmall},
        {"NegativeHeightOnly", file("#define i_width 8\n#define i_height -2\n0x01, 0x02\n"),
         unrecognised, kSmall},
        {"TallBitmapLazilyZeroed", file("#define i_width 8\n#define i_height 500000000\n0x01\n"),
         bitmap(8, 500000000, {{64 + 4 * (500000000LL - 1), 0x7F}, {64, 0x00}}), kSmall},
        // A definition after the first data value cannot move writing: it is ignored.
        {"DefinitionsAfterData",
         file("#define i_width 8\n#define i_height 2\n0x01,\n#define i_height 100000\n"
              "#define i_width 4000\n0x02,\n0x03\n"),
         bitmap(8, 2, {{68, 0x7F}, {64, 0xBF}}), kSmall},
        {"ValuesOutside0To255",
         file("#define i_width 32\n#define i_height 1\n0x1ff, -1, 0777, 256,\n"),
         bitmap(32, 1, {{64, 0x00}, {65, 0x00}, {66, 0x00}, {67, 0xFF}}), kSmall},
        {"HugeValue",
         file("#define i_width 8\n#define i_height 1\n"
              "999999999999999999999999999999999999999999,\n"),
         [](const Result& r) {
             Verdict v;
             v.equal("image length", r.image.getLength(), 68);
             return v.result();
         },
         kSmall},
        {"ThousandsOfEmptyTokens",
         generated("#define i_width 8\n#define i_height 1\n", ",", 100000, "0x05\n0x01\n"),
         bitmap(8, 1, {{64, 0x7F}}), kSmall},
        {"MillionValuesOnOneLine",
         generated("#define i_width 8000000\n#define i_height 1\n", "0x01,", 1000000, "\n"),
         bitmap(8000000, 1, {{64, 0x7F}, {64 + 999999, 0x7F}}), kSmall},
        // Nothing is lost: the value after the opening brace counts too.
        {"DeclarationLineCarryingData",
         file("#define i_width 8\n#define i_height 2\nstatic char i_bits[] = { 0x01, 0x02,\n"
              "0x04 };\n",
              "icon.xbm"),
         bitmap(8, 2, {{68, 0x7F}, {64, 0xBF}}), kSmall},
    };
}

std::vector<IconCase> fileKindCases() {
    return {
        {"IconIsDirectory", special(makeDirectory), unrecognised, kSmall},
        {"IconIsFifoWithoutWriter", special(makeFifo), unrecognised, kSmall},
        {"IconLinksToDevZero", special(linkToDevZero), unrecognised, kSmall},
        {"IconIsDanglingLink", special(danglingLink), unrecognised, kSmall},
        {"MaskIsDirectory", pixmapWithMask(makeDirectory), pixmapWithOwnMask(), kSmall},
        {"MaskIsFifoWithoutWriter", pixmapWithMask(makeFifo), pixmapWithOwnMask(), kSmall},
        {"MaskLinksToDevZero", pixmapWithMask(linkToDevZero), pixmapWithOwnMask(), kSmall},
        {"MaskIsDanglingLink", pixmapWithMask(danglingLink), pixmapWithOwnMask(), kSmall},
    };
}

class HostileIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(HostileIcon, DecodesToItsDecidedResultWithinBounds) {
    const IconCase& c = GetParam();
    ScratchDir dir;
    const std::string path = c.make(dir);
    const test_support::Outcome outcome = test_support::runBounded(
        [&] {
            auto* holder = new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(path.c_str()));
            uno::Reference<awt::XBitmap> ref(holder);
            Result r;
            const awt::Size size = holder->getSize();
            r.width = size.Width;
            r.height = size.Height;
            r.image = holder->getDIB();
            r.mask = holder->getMaskDIB();
            r.origin = holder->getMaskOrigin();
            return c.check(r);
        },
        c.bound);
    EXPECT_TRUE(test_support::withinBound(outcome, c.bound)) << describe(outcome, c.bound);
}

std::string caseName(const ::testing::TestParamInfo<IconCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Pixmap, HostileIcon, ::testing::ValuesIn(pixmapCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Bitmap, HostileIcon, ::testing::ValuesIn(bitmapCases()), caseName);
INSTANTIATE_TEST_SUITE_P(FileKind, HostileIcon, ::testing::ValuesIn(fileKindCases()), caseName);

} // namespace
