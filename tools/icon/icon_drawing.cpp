#include "icon_drawing.hpp"

#include "dib_block_reader.hpp"
#include "icon_picture.hpp"

#include <algorithm>

namespace hierarchy_icon {
namespace {

DibBlock readBlock(const com::dax::mirl::uno::Sequence<int8_t>& block, std::string& error) {
    return DibBlock::read(reinterpret_cast<const uint8_t*>(block.getConstArray()),
                          size_t(block.getLength()), error);
}

} // namespace

IconDrawing drawingOf(const DecodedIcon& icon) {
    IconDrawing picture;
    const IconSummary& summary = icon.summary;
    if (!icon.recognised())
        return picture;
    if (summary.width > maximumDrawnSide || summary.height > maximumDrawnSide ||
        int64_t(summary.width) * summary.height > DibBlock::maximumPixels) {
        picture.mark = CellMark::TooLarge;
        picture.problem = "too large to draw (" + std::to_string(summary.width) + "x" +
                          std::to_string(summary.height) + " pixels; at most " +
                          std::to_string(maximumDrawnSide) + " on a side and " +
                          std::to_string(DibBlock::maximumPixels) + " in all)";
        return picture;
    }
    std::string error;
    if (!icon.image.hasElements()) {
        // A header without pixel data: the icon's area, all transparent.
        picture.surface = makeImageSurface(std::max(1, summary.width), std::max(1, summary.height));
        return picture;
    }
    const DibBlock image = readBlock(icon.image, error);
    if (image.empty()) {
        picture.problem = "image block unreadable: " + error;
        return picture;
    }
    DibBlock mask;
    if (icon.mask.hasElements()) {
        mask = readBlock(icon.mask, error);
        if (mask.empty())
            picture.problem = "mask block unreadable, shown without it: " + error;
    }
    picture.surface = composeIconPicture(image, mask);
    return picture;
}

} // namespace hierarchy_icon
