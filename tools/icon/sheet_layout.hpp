// Where each icon of a contact sheet goes: a grid of fixed cells, filled row by row in the
// order the icons are given. A cell is a square for the icon with a band below it for the
// file's name.
#pragma once

#include <optional>

namespace hierarchy_icon {

struct SheetCellOrigin {
    int x = 0; // top left corner of the cell's square
    int y = 0;
};

struct SheetLayout {
    static constexpr int kGap = 12;         // between cells and around the grid
    static constexpr int kLabelHeight = 14; // the name band under each square
    static constexpr int kLargestSide = 32767;

    int count = 0;
    int cell = 0; // side of each cell's square
    int columns = 0;
    int rows = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;

    int pitchX() const { return cell + kGap; }
    int pitchY() const { return cell + kLabelHeight + kGap; }
    SheetCellOrigin origin(int index) const {
        return {kGap + (index % columns) * pitchX(), kGap + (index / columns) * pitchY()};
    }
};

// `columns` unset: as many as make the sheet nearest to square. A sheet larger than
// largestSide on a side throws ToolError (a usage error: a smaller cell or other columns
// would do).
SheetLayout layOutSheet(int count, int cell, std::optional<int> columns);

} // namespace hierarchy_icon
