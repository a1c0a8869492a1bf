// Draws a contact sheet of previews on a plain background.
#pragma once

#include "rgba_image.hpp"

#include <vector>

namespace hierarchy_icon {

constexpr int sheetGap = 16;
constexpr Rgba sheetBackground{0x40, 0x44, 0x4C, 255};

// The previews in a grid (see layOutSheet). An empty preview (width 0) stands for an icon
// that could not be shown: its cell gets a red cross on the checkerboard instead.
RgbaImage renderSheet(const std::vector<RgbaImage>& previews);

// The cross drawn for an icon that could not be shown, of the given size.
RgbaImage unrecognisedIconMark(int width, int height);

} // namespace hierarchy_icon
