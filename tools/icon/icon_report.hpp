// The one line printed for each decoded icon.
#pragma once

#include <cstdint>
#include <string>

namespace hierarchy_icon {

enum class FoundForm { NotRecognised, Xpm, Xpm2, Xbm };
enum class MaskSource { None, Pixmap, MaskFile };

struct IconSummary {
    std::string file;
    FoundForm form = FoundForm::NotRecognised;
    int32_t width = 0;
    int32_t height = 0;
    int64_t imageBytes = 0;
    int64_t maskBytes = 0;
    MaskSource maskSource = MaskSource::None;
};

// "XPM", "XPM2", "XBM" or "not recognised".
const char* formName(FoundForm form);
// "mask from the pixmap", "mask from the _m.bm file" or "no mask".
const char* maskSourceText(MaskSource source);

// For example "icons/folder.xpm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the
// pixmap".
std::string describeIcon(const IconSummary& summary);

} // namespace hierarchy_icon
