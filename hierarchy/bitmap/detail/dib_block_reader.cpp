/*
 * Turns the header of an in-memory BMP into a small set of validated fields, then looks up single
 * pixels through them. The static read does all the checking and fills a reader only after the
 * last check passes, so any refusal returns the default, empty one. colourAt repeats no check: it
 * needs a non-empty reader and coordinates inside the image.
 */
#include "hierarchy/bitmap/detail/dib_block_reader.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kMinimumInfoHeaderSize = 40;
constexpr uint64_t kPaletteSize = 2 * 4;

// Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would
// overflow a signed int.
uint32_t readU32(const uint8_t* b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

uint16_t readU16(const uint8_t* b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

} // namespace

DibBlockReader DibBlockReader::read(const uint8_t* bytes, size_t length) {
    if (!bytes || length < kFileHeaderSize + kMinimumInfoHeaderSize || bytes[0] != 'B' ||
        bytes[1] != 'M')
        return {};
    const uint64_t pixelOffset = readU32(bytes, 10);
    const uint64_t infoSize = readU32(bytes, 14);
    const int32_t width = static_cast<int32_t>(readU32(bytes, 18));
    const int32_t signedHeight = static_cast<int32_t>(readU32(bytes, 22));
    const uint16_t planes = readU16(bytes, 26);
    const uint16_t bitsPerPixel = readU16(bytes, 28);
    const uint32_t compression = readU32(bytes, 30);
    if (infoSize < kMinimumInfoHeaderSize || kFileHeaderSize + infoSize > length)
        return {};
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24) || compression != 0)
        return {};
    // INT32_MIN has no positive counterpart.
    if (width <= 0 || signedHeight == 0 || signedHeight == INT32_MIN)
        return {};
    const uint64_t height =
        signedHeight < 0 ? uint64_t(-int64_t{signedHeight}) : uint64_t(signedHeight);
    // Width and height are below 2^31, so stride * height stays below 2^64.
    const uint64_t stride = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
    // The first test keeps the subtraction from wrapping. Rows are padded to 4 bytes: 33 one-bit
    // pixels give (33 + 31) / 32 = 2 words, 8 bytes.
    if (pixelOffset > length || stride * height > length - pixelOffset)
        return {};
    DibBlockReader block;
    if (bitsPerPixel == 1) {
        const uint64_t paletteAt = kFileHeaderSize + infoSize;
        // pixelOffset is already within length, so a palette ending by it is too.
        if (paletteAt + kPaletteSize > pixelOffset)
            return {};
        for (int entry = 0; entry < 2; ++entry) {
            const size_t at = static_cast<size_t>(paletteAt) + 4 * static_cast<size_t>(entry);
            // Palette entries are stored blue, green, red.
            block.m_palette[entry] = DibColour{bytes[at + 2], bytes[at + 1], bytes[at]};
        }
    }
    block.m_width = width;
    block.m_height = static_cast<int32_t>(height);
    block.m_bitsPerPixel = bitsPerPixel;
    block.m_topDown = signedHeight < 0;
    block.m_pixelOffset = static_cast<size_t>(pixelOffset);
    block.m_stride = static_cast<size_t>(stride);
    block.m_bytes = bytes;
    return block;
}

DibColour DibBlockReader::colourAt(int32_t x, int32_t y) const {
    // Bottom-up blocks store the last row first: with height 3, y 0 is stored row 2.
    const size_t storedRow = m_topDown ? size_t(y) : size_t(m_height - 1 - y);
    const size_t row = m_pixelOffset + storedRow * m_stride;
    if (m_bitsPerPixel == 1) {
        const uint8_t byte = m_bytes[row + size_t(x) / 8];
        // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1.
        return m_palette[(byte >> (7 - x % 8)) & 1];
    }
    const size_t at = row + 3 * size_t(x);
    return DibColour{m_bytes[at + 2], m_bytes[at + 1], m_bytes[at]};
}

} // namespace com::dax::mirl::hierarchy::detail
