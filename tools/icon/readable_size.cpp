/*
 * Accepts a size by its sides and its area: 16384 x 4096 is exactly 2^26 pixels and passes, 16384
 * x 4097 does not.
 */
#include "readable_size.hpp"

namespace hierarchy_icon {

bool isSmallEnoughToRead(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaximumDrawnSide && height <= kMaximumDrawnSide &&
           int64_t(width) * height <= kMaximumReadPixels;
}

} // namespace hierarchy_icon
