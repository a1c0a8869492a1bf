// The icon files a run reads: the ICON arguments, each folder among them replaced by its
// entries.
#pragma once

#include <string>
#include <vector>

namespace hierarchy_icon {

struct IconSource {
    std::string name;    // as given, or the folder's name and the entry's ("icons/x.xpm")
    std::string problem; // why it cannot be read (a folder that cannot be listed); or empty
};

// Each argument that is a folder (a link to one included) stands for its entries, sorted by
// name in byte order; subfolders are left out, or with `recursive` taken in their place the
// same way, depth first. Inside a folder, links are not followed into folders. Every other
// entry is kept, to be reported as the file it is. A folder that cannot be listed is one
// source with its problem; an argument that is not a folder (or "-") is kept as it is.
std::vector<IconSource> expandIconSources(const std::vector<std::string>& arguments,
                                          bool recursive);

} // namespace hierarchy_icon
