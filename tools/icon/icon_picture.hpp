// Puts an icon's image block and mask block together into one picture with transparency.
#pragma once

#include "cairo_handles.hpp"
#include "dib_block_reader.hpp"

namespace hierarchy_icon {

// Largest side of an icon that is drawn (a preview or a sheet cell); larger ones are refused.
constexpr int maximumDrawnSide = 16384;

// A mask pixel is opaque when its palette colour is dark (black in every mask the library
// writes) and transparent when it is light (white); the bit value itself means nothing.
bool isOpaqueMaskColour(const DibColour& colour);

// True when the mask makes some pixel of a `width` x `height` icon transparent: a pixel that
// the mask covers (laid from the top left corner) with a light colour. An empty mask makes
// none transparent.
bool hasTransparentPixel(const DibBlock& mask, int width, int height);

// The picture has the image's size. The mask is laid over it from the top left corner; it
// may be smaller or larger (a mask file declares its own size), and image pixels that it
// does not cover are opaque, as are all pixels when there is no mask (`mask` empty).
// Every pixel is either fully opaque or fully transparent.
Surface composeIconPicture(const DibBlock& image, const DibBlock& mask);

} // namespace hierarchy_icon
