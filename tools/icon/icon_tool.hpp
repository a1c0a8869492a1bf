// hierarchy-icon as a function: decodes the icons named on the command line with the
// library's bitmap holder, prints one line for each and writes the requested outputs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hierarchy_icon {

enum ExitStatus { allRecognised = 0, someNotRecognised = 1, usageOrOutputError = 2 };

// `arguments` are those after the program name. Returns the exit status.
int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace hierarchy_icon
