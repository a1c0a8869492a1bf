// hierarchy-icon as a function: decodes the icons named on the command line with the
// library's bitmap holder, prints one line for each and writes the requested outputs.
#pragma once

#include "tool_error.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace hierarchy_icon {

// `arguments` are those after the program name. Returns the exit status of the icons read
// (allRecognised or someNotRecognised); a usage error, an output that cannot be written or a
// display that cannot be opened throws ToolError.
int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace hierarchy_icon
