// One icon decoded by the library's bitmap holder: its summary and its two blocks.
#pragma once

#include "icon_report.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"

#include <string>

namespace hierarchy_icon {

// The blocks are the library's own sequences: their lengths are reported and their bytes
// written without a copy, so pixels that a hostile header claims but the file never paints
// cost nothing.
struct DecodedIcon {
    IconSummary summary;
    com::dax::mirl::uno::Sequence<int8_t> image;
    com::dax::mirl::uno::Sequence<int8_t> mask;

    bool recognised() const {
        return summary.form != com::dax::mirl::hierarchy::IconForm::NotRecognised;
    }
};

// Decodes the file `name` ("-": standard input) with `display` (null: colours resolved
// locally). A file that cannot be read gives a summary with its reason.
DecodedIcon decodeIcon(void* display, const std::string& name);

// The icon named `name` that could not be reached at all (a folder that cannot be listed):
// not recognised, for `reason`.
DecodedIcon unreachableIcon(const std::string& name, const std::string& reason);

} // namespace hierarchy_icon
