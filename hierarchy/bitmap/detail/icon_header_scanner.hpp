// Recognises the form and size of an icon file from its first lines: a line beginning
// "! XPM" followed by a values line (plain pixmap), a first line beginning with a double
// quote that holds the values (quoted pixmap), or "#define" lines whose names end in
// "_width" and "_height" (bitmap). A header is recognised only with a positive width and
// height, and for a pixmap four values with colours >= 0 and characters per pixel >= 1,
// and only when its blocks fit a sequence.
#pragma once

#include "hierarchy/bitmap/icon_form.hpp"

#include <cstdint>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

struct IconHeader {
    IconForm form = IconForm::NotRecognised;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colourCount = 0;
    int32_t charsPerPixel = 0;
};

class IconHeaderScanner {
public:
    // One line's text (up to its first NUL). Returns true once the header is complete.
    bool takeLine(std::string_view text);

    // The header; form NotRecognised (and all values 0) when none was recognised.
    IconHeader result() const;

private:
    void readPixmapValues(std::string_view values);

    bool found = false;
    bool plainPixmap = false;
    bool bitmapMode = false;
    bool valuesRead = false;
    bool valuesValid = false;
    int64_t width = 0;
    int64_t height = 0;
    int64_t colourCount = 0;
    int64_t charsPerPixel = 0;
};

} // namespace com::dax::mirl::hierarchy::detail
