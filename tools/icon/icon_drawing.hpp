// An icon's picture for the preview and the sheet, or why it cannot be drawn.
#pragma once

#include "cairo_handles.hpp"
#include "decoded_icon.hpp"
#include "sheet_renderer.hpp"

#include <string>

namespace hierarchy_icon {

struct IconDrawing {
    Surface surface; // null when the icon cannot be drawn
    CellMark mark = CellMark::NotAnIcon;
    std::string problem; // said on standard error; empty for an icon that is not recognised
};

// The picture of a recognised icon from its blocks: a header without pixel data gives its
// area, all transparent; an icon too large to draw or a block that cannot be read gives none.
IconDrawing drawingOf(const DecodedIcon& icon);

} // namespace hierarchy_icon
