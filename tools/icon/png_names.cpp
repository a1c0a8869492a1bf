/*
 * Derives PNG file names from icon paths by text alone, without looking at the disk, and refuses a
 * list in which two icons come out with the same name.
 */
#include "png_names.hpp"

#include "output_folder.hpp"
#include "tool_error.hpp"

#include <map>

namespace hierarchy_icon {

std::string pngFileNameFor(const std::string& iconName) {
    if (iconName == "-")
        return "standard-input.png";
    std::string base = iconName;
    // Trailing slashes go first, or the text after the last slash would be empty: "a/b/" becomes
    // "a/b" and then "b".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (const size_t slash = base.rfind('/'); slash != std::string::npos)
        base = base.substr(slash + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    return base + ".png";
}

std::vector<std::string> pngFileNamesFor(const std::vector<std::string>& iconNames,
                                         const std::string& folder) {
    std::vector<std::string> names;
    std::map<std::string, size_t> firstWithName;
    for (size_t index = 0; index < iconNames.size(); ++index) {
        names.push_back(pngFileNameFor(iconNames[index]));
        // emplace leaves an existing entry alone, so on a clash first->second is the index of the
        // earlier icon: "a/x.xpm" and "b/x.xpm" both give "x.png".
        const auto [first, added] = firstWithName.emplace(names.back(), index);
        if (!added)
            throw ToolError(ToolError::Kind::Usage,
                            iconNames[first->second] + " and " + iconNames[index] +
                                " would both be written as " + pathInFolder(folder, names.back()));
    }
    return names;
}

} // namespace hierarchy_icon
