// Picture modules of other builds of hierarchy-icon. With OTHER_BUILD_NEEDS_ITS_OWN_TOOL, it
// needs a symbol that no build of the tool exports; otherwise it offers the table under the
// module's name, with a version that is not this build's.
#include "picture_module.hpp"

#ifdef OTHER_BUILD_NEEDS_ITS_OWN_TOOL
extern "C" void hierarchy_icon_other_build_only();

extern "C" __attribute__((visibility("default")))
const hierarchy_icon::PictureModule hierarchy_icon_picture_module = {
    hierarchy_icon::PictureModule::kCurrentVersion, nullptr, hierarchy_icon_other_build_only};
#else
extern "C" __attribute__((visibility("default")))
const hierarchy_icon::PictureModule hierarchy_icon_picture_module = {
    hierarchy_icon::PictureModule::kCurrentVersion - 1, nullptr, nullptr};
#endif
