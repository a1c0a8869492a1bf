// Reads a DIB image block (a complete BMP file image held in memory, not copied: the bytes
// must outlive the DibBlock) by its header fields:
// pixel data offset, width, height, bits per pixel, row stride and, for 1-bit blocks, the
// two palette colours. Every field is checked against the block's real length, so a
// damaged or hostile block yields an error text and never a read outside the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hierarchy_icon {

struct DibColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const DibColour& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

class DibBlock {
public:
    // Largest picture accepted, in pixels: a guard for the pictures built from a block.
    static constexpr int64_t maximumPixels = int64_t(1) << 26;

    // Checks the header; on failure `error` says why and the result is empty (width 0).
    // `pixelLimit` bounds the picture's pixels; a block that only is looked through (never
    // drawn) may pass a larger one, its length still bounds it.
    static DibBlock read(const uint8_t* bytes, size_t length, std::string& error,
                         int64_t pixelLimit = maximumPixels);

    bool empty() const { return m_width == 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bitsPerPixel; }
    // Pixel (x, y) with y counted from the top row of the picture; x and y must be inside.
    DibColour colourAt(int x, int y) const;
    // True when a pixel of the top left `width` x `height` corner (clipped to the block) has a
    // colour that `wanted` accepts. 1-bit rows are looked through a byte at a time, and the
    // search stops at the first such pixel.
    bool anyPixel(int width, int height, bool (*wanted)(const DibColour&)) const;

private:
    const uint8_t* m_bytes = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    bool m_topDown = false;
    size_t m_pixelOffset = 0;
    size_t m_stride = 0;
    DibColour m_palette[2];
};

} // namespace hierarchy_icon
