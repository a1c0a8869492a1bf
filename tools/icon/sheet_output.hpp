// --sheet: every icon of the run in a grid of fixed cells, each with a label that tells its
// file apart from the others of the sheet, written at the end of the run.
#pragma once

#include "icon_output.hpp"
#include "sheet_renderer.hpp"

#include <string>
#include <vector>

namespace hierarchy_icon {

class SheetOutput : public IconOutput {
public:
    // `names` are the files of the run in order (their labels are made from all of them);
    // `firstProblemSaid`: the first icon's drawing problem is said elsewhere (the preview).
    // A sheet too large to make throws ToolError (a usage error).
    SheetOutput(std::string path, const std::vector<std::string>& names, int cell,
                std::optional<int> columns, bool firstProblemSaid);

    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;
    int finish(Channels& channels) override;

private:
    std::string m_path;
    std::vector<std::string> m_labels;
    ContactSheet m_sheet;
    bool m_firstProblemSaid;
};

} // namespace hierarchy_icon
