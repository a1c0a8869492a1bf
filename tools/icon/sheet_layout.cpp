/*
 * Works out a contact sheet's grid as plain numbers: the columns first, then the rows they need,
 * then the size in pixels, which is refused when too large.
 */
#include "sheet_layout.hpp"

#include "tool_error.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace hierarchy_icon {

SheetLayout layOutSheet(int count, int cell, std::optional<int> columns) {
    SheetLayout layout;
    layout.count = count;
    layout.cell = cell;
    // With no icons, columns stays 0, so origin, which divides by it, must not be called on such a
    // layout.
    if (count <= 0)
        return layout;
    if (columns) {
        // A given column count must be at least 1, since the row count below is divided by it.
        layout.columns = std::min(*columns, count);
    } else {
        // Columns * pitchX about equal to rows * pitchY.
        const double wanted =
            std::ceil(std::sqrt(double(count) * layout.pitchY() / double(layout.pitchX())));
        // For 10 icons in 48-pixel cells the pitches are 60 across and 74 down; sqrt(10 * 74 / 60)
        // is about 3.5, which gives 4 columns and then 3 rows.
        layout.columns = std::clamp(int(wanted), 1, count);
    }
    layout.rows = (count + layout.columns - 1) / layout.columns;
    // The sums are made in 64 bits so that an oversized grid is caught before the narrowing to
    // int.
    const int64_t width = SheetLayout::kGap + int64_t(layout.columns) * layout.pitchX();
    const int64_t height = SheetLayout::kGap + int64_t(layout.rows) * layout.pitchY();
    if (width > SheetLayout::kLargestSide || height > SheetLayout::kLargestSide)
        throw ToolError(ToolError::Kind::Usage,
                        "a sheet of " + std::to_string(count) + " icons in " +
                            std::to_string(layout.columns) + " columns of " + std::to_string(cell) +
                            "-pixel cells would be " + std::to_string(width) + "x" +
                            std::to_string(height) + " pixels, more than " +
                            std::to_string(SheetLayout::kLargestSide) +
                            " on a side; choose a smaller --cell or other --columns");
    layout.sheetWidth = int(width);
    layout.sheetHeight = int(height);
    return layout;
}

} // namespace hierarchy_icon
