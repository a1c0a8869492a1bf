// A picture module of another build of hierarchy-icon: it offers the table under the
// module's name, with a version that is not this build's.
#include "picture_module.hpp"

extern "C" __attribute__((visibility("default")))
const hierarchy_icon::PictureModule hierarchy_icon_picture_module = {
    hierarchy_icon::PictureModule::currentVersion - 1, nullptr, nullptr};
