// Writes an icon's pixels as an RGBA PNG file at the icon's own size. The pixels are stored
// as they are, straight alpha, so the colour under a transparent pixel survives (a picture
// drawn by cairo is premultiplied and would lose it).
#pragma once

#include "hierarchy/bitmap/icon_pixels.hpp"

#include <ostream>
#include <string>

namespace hierarchy_icon {

// The PNG file's bytes for `pixels` (not empty).
std::string iconPngBytes(const com::dax::mirl::hierarchy::IconPixels& pixels);

// Writes the PNG file to `path` ("-": `standardOutput`). Throws ToolError (an output error)
// naming the path and the reason when it cannot be written.
void writeIconPng(const com::dax::mirl::hierarchy::IconPixels& pixels, const std::string& path,
                  std::ostream& standardOutput);

} // namespace hierarchy_icon
