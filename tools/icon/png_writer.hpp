// Writes a picture as an 8-bit RGB PNG file (alpha is dropped: callers flatten first).
#pragma once

#include "rgba_image.hpp"

#include <string>

namespace hierarchy_icon {

// Returns an empty text on success, otherwise why the file could not be written.
std::string writePngFile(const std::string& path, const RgbaImage& picture);

} // namespace hierarchy_icon
