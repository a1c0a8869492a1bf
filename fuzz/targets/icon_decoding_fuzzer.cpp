// Decodes arbitrary bytes as an icon file named "icon.pm", with a second part of the input
// as its "icon_m.bm" mask beside it, with a null display, and checks that the result is
// well formed: a size of 0 x 0 with no blocks, or a positive size, and every block a
// complete DIB whose length matches the width, height and depth in its own header. The
// decode report must agree with the result (a holder of size 0 x 0 reports a problem, and
// every problem's description is a line of text), and readIconPixels must read the blocks
// into pixels of the image block's size.
//
// Input: bytes 0 and 1 are the length L of the icon part (little endian); the icon file
// holds the next L bytes (or all that is left); the rest, when there is any, is written
// as the mask file, which is otherwise absent.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/bitmap/decode_report.hpp"
#include "hierarchy/bitmap/icon_pixels.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::DecodeProblem;
using com::dax::mirl::hierarchy::DecodeReport;
using com::dax::mirl::hierarchy::IconPixels;
using com::dax::mirl::hierarchy::VOVArurevIdorav;
using com::dax::mirl::uno::Sequence;

[[noreturn]] void fail(const char* what, long long value) {
    std::fprintf(stderr, "icon decoding: %s (%lld)\n", what, value);
    std::abort();
}

// The scratch directory of the run, holding the icon and its mask file; removed with
// both when the fuzzer exits.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char name[] = "/tmp/hierarchy-fuzz-icon-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        path = name;
    }
    ~ScratchDirectory() {
        ::unlink((path + "/icon.pm").c_str());
        ::unlink((path + "/icon_m.bm").c_str());
        ::rmdir(path.c_str());
    }
    std::string path;
};

const std::string& directory() {
    static const ScratchDirectory dir;
    return dir.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

uint32_t littleEndian(const Sequence<int8_t>& block, int32_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(block[at + i]);
    return value;
}

struct BlockShape {
    int32_t width = 0;
    int32_t height = 0;
};

// A block is a BMP file image: file header, 40-byte information header, a two-entry
// palette for one bit per pixel, then rows padded to 4 bytes.
BlockShape checkBlock(const Sequence<int8_t>& block) {
    const int32_t length = block.getLength();
    if (length < 60)
        fail("block shorter than its headers", length);
    if (block[0] != 'B' || block[1] != 'M')
        fail("block without the BM signature", 0);
    if (littleEndian(block, 2, 4) != static_cast<uint32_t>(length))
        fail("file size field differs from the block length", littleEndian(block, 2, 4));
    if (littleEndian(block, 14, 4) != 40)
        fail("information header size", littleEndian(block, 14, 4));
    const int64_t width = static_cast<int32_t>(littleEndian(block, 18, 4));
    const int64_t height = static_cast<int32_t>(littleEndian(block, 22, 4));
    const uint32_t depth = littleEndian(block, 28, 2);
    const uint32_t offset = littleEndian(block, 10, 4);
    if (width <= 0 || height <= 0)
        fail("block with a size that is not positive", width * 100000 + height);
    int64_t stride = 0;
    if (depth == 24 && offset == 60)
        stride = (3 * width + 3) & ~int64_t{3};
    else if (depth == 1 && offset == 64)
        stride = ((width + 31) / 8) & ~int64_t{3};
    else
        fail("depth and pixel offset do not fit", depth * 1000 + offset);
    if (stride * height + offset != length)
        fail("block length differs from its rows", stride * height + offset);
    return BlockShape{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The report agrees with what was decoded, and its description is one line.
void checkReport(const DecodeReport& report, bool decodedNothing) {
    const auto problem = static_cast<int32_t>(report.problem);
    if (problem < 0 || problem > static_cast<int32_t>(DecodeProblem::ReadError))
        fail("report with an unknown problem", problem);
    if (decodedNothing && report.complete())
        fail("a holder of size 0 x 0 reports a complete icon", 0);
    if (report.found < 0 || report.expected < 0)
        fail("report with a negative count", report.found);
    if ((report.problem == DecodeProblem::RowsMissing ||
         report.problem == DecodeProblem::ColoursMissing) &&
        report.found >= report.expected)
        fail("missing lines without anything missing", report.found);
    const std::string text = describeDecodeReport(report);
    if (text.empty() || text.find('\n') != std::string::npos)
        fail("description not one line", static_cast<long long>(text.size()));
}

constexpr int64_t kMaximumPixelsRead = int64_t{1} << 22;

// The pixels have the image block's size, and an alpha of 0 or 255 each.
void checkPixels(const IconPixels& pixels, const Sequence<int8_t>& image) {
    if (image.getLength() == 0) {
        if (pixels.width != 0 || pixels.height != 0 || !pixels.rgba.empty())
            fail("pixels of an empty image block", pixels.width);
        return;
    }
    const auto width = static_cast<int32_t>(littleEndian(image, 18, 4));
    const auto height = static_cast<int32_t>(littleEndian(image, 22, 4));
    if (pixels.width != width || pixels.height != height ||
        pixels.rgba.size() != 4 * static_cast<size_t>(width) * static_cast<size_t>(height))
        fail("pixels of another size than the image block", pixels.width);
    for (size_t alpha = 3; alpha < pixels.rgba.size(); alpha += 4)
        if (pixels.rgba[alpha] != 0 && pixels.rgba[alpha] != 255)
            fail("alpha neither opaque nor transparent", pixels.rgba[alpha]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t iconLength = data[0] | (size_t{data[1]} << 8);
    data += 2;
    size -= 2;
    if (iconLength > size)
        iconLength = size;
    const std::string icon = directory() + "/icon.pm";
    const std::string mask = directory() + "/icon_m.bm";
    writeFile(icon, data, iconLength);
    if (size > iconLength)
        writeFile(mask, data + iconLength, size - iconLength);
    else
        ::unlink(mask.c_str());

    VOVArurevIdorav* holder = new VOVArurevIdorav(nullptr, rtl::OString(icon.c_str()));
    holder->acquire();
    const auto iconSize = holder->getSize();
    const Sequence<int8_t> image = holder->getDIB();
    const Sequence<int8_t> maskBlock = holder->getMaskDIB();
    if (iconSize.Width == 0 && iconSize.Height == 0) {
        if (image.getLength() != 0 || maskBlock.getLength() != 0)
            fail("unrecognised icon with a block", image.getLength());
    } else {
        if (iconSize.Width <= 0 || iconSize.Height <= 0)
            fail("size not positive", iconSize.Width);
        if (image.getLength() != 0) {
            const BlockShape shape = checkBlock(image);
            // A pixmap's image always has the size of the header.
            if (littleEndian(image, 28, 2) == 24 &&
                (shape.width != iconSize.Width || shape.height != iconSize.Height))
                fail("pixmap image of another size than the icon", shape.width);
        }
        if (maskBlock.getLength() != 0)
            checkBlock(maskBlock);
    }
    checkReport(holder->getDecodeReport(), iconSize.Width == 0 && iconSize.Height == 0);
    // Pixels take 4 bytes each, touched, where the blocks' unfilled rows cost nothing: a
    // header that claims millions of pixels would pass the fuzzer's memory limit.
    if (int64_t{iconSize.Width} * iconSize.Height <= kMaximumPixelsRead)
        checkPixels(com::dax::mirl::hierarchy::readIconPixels(image, maskBlock), image);
    // The holder hands out the same blocks every time.
    if (!(holder->getDIB() == image) || !(holder->getMaskDIB() == maskBlock))
        fail("blocks changed between calls", 0);
    holder->release();
    return 0;
}
