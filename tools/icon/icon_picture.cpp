#include "icon_picture.hpp"

namespace hierarchy_icon {

bool isOpaqueMaskColour(const DibColour& colour) {
    return int(colour.red) + colour.green + colour.blue < 3 * 128;
}

RgbaImage composeIconPicture(const DibBlock& image, const DibBlock& mask) {
    RgbaImage picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const DibColour colour = image.colourAt(x, y);
            const bool covered = !mask.empty() && x < mask.width() && y < mask.height();
            const bool opaque = !covered || isOpaqueMaskColour(mask.colourAt(x, y));
            picture.at(x, y) =
                Rgba{colour.red, colour.green, colour.blue, uint8_t(opaque ? 255 : 0)};
        }
    }
    return picture;
}

} // namespace hierarchy_icon
