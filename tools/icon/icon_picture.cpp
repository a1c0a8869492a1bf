/*
 * Turns rows of straight RGBA bytes into cairo's 32-bit words, alpha in the top byte and each
 * colour scaled by it.
 */
#include "icon_picture.hpp"

namespace hierarchy_icon {

Surface composeIconPicture(const com::dax::mirl::hierarchy::IconPixels& pixels) {
    Surface picture = makeImageSurface(pixels.width, pixels.height);
    cairo_surface_flush(picture.get());
    unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    for (int y = 0; y < pixels.height; ++y) {
        // Rows are found by cairo's stride, which may exceed width * 4; the source rows are packed
        // without padding.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        const uint8_t* from = pixels.rgba.data() + size_t(y) * size_t(pixels.width) * 4;
        for (int x = 0; x < pixels.width; ++x, from += 4) {
            const uint32_t alpha = from[3];
            // Adding 127 rounds to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100,
            // and alpha 255 keeps the value.
            const auto premultiplied = [alpha](uint8_t value) {
                return (uint32_t(value) * alpha + 127) / 255;
            };
            row[x] = alpha << 24 | premultiplied(from[0]) << 16 | premultiplied(from[1]) << 8 |
                     premultiplied(from[2]);
        }
    }
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

} // namespace hierarchy_icon
