// Puts an icon's pixels (the image block with the mask as alpha, as the library reads them)
// into a picture that cairo draws.
#pragma once

#include "cairo_handles.hpp"
#include "readable_size.hpp"

#include "hierarchy/bitmap/icon_pixels.hpp"

#include <cstdint>

namespace hierarchy_icon {

// The picture has the pixels' size, premultiplied as cairo keeps it; a pixel whose alpha is
// 0 is all zero.
Surface composeIconPicture(const com::dax::mirl::hierarchy::IconPixels& pixels);

} // namespace hierarchy_icon
