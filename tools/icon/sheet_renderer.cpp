#include "sheet_renderer.hpp"

#include "preview_renderer.hpp"
#include "sheet_layout.hpp"

#include <algorithm>
#include <cstdlib>

namespace hierarchy_icon {

RgbaImage unrecognisedIconMark(int width, int height) {
    RgbaImage mark(width, height);
    const Rgba red{0xD0, 0x20, 0x20, 255};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance to both diagonals, scaled to the shorter side.
            const long a = std::labs(long(x) * height - long(y) * width);
            const long b = std::labs(long(width - 1 - x) * height - long(y) * width);
            const long thickness = 4L * std::max(width, height);
            mark.at(x, y) = (a < thickness || b < thickness) ? red : checkerboardAt(x, y);
        }
    }
    return mark;
}

RgbaImage renderSheet(const std::vector<RgbaImage>& previews) {
    std::vector<CellSize> sizes;
    for (const RgbaImage& preview : previews)
        sizes.push_back(preview.width > 0
                            ? CellSize{preview.width, preview.height}
                            : CellSize{PreviewScale::minimumSide, PreviewScale::minimumSide});
    const SheetLayout layout = layOutSheet(sizes, sheetGap);
    RgbaImage sheet(layout.sheetWidth, layout.sheetHeight, sheetBackground);
    for (size_t i = 0; i < previews.size(); ++i) {
        const RgbaImage shown = previews[i].width > 0
                                    ? previews[i]
                                    : unrecognisedIconMark(sizes[i].width, sizes[i].height);
        const SheetPlacement& at = layout.placements[i];
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                sheet.at(at.x + x, at.y + y) = shown.at(x, y);
    }
    return sheet;
}

} // namespace hierarchy_icon
