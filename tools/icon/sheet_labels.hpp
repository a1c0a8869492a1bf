// The labels under a sheet's cells. A label is the file's base name; where several files of
// one sheet share a base name ("16x16/apps/x.xpm", "32x32/apps/x.xpm"), each of them takes
// the shortest tail of its path, in whole components, that no other file of the sheet has
// ("16x16/apps/x.xpm" and "32x32/apps/x.xpm"; "a/x.xpm" and "b/x.xpm"). A name given twice has
// no such tail and is labelled as given.
#pragma once

#include <string>
#include <vector>

namespace hierarchy_icon {

// One label per name, in order.
std::vector<std::string> distinctLabels(const std::vector<std::string>& names);

} // namespace hierarchy_icon
