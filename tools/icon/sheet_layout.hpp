// Where each picture of a contact sheet goes: a grid of equal cells, filled row by row in
// the order the pictures are given, each picture centred in its cell.
#pragma once

#include <vector>

namespace hierarchy_icon {

struct CellSize {
    int width = 0;
    int height = 0;
};

struct SheetPlacement {
    int x = 0; // top left corner of the picture on the sheet
    int y = 0;
};

struct SheetLayout {
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;
    std::vector<SheetPlacement> placements; // one per picture, in the given order
};

// `gap` pixels separate the cells and surround the grid. The grid is as near to square as
// the count allows (columns = ceil(sqrt(count))); cells are as large as the largest picture.
SheetLayout layOutSheet(const std::vector<CellSize>& pictures, int gap);

} // namespace hierarchy_icon
