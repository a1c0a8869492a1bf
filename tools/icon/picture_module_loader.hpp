// Loads the tool's picture module when a picture output is asked for, so that a run that
// only reports or writes blocks loads neither cairo, fontconfig nor libpng. The module lies
// in the folder PICTURE_MODULE_FOLDER names relative to the tool's own (its private lib
// folder when installed; the build places it the same way).
#pragma once

#include "icon_options.hpp"
#include "picture_module.hpp"

#include <string>

namespace hierarchy_icon {

// Whether `options` ask for an output of the picture module.
bool wantsPictureOutputs(const IconOptions& options);

// The module's path: beside the running program, in its private folder.
std::string pictureModulePath();

// The module, loaded on the first call and kept to the end of the process. A module that is
// missing or does not fit (no table, a table of another version, or a symbol it needs that
// the tool does not export) throws ToolError (an output error) that names it and says why.
const PictureModule& loadPictureModule();

// Has the module release its font caches, when it was loaded; otherwise does nothing.
void releasePictureModule();

} // namespace hierarchy_icon
