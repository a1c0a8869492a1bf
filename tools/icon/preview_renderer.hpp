// Renders an icon picture for looking at: enlarged by a whole factor with nearest
// neighbour sampling, transparent pixels showing a grey checkerboard.
#pragma once

#include "rgba_image.hpp"

namespace hierarchy_icon {

struct PreviewScale {
    static constexpr int minimumSide = 128;  // the shorter side reaches at least this...
    static constexpr int maximumSide = 4096; // ...unless the longer side would pass this
};

// The whole enlargement factor for a picture of the given size (at least 1).
int previewScaleFor(int width, int height);

// Colour of the checkerboard at output pixel (x, y): squares of 8 pixels, two greys.
Rgba checkerboardAt(int x, int y);

// The enlarged picture over the checkerboard; every output pixel is opaque. A picture of
// size 0 x 0 gives a plain checkerboard of minimumSide x minimumSide.
RgbaImage renderPreview(const RgbaImage& picture);

} // namespace hierarchy_icon
