// The picture module's one exported symbol: the table of what it offers the tool.
#include "picture_module.hpp"
#include "picture_outputs.hpp"
#include "sheet_renderer.hpp"

extern "C" __attribute__((visibility("default")))
const hierarchy_icon::PictureModule hierarchy_icon_picture_module = {
    hierarchy_icon::PictureModule::kCurrentVersion, hierarchy_icon::appendPictureOutputs,
    hierarchy_icon::releaseFontCaches};
