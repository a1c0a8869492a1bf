#include "hierarchy/bitmap/icon_pixels.hpp"

#include "hierarchy/bitmap/detail/dib_block_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <new>

namespace com::dax::mirl::hierarchy {

namespace {

detail::DibBlockReader readerOf(const uno::Sequence<int8_t>& block) {
    return detail::DibBlockReader::read(reinterpret_cast<const uint8_t*>(block.getConstArray()),
                                        static_cast<size_t>(block.getLength()));
}

// Clears the alpha of the pixels that `mask` covers with a light colour.
void applyMask(IconPixels& pixels, const detail::DibBlockReader& mask) {
    const int32_t columns = std::min(pixels.width, mask.width());
    const int32_t rows = std::min(pixels.height, mask.height());
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = pixels.rgba.data() + size_t(y) * size_t(pixels.width) * 4;
        for (int32_t x = 0; x < columns; ++x)
            if (!detail::isOpaqueMaskColour(mask.colourAt(x, y)))
                row[size_t(x) * 4 + 3] = 0;
    }
}

} // namespace

IconPixels readIconPixels(const uno::Sequence<int8_t>& image, const uno::Sequence<int8_t>& mask) {
    const detail::DibBlockReader imageBlock = readerOf(image);
    IconPixels pixels;
    if (imageBlock.empty())
        return pixels;
    // The block holds at least width x height / 8 bytes and its length fits 31 bits, so
    // the pixel count is below 2^34 and 4 bytes a pixel fit a size_t of 64 bits; on a
    // 32-bit host the vector refuses a count it cannot hold.
    const uint64_t count = uint64_t(imageBlock.width()) * uint64_t(imageBlock.height()) * 4;
    if (count > pixels.rgba.max_size())
        throw std::bad_alloc();
    pixels.rgba.resize(static_cast<size_t>(count));
    pixels.width = imageBlock.width();
    pixels.height = imageBlock.height();
    uint8_t* out = pixels.rgba.data();
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x) {
            const detail::DibColour colour = imageBlock.colourAt(x, y);
            *out++ = colour.red;
            *out++ = colour.green;
            *out++ = colour.blue;
            *out++ = 255;
        }
    if (mask.hasElements()) {
        const detail::DibBlockReader maskBlock = readerOf(mask);
        if (!maskBlock.empty())
            applyMask(pixels, maskBlock);
    }
    return pixels;
}

} // namespace com::dax::mirl::hierarchy
