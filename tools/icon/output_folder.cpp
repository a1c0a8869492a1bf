/*
 * Prepares the places the tool writes to: joins names, makes missing folders and compares outputs
 * with inputs by file identity instead of by spelling. Failures are thrown as ToolError.
 */
#include "output_folder.hpp"

#include "tool_error.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace hierarchy_icon {

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void makeFolder(const std::string& folder) {
    // Each folder on the way down, the last one being `folder` itself.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        // For "/a/b" the steps are "/a" and "/a/b": the search starts at position 1, so the root
        // is no step of its own. At npos, substr yields the whole path.
        const std::string step = folder.substr(0, end);
        // EEXIST is accepted whatever the existing thing is; the check after the loop catches a
        // plain file of that name.
        if (!step.empty() && ::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST)
            throw ToolError(ToolError::Kind::Output,
                            "cannot make the folder " + step + ": " + std::strerror(errno));
        if (end == std::string::npos)
            break;
    }
    struct stat status {};
    // Gives 0 for a folder, ENOTDIR for anything else that exists, or the error of stat itself.
    const int error = ::stat(folder.c_str(), &status) != 0 ? errno
                      : S_ISDIR(status.st_mode)            ? 0
                                                           : ENOTDIR;
    if (error)
        throw ToolError(ToolError::Kind::Output,
                        "cannot write into " + folder + ": " + std::strerror(error));
}

void refuseOverwritingInputs(const std::vector<std::string>& outputs,
                             const std::vector<std::string>& inputs) {
    // Holds pointers into `inputs`, which outlives the map. For two names of one file, emplace
    // keeps the first, and the message names that one.
    std::map<std::pair<dev_t, ino_t>, const std::string*> inputFiles;
    for (const std::string& input : inputs) {
        struct stat status {};
        if (input != "-" && ::stat(input.c_str(), &status) == 0)
            inputFiles.emplace(std::make_pair(status.st_dev, status.st_ino), &input);
    }
    for (const std::string& output : outputs) {
        struct stat status {};
        if (output == "-" || ::stat(output.c_str(), &status) != 0)
            continue;
        const auto found = inputFiles.find(std::make_pair(status.st_dev, status.st_ino));
        if (found != inputFiles.end())
            throw ToolError(ToolError::Kind::Usage,
                            output + " would overwrite the icon file " + *found->second);
    }
}

} // namespace hierarchy_icon
