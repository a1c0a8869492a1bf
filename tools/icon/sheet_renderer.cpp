#include "sheet_renderer.hpp"

#include "preview_renderer.hpp"
#include "text_repair.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace hierarchy_icon {
namespace {

constexpr double kLabelFontSize = 10;
constexpr uint32_t kLabelColour = 0xE8E8E8;
constexpr const char* kEllipsis = "\u2026";

void setColour(cairo_t* context, uint32_t rgb) {
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// The room `text` takes as the context draws it: from the pen's start or the ink's left edge,
// whichever is further left, to its advance or the ink's right edge, whichever is further.
double textWidth(cairo_t* context, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    const double left = std::min(0.0, extents.x_bearing);
    const double right = std::max(extents.x_advance, extents.x_bearing + extents.width);
    return text.empty() ? 0 : right - left;
}

// The code point that begins at `text[at]` (a valid UTF-8 text), and where the next begins.
char32_t codePointAt(const std::string& text, size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t point = lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i)
        point = point << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return point;
}

// Code points drawn together with the one before them: combining marks, variation selectors
// and the joiner (whose next code point joins too).
bool joinsThePrevious(char32_t point) {
    return (point >= 0x300 && point <= 0x36F) || (point >= 0x1AB0 && point <= 0x1AFF) ||
           (point >= 0x1DC0 && point <= 0x1DFF) || (point >= 0x20D0 && point <= 0x20FF) ||
           (point >= 0xFE00 && point <= 0xFE0F) || (point >= 0xFE20 && point <= 0xFE2F) ||
           (point >= 0xE0100 && point <= 0xE01EF) || point == 0x200D;
}

// Where each character of `text` (a valid UTF-8 text) begins, and text.size() at the end. A
// character is a code point with the combining marks after it.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    bool joinNext = false;
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const char32_t point = codePointAt(text, at);
        if (starts.empty() || !(joinNext || joinsThePrevious(point)))
            starts.push_back(start);
        joinNext = point == 0x200D;
    }
    starts.push_back(text.size());
    return starts;
}

// `text` shortened with an ellipsis at its end until it is at most `room` wide.
std::string fittedAtTheEnd(cairo_t* context, const std::string& text, double room) {
    if (textWidth(context, text) <= room)
        return text;
    const std::vector<size_t> starts = characterStarts(text);
    size_t kept = starts.size() - 1;
    while (kept > 0 && textWidth(context, text.substr(0, starts[kept]) + kEllipsis) > room)
        --kept;
    return text.substr(0, starts[kept]) + kEllipsis;
}

} // namespace

std::string fittedInTheMiddle(cairo_t* context, const std::string& text, double room) {
    if (textWidth(context, text) <= room)
        return text;
    const std::vector<size_t> starts = characterStarts(text);
    const size_t characters = starts.size() - 1;
    // `kept` characters in all, the end keeping the odd one: more of it tells names apart.
    const auto shortened = [&](size_t kept) {
        const size_t head = kept / 2;
        const size_t tail = kept - head;
        return text.substr(0, starts[head]) + kEllipsis + text.substr(starts[characters - tail]);
    };
    // The widest that fits, searched by halves: a name may be long, and the width grows with
    // the characters kept.
    size_t fits = 0, tooWide = characters;
    while (tooWide - fits > 1) {
        const size_t middle = fits + (tooWide - fits) / 2;
        if (textWidth(context, shortened(middle)) <= room)
            fits = middle;
        else
            tooWide = middle;
    }
    return shortened(fits);
}

void releaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

double cellScaleFor(int width, int height, int cell) {
    const int longer = std::max(1, std::max(width, height));
    if (longer <= cell)
        // NOLINTNEXTLINE(bugprone-integer-division): an icon that fits grows by a whole factor
        return double(cell / longer);
    return double(cell) / longer;
}

ContactSheet::ContactSheet(const SheetLayout& layout)
    : m_layout(layout),
      m_sheet(makeImageSurface(std::max(1, layout.sheetWidth), std::max(1, layout.sheetHeight))),
      m_context(cairo_create(m_sheet.get())) {
    setColour(m_context.get(), kSheetBackground);
    cairo_paint(m_context.get());
    cairo_select_font_face(m_context.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_context.get(), kLabelFontSize);
}

void ContactSheet::drawIcon(int index, cairo_surface_t* picture, const std::string& label) {
    const int width = surfaceWidth(picture);
    const int height = surfaceHeight(picture);
    const double scale = cellScaleFor(width, height, m_layout.cell);
    const int shownWidth = std::max(1, int(std::lround(width * scale)));
    const int shownHeight = std::max(1, int(std::lround(height * scale)));
    const SheetCellOrigin cell = m_layout.origin(index);
    const int x = cell.x + (m_layout.cell - shownWidth) / 2;
    const int y = cell.y + (m_layout.cell - shownHeight) / 2;
    cairo_t* c = m_context.get();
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
    drawLabel(index, label);
}

void ContactSheet::drawDamaged(int index, cairo_surface_t* picture, const std::string& label) {
    drawIcon(index, picture, label);
    drawFrame(index, kDamagedFrameColour, nullptr, true);
}

void ContactSheet::drawMark(int index, CellMark mark, const std::string& label) {
    if (mark == CellMark::NotAnIcon)
        drawFrame(index, kNotAnIconMarkColour, "not an icon");
    else
        drawFrame(index, kTooLargeMarkColour, "too large");
    drawLabel(index, label);
}

// A frame just inside the cell's square, and `word` (when given) across its middle.
void ContactSheet::drawFrame(int index, uint32_t colour, const char* word, bool dashed) {
    const SheetCellOrigin cell = m_layout.origin(index);
    cairo_t* c = m_context.get();
    const double side = m_layout.cell;
    const double inset = 2;
    cairo_save(c);
    const double lineWidth = std::max(2.0, side / 16);
    cairo_set_line_width(c, lineWidth);
    if (dashed) {
        // Four dashes and gaps to a side, each side starting with a dash at its corner.
        const double dash = (side - 2 * inset) / 8;
        cairo_set_dash(c, &dash, 1, 0);
    }
    setColour(c, colour);
    cairo_rectangle(c, cell.x + inset, cell.y + inset, side - 2 * inset, side - 2 * inset);
    cairo_stroke(c);
    if (word) {
        const std::string text = fittedAtTheEnd(c, word, side - 4 * inset);
        cairo_move_to(c, cell.x + (side - textWidth(c, text)) / 2,
                      cell.y + side / 2 + kLabelFontSize / 3);
        cairo_show_text(c, text.c_str());
    }
    cairo_restore(c);
}

std::string ContactSheet::labelFor(const std::string& label) const {
    return fittedInTheMiddle(m_context.get(), validUtf8(label), labelRoom());
}

void ContactSheet::drawLabel(int index, const std::string& label) {
    cairo_t* c = m_context.get();
    const SheetCellOrigin cell = m_layout.origin(index);
    const std::string text = labelFor(label);
    setColour(c, kLabelColour);
    cairo_move_to(c, cell.x + (m_layout.cell - textWidth(c, text)) / 2,
                  cell.y + m_layout.cell + SheetLayout::kLabelHeight - 3);
    cairo_show_text(c, text.c_str());
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("drawing the sheet failed: ") +
                                 cairo_status_to_string(cairo_status(c)));
}

} // namespace hierarchy_icon
