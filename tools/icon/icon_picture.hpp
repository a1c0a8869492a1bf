// Puts an icon's pixels (the image block with the mask as alpha, as the library reads them)
// into a picture that cairo draws.
#pragma once

#include "cairo_handles.hpp"

#include "hierarchy/bitmap/icon_pixels.hpp"

#include <cstdint>

namespace hierarchy_icon {

// Largest side of an icon whose pixels are read and drawn (a preview, a sheet cell, a PNG).
constexpr int maximumDrawnSide = 16384;
// Largest number of pixels read of one icon: a guard against a header's claim of a size
// that the file never paints.
constexpr int64_t maximumReadPixels = int64_t(1) << 26;

// True when an icon of `width` x `height` is within both limits.
bool isSmallEnoughToRead(int32_t width, int32_t height);

// The picture has the pixels' size, premultiplied as cairo keeps it; a pixel whose alpha is
// 0 is all zero.
Surface composeIconPicture(const com::dax::mirl::hierarchy::IconPixels& pixels);

} // namespace hierarchy_icon
