#include "sheet_layout.hpp"

#include <algorithm>

namespace hierarchy_icon {

SheetLayout layOutSheet(const std::vector<CellSize>& pictures, int gap) {
    SheetLayout layout;
    const int count = static_cast<int>(pictures.size());
    if (count == 0)
        return layout;
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    layout.columns = columns;
    layout.rows = (count + columns - 1) / columns;
    for (const CellSize& picture : pictures) {
        layout.cellWidth = std::max(layout.cellWidth, picture.width);
        layout.cellHeight = std::max(layout.cellHeight, picture.height);
    }
    layout.sheetWidth = gap + layout.columns * (layout.cellWidth + gap);
    layout.sheetHeight = gap + layout.rows * (layout.cellHeight + gap);
    for (int i = 0; i < count; ++i) {
        const int cellX = gap + (i % columns) * (layout.cellWidth + gap);
        const int cellY = gap + (i / columns) * (layout.cellHeight + gap);
        layout.placements.push_back({cellX + (layout.cellWidth - pictures[size_t(i)].width) / 2,
                                     cellY + (layout.cellHeight - pictures[size_t(i)].height) / 2});
    }
    return layout;
}

} // namespace hierarchy_icon
