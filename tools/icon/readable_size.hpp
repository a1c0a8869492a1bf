// The largest icon whose pixels the tool reads and draws (a preview, a sheet cell, a PNG).
#pragma once

#include <cstdint>

namespace hierarchy_icon {

// Largest side of an icon whose pixels are read and drawn.
constexpr int kMaximumDrawnSide = 16384;
// Largest number of pixels read of one icon: a guard against a header's claim of a size
// that the file never paints.
constexpr int64_t kMaximumReadPixels = int64_t(1) << 26;

// True when an icon of `width` x `height` is within both limits.
bool isSmallEnoughToRead(int32_t width, int32_t height);

} // namespace hierarchy_icon
