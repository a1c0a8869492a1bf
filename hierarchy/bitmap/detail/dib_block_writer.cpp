#include "hierarchy/bitmap/detail/dib_block_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace com::dax::mirl::hierarchy::detail {

namespace {

void putLittleEndian(int8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<int8_t>((value >> (8 * i)) & 0xFF);
}

void putPaletteEntry(int8_t* at, uint8_t grey) {
    at[0] = static_cast<int8_t>(grey);
    at[1] = static_cast<int8_t>(grey);
    at[2] = static_cast<int8_t>(grey);
    at[3] = 0;
}

// A large block is written row by row right after it is made. Where the system gives
// huge pages on request, asking for them for the block's whole 2 MiB extents saves a
// page fault every 4 KiB; the block's pages still become resident only when written,
// so a block that is never filled costs no more than before.
void preferHugePages(int8_t* block, size_t length) noexcept {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kExtent = uintptr_t{2} * 1024 * 1024;
    if (length < 4 * kExtent)
        return;
    const uintptr_t first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (first + kExtent - 1) & ~(kExtent - 1);
    const uintptr_t end = (first + length) & ~(kExtent - 1);
    if (end > begin)
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the whole extents inside the block
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)length;
#endif
}

} // namespace

int64_t dibStride(DibKind kind, int64_t width) {
    if (kind == DibKind::PixmapImage)
        return (3 * width + 3) & ~int64_t{3};
    return ((width + 31) / 8) & ~int64_t{3};
}

int32_t dibPixelOffset(DibKind kind) {
    return kind == DibKind::PixmapImage ? kTrueColourPixelOffset : kOneBitPixelOffset;
}

std::optional<int32_t> dibBlockLength(DibKind kind, int64_t width, int64_t height) {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    // Keeps 3 * width and stride * height far from 64-bit overflow.
    if (width <= 0 || height <= 0 || width > limit || height > limit)
        return std::nullopt;
    const int64_t length = dibStride(kind, width) * height + dibPixelOffset(kind);
    if (length > limit)
        return std::nullopt;
    return static_cast<int32_t>(length);
}

uno::Sequence<int8_t> createDibBlock(DibKind kind, int32_t width, int32_t height,
                                     DibPixels pixels) {
    const std::optional<int32_t> length = dibBlockLength(kind, width, height);
    if (!length)
        throw std::bad_array_new_length();
    uno::Sequence<int8_t> block = pixels == DibPixels::Unset
                                      ? uno::Sequence<int8_t>::withUnsetBytes(*length)
                                      : uno::Sequence<int8_t>(*length);
    int8_t* p = block.getArray();
    if (pixels == DibPixels::Unset)
        std::memset(p, 0, static_cast<size_t>(dibPixelOffset(kind)));
    else
        preferHugePages(p, static_cast<size_t>(*length));
    const bool oneBit = kind != DibKind::PixmapImage;
    p[0] = 'B';
    p[1] = 'M';
    putLittleEndian(p + 2, static_cast<uint32_t>(block.getLength()), 4);
    putLittleEndian(p + 10, static_cast<uint32_t>(dibPixelOffset(kind)), 4);
    putLittleEndian(p + 14, 40, 4);
    putLittleEndian(p + 18, static_cast<uint32_t>(width), 4);
    putLittleEndian(p + 22, static_cast<uint32_t>(height), 4);
    putLittleEndian(p + 26, 1, 2);
    putLittleEndian(p + 28, oneBit ? 1 : 24, 2);
    if (kind == DibKind::BitmapOneBit) {
        putPaletteEntry(p + 54, 0x00);
        putPaletteEntry(p + 58, 0xFF);
    } else if (kind == DibKind::PixmapMask) {
        putPaletteEntry(p + 54, 0xFF);
        putPaletteEntry(p + 58, 0x00);
    }
    return block;
}

} // namespace com::dax::mirl::hierarchy::detail
