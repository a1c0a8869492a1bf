// Renders an icon picture for looking at: enlarged by a whole factor with nearest
// neighbour sampling, transparent pixels showing a grey checkerboard.
#pragma once

#include "cairo_handles.hpp"

#include <cstdint>

namespace hierarchy_icon {

struct PreviewScale {
    static constexpr int kMinimumSide = 128;  // the shorter side reaches at least this...
    static constexpr int kMaximumSide = 4096; // ...unless the longer side would pass this
};

// The whole enlargement factor for a picture of the given size (at least 1).
int previewScaleFor(int width, int height);

// Colour (0xRRGGBB) of the checkerboard at output pixel (x, y): squares of 8 pixels, two
// greys.
uint32_t checkerboardAt(int x, int y);

// Fills the rectangle with the checkerboard, its squares counted from the rectangle's corner.
void paintCheckerboard(cairo_t* context, int x, int y, int width, int height);

// The enlarged picture over the checkerboard; every output pixel is opaque. A null picture
// gives a plain checkerboard of minimumSide x minimumSide.
Surface renderPreview(cairo_surface_t* picture);

} // namespace hierarchy_icon
