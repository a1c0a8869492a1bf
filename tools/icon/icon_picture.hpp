// Puts an icon's image block and mask block together into one picture with transparency.
#pragma once

#include "dib_block.hpp"
#include "rgba_image.hpp"

namespace hierarchy_icon {

// A mask pixel is opaque when its palette colour is dark (black in every mask the library
// writes) and transparent when it is light (white); the bit value itself means nothing.
bool isOpaqueMaskColour(const DibColour& colour);

// The picture has the image's size. The mask is laid over it from the top left corner; it
// may be smaller or larger (a mask file declares its own size), and image pixels that it
// does not cover are opaque, as are all pixels when there is no mask (`mask` empty).
RgbaImage composeIconPicture(const DibBlock& image, const DibBlock& mask);

} // namespace hierarchy_icon
