// Reads a DIB image block (a complete BMP file image held in memory, not copied: the bytes
// must outlive the reader) by its header fields: pixel data offset, width, height, bits
// per pixel (1 or 24, uncompressed), row order and, for 1-bit blocks, the two palette
// colours. Every field is checked against the block's real length in 64-bit arithmetic,
// so a damaged or hostile header gives an empty reader, never a read outside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

struct DibColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

class DibBlockReader {
public:
    // The block's reader; empty() when its header does not describe pixels that lie
    // inside its `length` bytes.
    static DibBlockReader read(const uint8_t* bytes, size_t length);

    bool empty() const { return m_width == 0; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bitsPerPixel() const { return m_bitsPerPixel; }
    // Pixel (x, y), y counted from the top row; x and y must lie inside.
    DibColour colourAt(int32_t x, int32_t y) const;

private:
    const uint8_t* m_bytes = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 0;
    bool m_topDown = false;
    size_t m_pixelOffset = 0;
    size_t m_stride = 0;
    DibColour m_palette[2];
};

// A mask pixel is opaque when its palette colour is dark (black in every mask the library
// writes) and transparent when it is light (white); the bit value itself means nothing.
inline bool isOpaqueMaskColour(const DibColour& colour) {
    return int{colour.red} + colour.green + colour.blue < 3 * 128;
}

} // namespace com::dax::mirl::hierarchy::detail
