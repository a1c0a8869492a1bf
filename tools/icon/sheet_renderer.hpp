// Draws a contact sheet: each icon scaled into its cell over the checkerboard, the file's base
// name under it, and a mark in the cell of an icon that cannot be shown.
#pragma once

#include "cairo_handles.hpp"
#include "sheet_layout.hpp"

#include <cstdint>
#include <string>

namespace hierarchy_icon {

constexpr uint32_t sheetBackground = 0x40444C;
constexpr uint32_t unrecognisedMarkColour = 0xD02020; // a cross over the empty cell
constexpr uint32_t tooLargeMarkColour = 0xE09020;     // a frame and "too large"

enum class CellMark { Unrecognised, TooLarge };

// The factor an icon of the given size is drawn with in a cell: a whole factor of at least 1
// when it fits (nearest neighbour enlargement), below 1 when it must shrink.
double cellScaleFor(int width, int height, int cell);

// `text` (UTF-8) as it fits `room` pixels in the context's font, measured as the context draws
// it: whole, or with its middle replaced by an ellipsis so that both its beginning and its end
// stay readable. A character (a code point with the combining marks after it) is never cut.
std::string fittedInTheMiddle(cairo_t* context, const std::string& text, double room);

// Frees the font data that drawing the names loaded (cairo's font caches and fontconfig's
// configuration), so that a leak checker sees none at exit. Call it once every surface and
// context is gone.
void releaseFontCaches();

class ContactSheet {
public:
    explicit ContactSheet(const SheetLayout& layout);

    // Draws `picture` (any size) into cell `index` and `name` under it.
    void drawIcon(int index, cairo_surface_t* picture, const std::string& name);
    // Marks cell `index` as holding an icon that cannot be shown, with `name` under it.
    void drawMark(int index, CellMark mark, const std::string& name);

    cairo_surface_t* surface() const { return m_sheet.get(); }

    // The label under the cell of the icon file `name`: its base name as UTF-8 (U+FFFD for
    // each invalid sequence), shortened in the middle to labelRoom().
    std::string labelFor(const std::string& name) const;
    // The width a label may take: the cell and most of the gaps beside it.
    double labelRoom() const { return m_layout.pitchX() - 2; }

private:
    void drawLabel(int index, const std::string& name);

    SheetLayout m_layout;
    Surface m_sheet;
    Context m_context;
};

} // namespace hierarchy_icon
