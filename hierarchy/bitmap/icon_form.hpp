// What the header scan of an icon file recognised, and where its mask block came from.
// Shared by the bitmap holder, the readers and the tools.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"

namespace com::dax::mirl::hierarchy {

// The form of an icon file: the quoted XPM form, the plain XPM form ("! XPM2"), or XBM.
enum class IconForm { NotRecognised, Xpm, Xpm2, Xbm };

// Where the mask block came from.
enum class MaskOrigin { None, Pixmap, MaskFile };

} // namespace com::dax::mirl::hierarchy
