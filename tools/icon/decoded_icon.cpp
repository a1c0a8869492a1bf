/*
 * Turns an icon's name into a DecodedIcon. Standard input is first held so that it has a path, and
 * a failure there ends early with unreachableIcon. The library's holder then decodes the file, and
 * the summary is filled from its answers. Pixels come last, for recognised icons of readable size.
 */
#include "decoded_icon.hpp"

#include "icon_input.hpp"
#include "readable_size.hpp"

#include <optional>

namespace hierarchy_icon {
namespace {

namespace hier = com::dax::mirl::hierarchy;
namespace uno = com::dax::mirl::uno;
namespace awt = com::dax::mirl::awt;

// Alpha is the fourth byte of each pixel, hence the start at 3. Partly transparent pixels do not
// count, just those with alpha 0.
bool hasTransparentPixel(const hier::IconPixels& pixels) {
    for (size_t at = 3; at < pixels.rgba.size(); at += 4)
        if (pixels.rgba[at] == 0)
            return true;
    return false;
}

} // namespace

DecodedIcon unreachableIcon(const std::string& name, const std::string& reason) {
    DecodedIcon icon;
    icon.summary.file = name;
    icon.summary.complete = false;
    icon.summary.problem = reason;
    return icon;
}

DecodedIcon decodeIcon(void* display, const std::string& name) {
    // Standard input is held in an in-memory file that the library reads by its path; a
    // named file is the library's to open, check and report on.
    std::optional<IconInput> standardInput;
    std::string libraryPath = name;
    if (name == "-") {
        standardInput.emplace(IconInput::holdStandardInput());
        if (!standardInput->problem().empty())
            return unreachableIcon(name, standardInput->problem());
        // The path refers to what standardInput holds, which is why that object is declared
        // outside this block and lives until decoding is over.
        libraryPath = standardInput->libraryPath();
    }
    DecodedIcon icon;
    auto* holder = new hier::VOVArurevIdorav(display, rtl::OString(libraryPath.c_str()));
    // The reference keeps the object alive; holder is a plain pointer to the same object and must
    // not be used after it.
    uno::Reference<awt::XBitmap> bitmap(holder);
    const awt::Size size = bitmap->getSize();
    icon.image = bitmap->getDIB();
    icon.mask = bitmap->getMaskDIB();
    icon.report = holder->getDecodeReport();
    IconSummary& summary = icon.summary;
    summary.file = name;
    summary.form = holder->getForm();
    summary.width = size.Width;
    summary.height = size.Height;
    summary.imageBytes = icon.image.getLength();
    summary.maskBytes = icon.mask.getLength();
    summary.maskOrigin = holder->getMaskOrigin();
    summary.complete = icon.report.complete();
    if (!summary.complete)
        summary.problem = hier::describeDecodeReport(icon.report);
    // No value means unknown, which remains the answer for a recognised icon that is too large,
    // has no image block or gives no pixels.
    summary.transparent.reset();
    if (icon.recognised() && icon.image.hasElements() &&
        isSmallEnoughToRead(size.Width, size.Height)) {
        icon.pixels = hier::readIconPixels(icon.image, icon.mask);
        if (!icon.pixels.rgba.empty())
            summary.transparent = hasTransparentPixel(icon.pixels);
    } else if (!icon.recognised()) {
        summary.transparent = false;
    }
    return icon;
}

} // namespace hierarchy_icon
