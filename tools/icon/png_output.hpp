// Writes a picture as a PNG file, or to the given standard output stream for "-".
#pragma once

#include <cairo.h>

#include <ostream>
#include <string>

namespace hierarchy_icon {

// Throws ToolError (an output error) naming the path and the reason when it cannot be written.
void writePng(cairo_surface_t* picture, const std::string& path, std::ostream& standardOutput);

} // namespace hierarchy_icon
