/*
 * Explains an unrecognised icon from its size alone: no bytes, or no usable header.
 */
#include "decode_reason.hpp"

namespace hierarchy_icon {

std::string notRecognisedReason(const IconInput& input) {
    if (input.size() == 0)
        return "the file is empty";
    return "no XPM, XPM2 or XBM header with a non-zero width and height";
}

} // namespace hierarchy_icon
