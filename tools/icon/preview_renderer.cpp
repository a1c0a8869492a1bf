/*
 * Draws a picture enlarged over a grey checkerboard. renderPreview gets the factor from
 * previewScaleFor, paints the board at output size and only then scales the context for the
 * picture, so the squares keep their size at any factor. checkerboardAt states the same pattern
 * pixel by pixel, so it and paintCheckerboard must change together.
 */
#include "preview_renderer.hpp"

#include <algorithm>

namespace hierarchy_icon {
namespace {

constexpr int kCheckerSquare = 8;
constexpr uint32_t kLightGrey = 0xCCCCCC;
constexpr uint32_t kDarkGrey = 0x999999;

void setColour(cairo_t* context, uint32_t rgb) {
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

} // namespace

// The factor is 128 divided by the shorter side, rounded up, then lowered if the longer side would
// pass 4096. A 48x48 picture gets (128 + 47) / 48 = 3 and becomes 144x144. A 16x1000 one gets 8,
// which would make 8000, so it falls to 4096 / 1000 = 4. A side above 4096 gives 0 there, which
// the last line raises to 1.
int previewScaleFor(int width, int height) {
    const int shorter = std::max(1, std::min(width, height));
    const int longer = std::max(1, std::max(width, height));
    int scale = (PreviewScale::kMinimumSide + shorter - 1) / shorter;
    if (int64_t(longer) * scale > PreviewScale::kMaximumSide)
        scale = PreviewScale::kMaximumSide / longer;
    return std::max(1, scale);
}

uint32_t checkerboardAt(int x, int y) {
    return ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0 ? kLightGrey : kDarkGrey;
}

void paintCheckerboard(cairo_t* context, int x, int y, int width, int height) {
    cairo_save(context);
    cairo_rectangle(context, x, y, width, height);
    cairo_clip(context);
    setColour(context, kLightGrey);
    cairo_paint(context);
    setColour(context, kDarkGrey);
    // Row 0 starts at column 1 and row 1 at column 0, so the dark squares alternate. Squares that
    // run past the right or bottom edge are cut off by the clip.
    for (int row = 0; row * kCheckerSquare < height; ++row)
        for (int column = 1 - row % 2; column * kCheckerSquare < width; column += 2)
            cairo_rectangle(context, x + column * kCheckerSquare, y + row * kCheckerSquare,
                            kCheckerSquare, kCheckerSquare);
    cairo_fill(context);
    cairo_restore(context);
}

Surface renderPreview(cairo_surface_t* picture) {
    if (!picture) {
        Surface board = makeImageSurface(PreviewScale::kMinimumSide, PreviewScale::kMinimumSide);
        Context context(cairo_create(board.get()));
        paintCheckerboard(context.get(), 0, 0, PreviewScale::kMinimumSide,
                          PreviewScale::kMinimumSide);
        return board;
    }
    const int width = surfaceWidth(picture);
    const int height = surfaceHeight(picture);
    const int scale = previewScaleFor(width, height);
    Surface preview = makeImageSurface(width * scale, height * scale);
    Context context(cairo_create(preview.get()));
    paintCheckerboard(context.get(), 0, 0, width * scale, height * scale);
    cairo_scale(context.get(), scale, scale);
    cairo_set_source_surface(context.get(), picture, 0, 0);
    // The filter belongs to the source pattern, so it can be set only after
    // cairo_set_source_surface has made that pattern.
    cairo_pattern_set_filter(cairo_get_source(context.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(context.get());
    return preview;
}

} // namespace hierarchy_icon
