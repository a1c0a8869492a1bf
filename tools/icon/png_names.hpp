// The names of the PNG files that --png-dir and --gallery write, one for each icon file of
// the run: the file's base name with its last extension replaced by ".png".
#pragma once

#include <string>
#include <vector>

namespace hierarchy_icon {

// "icons/mini.x.xpm" gives "mini.x.png", "a/b/folder" gives "folder.png", ".hidden" gives
// ".hidden.png" (a leading dot starts no extension) and "-" (standard input)
// "standard-input.png".
std::string pngFileNameFor(const std::string& iconName);

// One name for each icon file, in order. Two files that would be written under one name are
// refused before anything is written: throws ToolError (a usage error) naming both.
std::vector<std::string> pngFileNamesFor(const std::vector<std::string>& iconNames,
                                         const std::string& folder);

} // namespace hierarchy_icon
