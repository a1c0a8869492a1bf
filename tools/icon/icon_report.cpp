#include "icon_report.hpp"

namespace hierarchy_icon {

const char* formName(FoundForm form) {
    switch (form) {
    case FoundForm::Xpm:
        return "XPM";
    case FoundForm::Xpm2:
        return "XPM2";
    case FoundForm::Xbm:
        return "XBM";
    case FoundForm::NotRecognised:
        break;
    }
    return "not recognised";
}

const char* maskSourceText(MaskSource source) {
    switch (source) {
    case MaskSource::Pixmap:
        return "mask from the pixmap";
    case MaskSource::MaskFile:
        return "mask from the _m.bm file";
    case MaskSource::None:
        break;
    }
    return "no mask";
}

std::string describeIcon(const IconSummary& summary) {
    return summary.file + ": " + formName(summary.form) + " " + std::to_string(summary.width) +
           "x" + std::to_string(summary.height) + ", image " + std::to_string(summary.imageBytes) +
           " bytes, mask " + std::to_string(summary.maskBytes) + " bytes, " +
           maskSourceText(summary.maskSource);
}

} // namespace hierarchy_icon
