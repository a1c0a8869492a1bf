#include "preview_renderer.hpp"

#include <algorithm>

namespace hierarchy_icon {
namespace {

constexpr int checkerSquare = 8;
constexpr uint32_t lightGrey = 0xCCCCCC;
constexpr uint32_t darkGrey = 0x999999;

void setColour(cairo_t* context, uint32_t rgb) {
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

} // namespace

int previewScaleFor(int width, int height) {
    const int shorter = std::max(1, std::min(width, height));
    const int longer = std::max(1, std::max(width, height));
    int scale = (PreviewScale::minimumSide + shorter - 1) / shorter;
    if (int64_t(longer) * scale > PreviewScale::maximumSide)
        scale = PreviewScale::maximumSide / longer;
    return std::max(1, scale);
}

uint32_t checkerboardAt(int x, int y) {
    return ((x / checkerSquare) + (y / checkerSquare)) % 2 == 0 ? lightGrey : darkGrey;
}

void paintCheckerboard(cairo_t* context, int x, int y, int width, int height) {
    cairo_save(context);
    cairo_rectangle(context, x, y, width, height);
    cairo_clip(context);
    setColour(context, lightGrey);
    cairo_paint(context);
    setColour(context, darkGrey);
    for (int row = 0; row * checkerSquare < height; ++row)
        for (int column = 1 - row % 2; column * checkerSquare < width; column += 2)
            cairo_rectangle(context, x + column * checkerSquare, y + row * checkerSquare,
                            checkerSquare, checkerSquare);
    cairo_fill(context);
    cairo_restore(context);
}

Surface renderPreview(cairo_surface_t* picture) {
    if (!picture) {
        Surface board = makeImageSurface(PreviewScale::minimumSide, PreviewScale::minimumSide);
        Context context(cairo_create(board.get()));
        paintCheckerboard(context.get(), 0, 0, PreviewScale::minimumSide,
                          PreviewScale::minimumSide);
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
    cairo_pattern_set_filter(cairo_get_source(context.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(context.get());
    return preview;
}

} // namespace hierarchy_icon
