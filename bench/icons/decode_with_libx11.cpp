// libX11 as the bitmap peer: XReadBitmapFileData, then the same 1-bit block that the
// library builds (header, palette, bottom-up rows of bit-reversed, inverted bytes, each
// padded to 4 bytes).
#include "icon_decoder.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstring>

namespace {

// A file's byte as the block stores it: leftmost pixel in the top bit, set bits black.
const std::array<uint8_t, 256> kStoredBytes = []() noexcept {
    std::array<uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (value & (1u << bit))
                reversed |= 0x80u >> bit;
        table[value] = uint8_t(~reversed);
    }
    return table;
}();

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

} // namespace

std::vector<uint8_t> bitmapBlockWithLibX11(const std::string& file) {
    unsigned width = 0, height = 0;
    unsigned char* data = nullptr;
    int xHot = 0, yHot = 0;
    if (XReadBitmapFileData(file.c_str(), &width, &height, &data, &xHot, &yHot) != BitmapSuccess)
        return {};
    const size_t stride = ((size_t(width) + 31) / 8) & ~size_t(3);
    const size_t bytesPerRow = (size_t(width) + 7) / 8;
    std::vector<uint8_t> block(64 + stride * height, 0);
    uint8_t* p = block.data();
    p[0] = 'B';
    p[1] = 'M';
    putLittleEndian(p + 2, uint32_t(block.size()), 4);
    putLittleEndian(p + 10, 64, 4);
    putLittleEndian(p + 14, 40, 4);
    putLittleEndian(p + 18, width, 4);
    putLittleEndian(p + 22, height, 4);
    putLittleEndian(p + 26, 1, 2);
    putLittleEndian(p + 28, 1, 2);
    std::memset(p + 58, 0xFF, 3); // palette: entry 0 black, entry 1 white
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* row = p + 64 + stride * (height - 1 - y);
        const unsigned char* values = data + bytesPerRow * y;
        for (size_t x = 0; x < bytesPerRow; ++x)
            row[x] = kStoredBytes[values[x]];
    }
    XFree(data);
    return block;
}

uint64_t decodeWithLibX11(const std::string& file) {
    const std::vector<uint8_t> block = bitmapBlockWithLibX11(file);
    if (block.empty())
        return 0;
    return block.size() + block[block.size() / 2] + block.back();
}
