// Helpers of the icon tests: a scratch directory for icon files written by a test, the
// decoded result of a holder as plain byte vectors, and the test display.
#pragma once

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "support/scratch_dir.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace icon_test {

using Bytes = std::vector<uint8_t>;

// A private directory for a test's icon files, removed with its contents.
using ScratchDir = test_support::ScratchDir;

struct Decoded {
    int32_t width = 0;
    int32_t height = 0;
    Bytes image;
    Bytes mask;
    com::dax::mirl::hierarchy::IconForm form = com::dax::mirl::hierarchy::IconForm::NotRecognised;
    com::dax::mirl::hierarchy::MaskOrigin origin = com::dax::mirl::hierarchy::MaskOrigin::None;
};

Decoded decode(const std::string& path, void* display = nullptr);

// The fixture folder of the icon tests.
std::string fixture(const std::string& name);

// A little-endian field of a block.
uint32_t field(const Bytes& block, size_t offset, size_t size);

// Expected blocks, built from the layout rules independently of the library: the
// header fields, the palette for 1-bit kinds, and all pixels zero.
Bytes emptyBitmapBlock(int32_t width, int32_t height); // X bitmap: entry 0 black
Bytes emptyMaskBlock(int32_t width, int32_t height);   // pixmap mask: entry 0 white
Bytes emptyImageBlock(int32_t width, int32_t height);  // 24-bit pixmap image

// The colour that the holder gives a pixmap colour line "a c VALUE": the one pixel of a
// 1 x 1 pixmap, as 8-bit red, green and blue. The decoding runs through the library, so
// the display's colour cache is the library's own.
struct Colour8 {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
Colour8 colourOfValue(const std::string& value, void* display = nullptr);

// The test display from $DISPLAY (opened once), or null when none can be opened.
void* testDisplay();

} // namespace icon_test
