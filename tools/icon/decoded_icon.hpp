// One icon decoded by the library's bitmap holder: its summary, its two blocks, how the
// decoding ended and its pixels.
#pragma once

#include "icon_report.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/bitmap/decode_report.hpp"
#include "hierarchy/bitmap/icon_pixels.hpp"

#include <string>

namespace hierarchy_icon {

// The blocks are the library's own sequences: their lengths are reported and their bytes
// written without a copy, so pixels that a hostile header claims but the file never paints
// cost nothing. The pixels are read only for an icon small enough to draw.
struct DecodedIcon {
    IconSummary summary;
    com::dax::mirl::uno::Sequence<int8_t> image;
    com::dax::mirl::uno::Sequence<int8_t> mask;
    com::dax::mirl::hierarchy::DecodeReport report;
    // Straight RGBA with the mask as alpha; empty (0 x 0) when not read.
    com::dax::mirl::hierarchy::IconPixels pixels;

    bool recognised() const {
        return summary.form != com::dax::mirl::hierarchy::IconForm::NotRecognised;
    }
    bool complete() const { return summary.complete; }
};

// Decodes the file `name` ("-": standard input) with `display` (null: colours resolved
// locally). A file that cannot be read gives a summary with the library's reason.
DecodedIcon decodeIcon(void* display, const std::string& name);

// The icon named `name` that could not be reached at all (a folder that cannot be listed,
// standard input that cannot be held): not recognised, for `reason`.
DecodedIcon unreachableIcon(const std::string& name, const std::string& reason);

} // namespace hierarchy_icon
