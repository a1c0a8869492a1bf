#include "sheet_renderer.hpp"

#include "preview_renderer.hpp"
#include "text_repair.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hierarchy_icon {
namespace {

constexpr double labelFontSize = 10;
constexpr uint32_t labelColour = 0xE8E8E8;
constexpr const char* ellipsis = "\u2026";

void setColour(cairo_t* context, uint32_t rgb) {
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

double textWidth(cairo_t* context, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    return extents.x_advance;
}

// Drops the last UTF-8 character of `text`.
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}

// `text` shortened with an ellipsis until it is at most `room` wide.
std::string fitted(cairo_t* context, std::string text, double room) {
    if (textWidth(context, text) <= room)
        return text;
    while (!text.empty() && textWidth(context, text + ellipsis) > room)
        dropLastCharacter(text);
    return text + ellipsis;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void releaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

double cellScaleFor(int width, int height, int cell) {
    const int longer = std::max(1, std::max(width, height));
    if (longer <= cell)
        return double(cell / longer);
    return double(cell) / longer;
}

ContactSheet::ContactSheet(const SheetLayout& layout)
    : layout(layout),
      sheet(makeImageSurface(std::max(1, layout.sheetWidth), std::max(1, layout.sheetHeight))),
      context(cairo_create(sheet.get())) {
    setColour(context.get(), sheetBackground);
    cairo_paint(context.get());
    cairo_select_font_face(context.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context.get(), labelFontSize);
}

void ContactSheet::drawIcon(int index, cairo_surface_t* picture, const std::string& name) {
    const int width = surfaceWidth(picture);
    const int height = surfaceHeight(picture);
    const double scale = cellScaleFor(width, height, layout.cell);
    const int shownWidth = std::max(1, int(std::lround(width * scale)));
    const int shownHeight = std::max(1, int(std::lround(height * scale)));
    const SheetCellOrigin cell = layout.origin(index);
    const int x = cell.x + (layout.cell - shownWidth) / 2;
    const int y = cell.y + (layout.cell - shownHeight) / 2;
    cairo_t* c = context.get();
    paintCheckerboard(c, x, y, shownWidth, shownHeight);
    cairo_save(c);
    cairo_rectangle(c, x, y, shownWidth, shownHeight);
    cairo_clip(c);
    cairo_translate(c, x, y);
    cairo_scale(c, double(shownWidth) / width, double(shownHeight) / height);
    cairo_set_source_surface(c, picture, 0, 0);
    // Whole-factor enlargement keeps the pixels square; shrinking averages them.
    cairo_pattern_set_filter(cairo_get_source(c),
                             scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(c);
    cairo_restore(c);
    drawLabel(index, name);
}

void ContactSheet::drawMark(int index, CellMark mark, const std::string& name) {
    const SheetCellOrigin cell = layout.origin(index);
    cairo_t* c = context.get();
    const double side = layout.cell;
    const double inset = 2;
    cairo_save(c);
    cairo_set_line_width(c, std::max(2.0, side / 16));
    if (mark == CellMark::Unrecognised) {
        setColour(c, unrecognisedMarkColour);
        cairo_move_to(c, cell.x + inset, cell.y + inset);
        cairo_line_to(c, cell.x + side - inset, cell.y + side - inset);
        cairo_move_to(c, cell.x + side - inset, cell.y + inset);
        cairo_line_to(c, cell.x + inset, cell.y + side - inset);
        cairo_stroke(c);
    } else {
        setColour(c, tooLargeMarkColour);
        cairo_rectangle(c, cell.x + inset, cell.y + inset, side - 2 * inset, side - 2 * inset);
        cairo_stroke(c);
        const std::string text = fitted(c, "too large", side - 4 * inset);
        cairo_move_to(c, cell.x + (side - textWidth(c, text)) / 2,
                      cell.y + side / 2 + labelFontSize / 3);
        cairo_show_text(c, text.c_str());
    }
    cairo_restore(c);
    drawLabel(index, name);
}

void ContactSheet::drawLabel(int index, const std::string& name) {
    cairo_t* c = context.get();
    const SheetCellOrigin cell = layout.origin(index);
    const double room = layout.pitchX() - 2;
    const std::string text = fitted(c, validUtf8(baseName(name)), room);
    setColour(c, labelColour);
    cairo_move_to(c, cell.x + (layout.cell - textWidth(c, text)) / 2,
                  cell.y + layout.cell + SheetLayout::labelHeight - 3);
    cairo_show_text(c, text.c_str());
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("drawing the sheet failed: ") +
                                 cairo_status_to_string(cairo_status(c)));
}

} // namespace hierarchy_icon
