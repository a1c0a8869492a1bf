// The folder that --png-dir and --gallery write into, and the check that no output of the
// run would overwrite one of the icon files it reads.
#pragma once

#include <string>
#include <vector>

namespace hierarchy_icon {

// `name` inside `folder`, without a doubled slash for a folder named with a trailing one.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Makes `folder` and the folders above it that are missing (mode 0777 less the umask). Throws
// ToolError (an output error) naming the folder and the reason when it cannot be made.
void makeFolder(const std::string& folder);

// Throws ToolError (a usage error) when one of `outputs` is the same file as one of
// `inputs` (by device and inode: links and other names of it included). Outputs that do not
// exist yet overwrite nothing.
void refuseOverwritingInputs(const std::vector<std::string>& outputs,
                             const std::vector<std::string>& inputs);

} // namespace hierarchy_icon
