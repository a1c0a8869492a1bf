/*
 * Turns one IconSummary into a line of text or a JSON object, without reading the icon or printing
 * anything. Both forms share formName, but word the mask's origin differently. The caller adds the
 * line end.
 */
#include "icon_report.hpp"

#include "text_repair.hpp"

#include <nlohmann/json.hpp>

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
    // Stands after the switch so that a value outside the enum also gets a text; with no default
    // label, compilers can warn when a new form is not handled.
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

namespace {

// The JSON values for the mask's origin. Programs may compare them, so they are kept apart from
// the prose of maskOriginText; a new origin needs a case in both.
const char* maskOriginWord(MaskOrigin origin) {
    switch (origin) {
    case MaskOrigin::Pixmap:
        return "pixmap";
    case MaskOrigin::MaskFile:
        return "mask file";
    case MaskOrigin::None:
        break;
    }
    return "none";
}

// Three states: an empty optional means the pixels were not examined, which differs from a known
// "no".
const char* transparencyWord(const std::optional<bool>& transparent) {
    if (!transparent)
        return "unknown";
    return *transparent ? "yes" : "no";
}

} // namespace

std::string describeIcon(const IconSummary& summary) {
    return summary.file + ": " + formName(summary.form) + " " + std::to_string(summary.width) +
           "x" + std::to_string(summary.height) + ", image " + std::to_string(summary.imageBytes) +
           " bytes, mask " + std::to_string(summary.maskBytes) + " bytes, " +
           maskOriginText(summary.maskOrigin) +
           ", transparent: " + transparencyWord(summary.transparent) +
           (summary.complete ? "" : ", problem: " + summary.problem);
}

std::string describeIconAsJson(const IconSummary& summary) {
    // The ordered variant writes keys in the order they are assigned, so moving an assignment
    // below changes the output.
    nlohmann::ordered_json object;
    object["file"] = summary.file;
    // Tested on the raw name, because the dump at the end replaces invalid bytes and the real name
    // could not be recovered from "file".
    if (!isValidUtf8(summary.file))
        object["file_hex"] = hexOf(summary.file);
    if (summary.form == IconForm::NotRecognised)
        object["form"] = nullptr;
    else
        object["form"] = formName(summary.form);
    object["width"] = summary.width;
    object["height"] = summary.height;
    object["image_bytes"] = summary.imageBytes;
    object["mask_bytes"] = summary.maskBytes;
    object["mask"] = maskOriginWord(summary.maskOrigin);
    if (summary.transparent)
        object["transparent"] = *summary.transparent;
    else
        object["transparent"] = nullptr;
    object["complete"] = summary.complete;
    if (!summary.complete)
        object["problem"] = summary.problem;
    if (summary.form == IconForm::NotRecognised)
        object["reason"] = summary.problem;
    // Indent -1 keeps the object on one line. The replace handler matters for names and problems
    // that are not UTF-8: the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace hierarchy_icon
