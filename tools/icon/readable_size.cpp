#include "readable_size.hpp"

namespace hierarchy_icon {

bool isSmallEnoughToRead(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= maximumDrawnSide && height <= maximumDrawnSide &&
           int64_t(width) * height <= maximumReadPixels;
}

} // namespace hierarchy_icon
