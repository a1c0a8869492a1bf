#include "hierarchy/bitmap/detail/icon_header_scanner.hpp"

#include "hierarchy/bitmap/detail/dib_block.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/bitmap/detail/xbm_decoder.hpp"
#include "hierarchy/helpers/string_helper.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

#include <algorithm>
#include <limits>

namespace com::dax::mirl::hierarchy::detail {

void IconHeaderScanner::readPixmapValues(std::string_view values) {
    valuesRead = true;
    const NumberRun run = readDecimalNumbers(values, 4);
    // A number that does not fit, or fewer than four, make the header unusable.
    valuesValid = run.count == 4 && !run.outOfRange;
    if (run.count >= 1)
        width = run.outOfRange ? -1 : run.values[0];
    if (run.count >= 2)
        height = run.outOfRange ? -1 : run.values[1];
    if (valuesValid) {
        colourCount = run.values[2];
        charsPerPixel = run.values[3];
    }
}

bool IconHeaderScanner::takeLine(std::string_view text) {
    if (!found && text.substr(0, 5) == "! XPM") {
        found = true;
        plainPixmap = true;
        return false;
    }
    if (plainPixmap) {
        readPixmapValues(text);
        return true;
    }
    if (!found && !text.empty() && text[0] == '"') {
        found = true;
        readPixmapValues(tokenOf(text, 1, '"'));
        return true;
    }
    if ((!found || bitmapMode) && text.find("#define") != std::string_view::npos) {
        found = true;
        bitmapMode = true;
        const rtl::OString folded = string_helper::normalizeWhitespace(
            rtl::OString(text.data(), static_cast<int32_t>(text.size())), true);
        const std::string_view name = tokenOf(folded.view(), 1, ' ');
        const std::string_view value = tokenOf(folded.view(), 2, ' ');
        const auto endsWith = [&](std::string_view suffix) {
            return name.size() >= suffix.size() &&
                   name.substr(name.size() - suffix.size()) == suffix;
        };
        int64_t* target = endsWith("_width") ? &width : endsWith("_height") ? &height : nullptr;
        if (target) {
            const DecimalNumber number = readDecimalNumber(value);
            if (number.read)
                *target = number.outOfRange ? -1 : number.value;
        }
        return width != 0 && height != 0;
    }
    return false;
}

IconHeader IconHeaderScanner::result() const {
    IconHeader header;
    if (!found || width <= 0 || height <= 0)
        return header;
    if (bitmapMode) {
        if (!dibBlockLength(DibKind::BitmapOneBit, width, height))
            return header;
        header.form = IconForm::Xbm;
    } else {
        if (!valuesRead || !valuesValid || colourCount < 0 || charsPerPixel < 1 ||
            !dibBlockLength(DibKind::PixmapImage, width, height) ||
            !dibBlockLength(DibKind::PixmapMask, width, height))
            return header;
        // Beyond 2^31 - 1 colour lines or key characters no file can differ.
        constexpr int64_t limit = std::numeric_limits<int32_t>::max();
        header.form = plainPixmap ? IconForm::Xpm2 : IconForm::Xpm;
        header.colourCount = static_cast<int32_t>(std::min(colourCount, limit));
        header.charsPerPixel = static_cast<int32_t>(std::min(charsPerPixel, limit));
    }
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    return header;
}

} // namespace com::dax::mirl::hierarchy::detail
