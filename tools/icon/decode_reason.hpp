// The one place that says why an icon was not recognised. It is computed from what the tool
// knows of the file; the library's decode report can take its place here alone.
#pragma once

#include "icon_input.hpp"

#include <string>

namespace hierarchy_icon {

// "the file is empty", or that no header of the three forms was found.
std::string notRecognisedReason(const IconInput& input);

} // namespace hierarchy_icon
