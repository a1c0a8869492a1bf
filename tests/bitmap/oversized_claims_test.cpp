// Icon files whose headers claim far more than the file holds, generated here: each
// must give a defined result at once, with memory in proportion to the file.
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include "support/measurement_conditions.hpp"

#include <sys/resource.h>

using namespace icon_test;
using com::dax::mirl::hierarchy::IconForm;

namespace {
long residentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

TEST(OversizedClaims, ClaimedSizesCostNothingUntilFilled) {
    if (test_support::underMemoryChecker() || test_support::underAddressSanitizer())
        GTEST_SKIP() << "a memory checker or sanitizer makes large allocations resident";
    using namespace com::dax::mirl;
    ScratchDir dir;
    const std::string bigFile = dir.write("big.xpm", "\"20000 20000 1 1\",\n");
    const std::string tallFile = dir.write("tall.xpm", "! XPM2\n1 536870895 1 1\na c #FFFFFF\na\n");
    const long before = residentKilobytes();
    {
        // 20000 x 20000 at 3 bytes a pixel is 1.2 GB of image block.
        uno::Reference<awt::XBitmap> big(
            new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(bigFile.c_str())));
        EXPECT_EQ(big->getSize().Width, 20000);
        EXPECT_EQ(big->getDIB().getLength(), 60 + 60000 * 20000);
        // Width 1 with the tallest height whose blocks fit; the one line is the top row,
        // stored last.
        uno::Reference<awt::XBitmap> tall(
            new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(tallFile.c_str())));
        const uno::Sequence<int8_t> mask = tall->getMaskDIB();
        ASSERT_EQ(mask.getLength(), 64 + 4 * 536870895);
        EXPECT_EQ(static_cast<uint8_t>(mask[mask.getLength() - 4]), 0x80);
        EXPECT_EQ(static_cast<uint8_t>(mask[64]), 0x00);
    }
    EXPECT_LT(residentKilobytes() - before, 64 * 1024) << "the untouched blocks stay unresident";
}

TEST(OversizedClaims, EnormousCountsWithFewLines) {
    ScratchDir dir;
    struct Case {
        const char* what;
        std::string content;
        int32_t width;
    };
    const Case cases[] = {
        {"many colours, three lines", "\"2 1 2147483647 1\",\n\"a c #FFFFFF\",\n\"aa\",\n", 2},
        {"colours beyond 32 bits", "\"2 1 99999999999 1\",\n\"a c #FFFFFF\",\n", 2},
        {"huge characters per pixel", "\"2 1 1 2147483647\",\n\"a c #FFFFFF\",\n\"aa\",\n", 2},
        {"characters per pixel beyond 32 bits", "\"2 1 1 99999999999\",\n\"a c red\",\n\"aa\",\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(dir.write("h.xpm", c.content));
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.image, emptyImageBlock(2, 1));
        EXPECT_EQ(d.mask, emptyMaskBlock(2, 1));
    }
}

TEST(OversizedClaims, LongLinesNulBytesAndRepeatedKeys) {
    ScratchDir dir;
    // A values line of 1 MB of digits does not fit any number.
    EXPECT_EQ(decode(dir.write("v.xpm", "\"" + std::string(1 << 20, '7') + " 1 1 1\",\n")).form,
              IconForm::NotRecognised);
    // A values line of 1 MB of blanks before the numbers is read.
    EXPECT_EQ(decode(dir.write("b.xpm", "\"" + std::string(1 << 20, ' ') + "1 1 1 1\",\n")).width,
              1);
    // A pixel line of 100 MB: its first pixels count, the rest is ignored.
    std::string huge = "! XPM2\n2 1 1 1\nw c #FFFFFF\n";
    huge += "w-";
    huge += std::string(100u << 20, 'w');
    huge += "\n";
    const Decoded longLine = decode(dir.write("long.xpm", huge));
    EXPECT_EQ(longLine.mask.at(64), 0x80);
    // NUL bytes, runs of CRs and a thousand lines of the same key.
    std::string repeated = "\"1 1 1001 1\",\n\"w c #FFFFFF\",\n";
    for (int i = 0; i < 1000; ++i)
        repeated += "\"w c #000000\",\r\r\r\n";
    repeated += std::string("\"w\0\",\n", 6);
    const Decoded keys = decode(dir.write("keys.xpm", repeated));
    EXPECT_EQ(keys.image.at(60), 0x00) << "the last colour line of a key wins";
    EXPECT_EQ(keys.mask.at(64), 0x80);
    // A bitmap data line of 1 MB of values for a small bitmap.
    std::string values = "#define v_width 8\n#define v_height 2\n";
    for (int i = 0; i < 200000; ++i)
        values += "0x01,";
    const Decoded bits = decode(dir.write("v.xbm", values + "\n"));
    EXPECT_EQ(bits.image.size(), 72u);
    EXPECT_EQ(bits.image.at(64), 0x7F);
    EXPECT_EQ(bits.image.at(68), 0x7F);
}
