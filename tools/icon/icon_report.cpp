#include "icon_report.hpp"

namespace hierarchy_icon {

using com::dax::mirl::hierarchy::IconForm;
using com::dax::mirl::hierarchy::MaskOrigin;

const char* formName(IconForm form) {
    switch (form) {
    case IconForm::Xpm:
        return "XPM";
    case IconForm::Xpm2:
        return "XPM2";
    case IconForm::Xbm:
        return "XBM";
    case IconForm::NotRecognised:
        break;
    }
    return "not recognised";
}

const char* maskOriginText(MaskOrigin origin) {
    switch (origin) {
    case MaskOrigin::Pixmap:
        return "mask from the pixmap";
    case MaskOrigin::MaskFile:
        return "mask from the _m.bm file";
    case MaskOrigin::None:
        break;
    }
    return "no mask";
}

std::string describeIcon(const IconSummary& summary) {
    return summary.file + ": " + formName(summary.form) + " " + std::to_string(summary.width) +
           "x" + std::to_string(summary.height) + ", image " + std::to_string(summary.imageBytes) +
           " bytes, mask " + std::to_string(summary.maskBytes) + " bytes, " +
           maskOriginText(summary.maskOrigin);
}

} // namespace hierarchy_icon
