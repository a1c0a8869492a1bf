// DIB image blocks: complete BMP file images in byte sequences, in the three kinds the
// icon readers write. Sizes are computed in 64 bits, so a block whose length would not
// fit a sequence is refused instead of being allocated.
#pragma once

#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

namespace com::dax::mirl::hierarchy::detail {

enum class DibKind {
    // 1 bit per pixel, palette entry 0 black and entry 1 white (X bitmap image or mask).
    BitmapOneBit,
    // 1 bit per pixel, palette entry 0 white and entry 1 black (pixmap transparency mask).
    PixmapMask,
    // 24 bits per pixel, blue-green-red, no palette (pixmap image).
    PixmapImage,
};

// ABI: consumers read the blocks at these offsets. The pixels follow the 14-byte file
// header and the 40-byte information header, then for the 1-bit kinds two palette
// entries of 4 bytes and two zero bytes (64, not 62), for the 24-bit kind six zero bytes
// (60, not 54).
constexpr int32_t kOneBitPixelOffset = 64;
constexpr int32_t kTrueColourPixelOffset = 60;
static_assert(kOneBitPixelOffset == 14 + 40 + 2 * 4 + 2 && kTrueColourPixelOffset == 14 + 40 + 6,
              "pixel data offsets fixed by the block consumers");

// Stores the 4 bytes of `value` lowest first, as every field and pixel of a block is
// stored, whatever the host's byte order (one 4-byte store where the host is
// little-endian).
inline void storeLittleEndian32(uint8_t* at, uint32_t value) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap32(value);
#endif
    std::memcpy(at, &value, 4);
}

// Bytes per stored row, always a multiple of 4.
int64_t dibStride(DibKind kind, int64_t width);
int32_t dibPixelOffset(DibKind kind);

// The block length for a positive width and height, or nothing when either is not
// positive or the length does not fit a signed 32-bit sequence length.
std::optional<int32_t> dibBlockLength(DibKind kind, int64_t width, int64_t height);

// How the pixel bytes of a new block start: zero, or unset for a writer that fills every
// row with its padding and zeroes the rows it leaves (zeroDibRows).
enum class DibPixels { Zeroed, Unset };

// A block of the checked length with its header (and palette) written; the header's
// other bytes are zero. The width and height must have passed dibBlockLength.
uno::Sequence<int8_t> createDibBlock(DibKind kind, int32_t width, int32_t height,
                                     DibPixels pixels = DibPixels::Zeroed);

// Whether a writer that fills the rows gains by an Unset block of `length` bytes: a small
// block is otherwise zeroed by a pass over its bytes, while a large one comes in fresh
// pages that are zero already and take no memory until written, which zeroing its
// unwritten rows would undo.
inline bool unsetPixelsPay(int64_t length) noexcept {
    return length <= int64_t{1024} * 1024;
}

// Zeroes the first `rows` stored rows of the pixels at `pixels`.
inline void zeroDibRows(uint8_t* pixels, int64_t stride, int32_t rows) noexcept {
    if (rows > 0)
        std::memset(pixels, 0, static_cast<size_t>(stride) * static_cast<size_t>(rows));
}

} // namespace com::dax::mirl::hierarchy::detail
