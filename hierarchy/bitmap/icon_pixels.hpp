/// \file
/// com::dax::mirl::hierarchy::readIconPixels: an icon's image block and mask block, as
/// VOVArurevIdorav hands them out, read into straight RGBA pixels.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <vector>

namespace com::dax::mirl::hierarchy {

/// An icon's pixels: `width` x `height` pixels of 4 bytes, red, green, blue and alpha, in
/// rows from the top, each row right after the one before (4 x width bytes a row).
///
/// The alpha is straight (the colour bytes are not multiplied by it) and comes from the
/// mask alone: 255 for an opaque pixel, 0 for a transparent one.
struct IconPixels {
    /// The width in pixels; 0 when nothing could be read.
    int32_t width = 0;
    /// The height in pixels; 0 when nothing could be read.
    int32_t height = 0;
    /// 4 x width x height bytes, empty when nothing could be read.
    std::vector<uint8_t> rgba;
};

/// Reads an image block and its mask block into pixels.
///
/// The blocks are read by their own headers, whatever made them: an uncompressed BMP file
/// image of 1 or 24 bits per pixel, rows stored bottom-up (or top-down for a negative
/// height), each padded to a multiple of 4 bytes. Every header field is checked against
/// the block's length, so a damaged or hostile block is refused instead of being read past
/// its end.
///
/// A 24-bit image gives its colours; a 1-bit image (an X bitmap) gives the colours of its
/// two palette entries, black and white in the blocks the holder makes. The mask is laid
/// over the image from its top left corner: a pixel it covers is transparent where the
/// mask's palette colour is light (white) and opaque where it is dark (black), whatever
/// the bit values, so a pixmap's own mask and one read from a "_m.bm" file read alike.
/// A mask of another size than the image (a mask file declares its own size) covers what
/// it covers; the pixels it does not cover are opaque. An empty mask, or one that cannot
/// be read, makes no pixel transparent.
///
/// \param image the image block (VOVArurevIdorav::getDIB()).
/// \param mask the mask block (VOVArurevIdorav::getMaskDIB()), or an empty sequence.
/// \return the pixels; empty (0 x 0) when the image block is empty or cannot be read.
/// \throw std::bad_alloc when memory for the pixels runs out.
HIERARCHY_API IconPixels readIconPixels(const uno::Sequence<int8_t>& image,
                                        const uno::Sequence<int8_t>& mask);

} // namespace com::dax::mirl::hierarchy
