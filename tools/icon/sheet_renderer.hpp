// Draws a contact sheet: each icon scaled into its cell over the checkerboard, its label under
// it, and a mark in the cell of an icon that cannot be shown.
#pragma once

#include "cairo_handles.hpp"
#include "sheet_layout.hpp"

#include <cstdint>
#include <string>

namespace hierarchy_icon {

constexpr uint32_t kSheetBackground = 0x40444C;
// Marks are frames with a word in an otherwise empty cell, so that none looks like an icon
// (many icon themes have a red cross of their own).
constexpr uint32_t kNotAnIconMarkColour = 0x9098A0; // a grey frame and "not an icon"
constexpr uint32_t kTooLargeMarkColour = 0xE09020;  // an orange frame and "too large"
constexpr uint32_t kDamagedFrameColour = 0xF04828;  // a dashed red-orange frame around what
                                                    // was decoded

enum class CellMark { NotAnIcon, TooLarge };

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

    // Draws `picture` (any size) into cell `index` and `label` under it.
    void drawIcon(int index, cairo_surface_t* picture, const std::string& label);
    // Draws what was decoded of a damaged icon as drawIcon does, framed so that it is not
    // taken for a whole one.
    void drawDamaged(int index, cairo_surface_t* picture, const std::string& label);
    // Marks cell `index` as holding an icon that cannot be shown, with `label` under it.
    void drawMark(int index, CellMark mark, const std::string& label);

    cairo_surface_t* surface() const { return m_sheet.get(); }

    // `label` as it is drawn under a cell: as UTF-8 (U+FFFD for each invalid sequence),
    // shortened in the middle to labelRoom().
    std::string labelFor(const std::string& label) const;
    // The width a label may take: the cell and most of the gaps beside it.
    double labelRoom() const { return m_layout.pitchX() - 2; }

private:
    void drawLabel(int index, const std::string& label);
    void drawFrame(int index, uint32_t colour, const char* word, bool dashed = false);

    SheetLayout m_layout;
    Surface m_sheet;
    Context m_context;
};

} // namespace hierarchy_icon
