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

// The test display from $DISPLAY (opened once), or null when none can be opened.
void* testDisplay();

} // namespace icon_test
