#include "icon_picture.hpp"

#include <cstdint>

namespace hierarchy_icon {

bool isOpaqueMaskColour(const DibColour& colour) {
    return int(colour.red) + colour.green + colour.blue < 3 * 128;
}

bool hasTransparentPixel(const DibBlock& mask, int width, int height) {
    return !mask.empty() && mask.anyPixel(width, height, [](const DibColour& colour) {
        return !isOpaqueMaskColour(colour);
    });
}

Surface composeIconPicture(const DibBlock& image, const DibBlock& mask) {
    Surface picture = makeImageSurface(image.width(), image.height());
    cairo_surface_flush(picture.get());
    unsigned char* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < image.width(); ++x) {
            const bool covered = !mask.empty() && x < mask.width() && y < mask.height();
            if (covered && !isOpaqueMaskColour(mask.colourAt(x, y))) {
                row[x] = 0; // transparent; cairo keeps colours premultiplied by alpha
                continue;
            }
            const DibColour colour = image.colourAt(x, y);
            row[x] = 0xFF000000u | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 |
                     colour.blue;
        }
    }
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

} // namespace hierarchy_icon
