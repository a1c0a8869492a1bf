// The outputs that draw or write pictures, with cairo, fontconfig and libpng: the preview,
// the sheet, the PNG, the PNG folder and the gallery. They are built into the tool's picture
// module, which the tool loads only when one of them is asked for.
#pragma once

#include "icon_options.hpp"
#include "icon_output.hpp"

#include <memory>
#include <string>
#include <vector>

namespace hierarchy_icon {

// Appends the picture outputs that `options` ask for to `outputs`, in the order each icon is
// handed to them; `names` are the files of the run. Throws ToolError as each output's
// constructor does.
void appendPictureOutputs(const IconOptions& options, const std::vector<std::string>& names,
                          std::vector<std::unique_ptr<IconOutput>>& outputs);

} // namespace hierarchy_icon
