/*
 * Checks a BMP image held in memory once, in read, and then answers questions about its pixels
 * straight from the bytes. read copies the header fields and palette but keeps just a pointer to
 * the pixel data. colourAt and anyPixel both turn a row counted from the top into a stored row,
 * since BMP rows run bottom up unless the height is negative. anyPixel clips its area to the
 * picture, while colourAt relies on its caller for that.
 */
#include "dib_block_reader.hpp"

#include <algorithm>

namespace hierarchy_icon {
namespace {

constexpr size_t fileHeaderSize = 14;
constexpr size_t minimumInfoHeaderSize = 40;

// Built from single bytes, so the machine's byte order and the alignment of the block do not
// matter.
uint32_t readU32(const uint8_t* b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t readU16(const uint8_t* b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

} // namespace

DibBlock DibBlock::read(const uint8_t* bytes, size_t length, std::string& error,
                        int64_t pixelLimit) {
    error.clear();
    // These 54 bytes cover all header fields read below, the last being compression at bytes 30 to
    // 33.
    if (length < fileHeaderSize + minimumInfoHeaderSize) {
        error = "block of " + std::to_string(length) + " bytes is too short for BMP headers";
        return {};
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        error = "block does not begin with the BMP signature";
        return {};
    }
    const uint64_t pixelOffset = readU32(bytes, 10);
    const uint64_t infoSize = readU32(bytes, 14);
    const int32_t width = static_cast<int32_t>(readU32(bytes, 18));
    const int32_t signedHeight = static_cast<int32_t>(readU32(bytes, 22));
    const uint16_t planes = readU16(bytes, 26);
    const uint16_t bitsPerPixel = readU16(bytes, 28);
    const uint32_t compression = readU32(bytes, 30);
    // infoSize is held in 64 bits, so adding 14 to a value near the 32-bit limit cannot wrap
    // around and pass.
    if (infoSize < minimumInfoHeaderSize || fileHeaderSize + infoSize > length) {
        error = "information header size " + std::to_string(infoSize) + " does not fit the block";
        return {};
    }
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24) || compression != 0) {
        error = "unsupported BMP kind (" + std::to_string(bitsPerPixel) + " bits per pixel, " +
                std::to_string(planes) + " planes, compression " + std::to_string(compression) +
                ")";
        return {};
    }
    // INT32_MIN is refused because its magnitude, 2147483648, does not fit the int m_height.
    if (width <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) {
        error = "invalid size " + std::to_string(width) + " x " + std::to_string(signedHeight);
        return {};
    }
    const int64_t height = signedHeight < 0 ? -int64_t(signedHeight) : int64_t(signedHeight);
    if (int64_t(width) * height > pixelLimit) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is too large";
        return {};
    }
    // Rows are padded to a multiple of 4 bytes. Ten pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 is 8 words, so the stride is 32 bytes.
    const uint64_t stride = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
    // The offset is compared first so that the subtraction cannot go below zero.
    if (pixelOffset > length || stride * uint64_t(height) > length - pixelOffset) {
        error = "pixel data truncated: " + std::to_string(width) + " x " + std::to_string(height) +
                " needs " + std::to_string(stride * height) + " bytes from offset " +
                std::to_string(pixelOffset) + ", block has " + std::to_string(length) + " bytes";
        return {};
    }
    DibBlock block;
    if (bitsPerPixel == 1) {
        const uint64_t paletteAt = fileHeaderSize + infoSize;
        // Two entries of 4 bytes must end before the pixels. As pixelOffset is within the block by
        // now, this also keeps the palette inside it.
        if (paletteAt + 8 > pixelOffset) {
            error = "palette does not fit before the pixel data";
            return {};
        }
        for (int entry = 0; entry < 2; ++entry) {
            const size_t at = paletteAt + 4 * entry;
            // Colours are stored blue, green, red; the fourth byte of an entry is skipped.
            block.m_palette[entry] = DibColour{bytes[at + 2], bytes[at + 1], bytes[at]};
        }
    }
    block.m_width = width;
    block.m_height = static_cast<int>(height);
    block.m_bitsPerPixel = bitsPerPixel;
    block.m_topDown = signedHeight < 0;
    block.m_pixelOffset = pixelOffset;
    block.m_stride = stride;
    block.m_bytes = bytes;
    return block;
}

DibColour DibBlock::colourAt(int x, int y) const {
    // In a bottom-up picture of height 4, y = 0 is stored row 3.
    const size_t storedRow = m_topDown ? size_t(y) : size_t(m_height - 1 - y);
    const size_t row = m_pixelOffset + storedRow * m_stride;
    if (m_bitsPerPixel == 1) {
        const uint8_t byte = m_bytes[row + size_t(x) / 8];
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of the row's second byte.
        return m_palette[(byte >> (7 - x % 8)) & 1];
    }
    const size_t at = row + 3 * size_t(x);
    return DibColour{m_bytes[at + 2], m_bytes[at + 1], m_bytes[at]};
}

bool DibBlock::anyPixel(int width, int height, bool (*wanted)(const DibColour&)) const {
    const int columns = std::min(width, m_width);
    const int rows = std::min(height, m_height);
    if (columns <= 0 || rows <= 0)
        return false;
    if (m_bitsPerPixel != 1) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                if (wanted(colourAt(x, y)))
                    return true;
        return false;
    }
    // A 1-bit picture has two colours, so asking about each once is enough. When both answers
    // agree, they hold for whatever pixels the area has, and it is not empty here.
    const bool wantsZero = wanted(m_palette[0]);
    const bool wantsOne = wanted(m_palette[1]);
    if (wantsZero == wantsOne)
        return wantsZero;
    // A byte holds a wanted pixel when one of its bits differs from the unwanted value.
    const uint8_t unwanted = wantsOne ? 0x00 : 0xFF;
    const size_t wholeBytes = size_t(columns) / 8;
    // Ten columns give one whole byte and 0xC0, the top two bits of the next. Eight columns give
    // 0, so no byte past the whole ones is read.
    const uint8_t lastBits = uint8_t(0xFF00 >> (columns % 8));
    for (int y = 0; y < rows; ++y) {
        const size_t storedRow = m_topDown ? size_t(y) : size_t(m_height - 1 - y);
        const uint8_t* row = m_bytes + m_pixelOffset + storedRow * m_stride;
        for (size_t at = 0; at < wholeBytes; ++at)
            if (row[at] != unwanted)
                return true;
        // The exclusive or sets the bits that differ from the unwanted value, and the mask drops
        // row padding and pixels beyond the area.
        if (lastBits && ((row[wholeBytes] ^ unwanted) & lastBits))
            return true;
    }
    return false;
}

} // namespace hierarchy_icon
