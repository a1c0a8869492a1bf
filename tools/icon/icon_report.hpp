// What is printed for each decoded icon: one line of text, or one JSON object.
#pragma once

#include "hierarchy/bitmap/icon_form.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace hierarchy_icon {

struct IconSummary {
    std::string file;
    com::dax::mirl::hierarchy::IconForm form = com::dax::mirl::hierarchy::IconForm::NotRecognised;
    int32_t width = 0;
    int32_t height = 0;
    int64_t imageBytes = 0;
    int64_t maskBytes = 0;
    com::dax::mirl::hierarchy::MaskOrigin maskOrigin = com::dax::mirl::hierarchy::MaskOrigin::None;
    // Some pixel of the icon is transparent by its mask block; unknown for an icon whose
    // pixels are not read (too large, or no image block).
    std::optional<bool> transparent = false;
    bool complete = true; // decoded whole, by the library's decode report
    std::string problem;  // the report's text when not complete (or why the file was not read)
};

// "XPM", "XPM2", "XBM" or "not recognised".
const char* formName(com::dax::mirl::hierarchy::IconForm form);
// "mask from the pixmap", "mask from the _m.bm file" or "no mask".
const char* maskOriginText(com::dax::mirl::hierarchy::MaskOrigin origin);

// For example "icons/folder.xpm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the
// pixmap, transparent: yes"; an icon that is not complete ends in ", problem: " and the
// library's reason ("pixel rows missing: 0 of 32 read").
std::string describeIcon(const IconSummary& summary);

// One line of JSON without the line end, for example {"file":"folder.xpm","form":"XPM",
// "width":32,"height":32,"image_bytes":3132,"mask_bytes":192,"mask":"pixmap",
// "transparent":true,"complete":true}. "form" is null and "reason" present when the icon
// was not recognised; "problem" is present when it is not complete (both hold the library's
// reason); "transparent" is null when unknown; "mask" is "pixmap", "mask file" or "none". A name
// that is not UTF-8 has U+FFFD for each invalid sequence in "file" and its raw bytes in "file_hex".
std::string describeIconAsJson(const IconSummary& summary);

} // namespace hierarchy_icon
