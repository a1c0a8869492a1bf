/*
 * Decides whether an icon can be drawn and yields either its surface or the reason why not. The
 * checks run from cheap to costly: recognition, size, presence of an image block, readable pixels,
 * and only then composition.
 */
#include "icon_drawing.hpp"

#include "icon_picture.hpp"

#include <algorithm>

namespace hierarchy_icon {

IconDrawing drawingOf(const DecodedIcon& icon) {
    IconDrawing picture;
    const IconSummary& summary = icon.summary;
    if (!icon.recognised())
        return picture;
    // This must precede the surfaces made below, which would otherwise be allocated at whatever
    // size the header claims. A side of 0 counts as 1.
    if (!isSmallEnoughToRead(std::max(1, summary.width), std::max(1, summary.height))) {
        picture.mark = CellMark::TooLarge;
        picture.problem = "too large to draw (" + std::to_string(summary.width) + "x" +
                          std::to_string(summary.height) + " pixels; at most " +
                          std::to_string(kMaximumDrawnSide) + " on a side and " +
                          std::to_string(kMaximumReadPixels) + " in all)";
        return picture;
    }
    if (!icon.image.hasElements()) {
        // A header without pixel data: the icon's area, all transparent.
        picture.surface = makeImageSurface(std::max(1, summary.width), std::max(1, summary.height));
        return picture;
    }
    if (icon.pixels.rgba.empty()) {
        picture.problem = "the image block cannot be read";
        return picture;
    }
    picture.surface = composeIconPicture(icon.pixels);
    return picture;
}

} // namespace hierarchy_icon
