/// \file
/// What the header scan of an icon file recognised, and where its mask block came from.
/// Shared by the bitmap holder, the readers and the tools.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"

namespace com::dax::mirl::hierarchy {

/// The form of an icon file, as VOVArurevIdorav::getForm() reports it.
enum class IconForm {
    NotRecognised, ///< No header of the three forms with a non-zero width and height.
    Xpm,           ///< An X pixmap in its quoted form: its lines between double quotes.
    Xpm2,          ///< An X pixmap in its plain form, beginning with a line "! XPM2".
    Xbm            ///< An X bitmap: "#define" lines for the size, then the data values.
};

/// Where the mask block came from, as VOVArurevIdorav::getMaskOrigin() reports it.
enum class MaskOrigin {
    None,    ///< No mask block: a bitmap, or a file that was not recognised.
    Pixmap,  ///< Made by the pixmap reader from the pixmap's own pixels.
    MaskFile ///< Read from the "_m.bm" bitmap beside a ".pm" pixmap.
};

} // namespace com::dax::mirl::hierarchy
