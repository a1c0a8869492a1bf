#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include "hierarchy/bitmap/detail/dib_block.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/helpers/string_helper.hpp"

namespace com::dax::mirl::hierarchy::detail {

void XbmDecoder::takeDefinition(std::string_view folded) {
    const std::string_view name = tokenOf(folded, 1, ' ');
    const std::string_view valueText = tokenOf(folded, 2, ' ');
    const auto endsWith = [&](std::string_view suffix) {
        return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
    };
    int64_t* target = endsWith("_width") ? &width : endsWith("_height") ? &height : nullptr;
    if (!target)
        return;
    const DecimalNumber number = readDecimalNumber(valueText);
    if (number.read)
        *target = number.outOfRange ? -1 : number.value;
}

bool XbmDecoder::storeValue(uint8_t value) {
    if (!blockCreated) {
        if (!dibBlockLength(DibKind::BitmapOneBit, width, height))
            return false;
        bitmap = createDibBlock(DibKind::BitmapOneBit, static_cast<int32_t>(width),
                                static_cast<int32_t>(height));
        pixels = reinterpret_cast<uint8_t*>(bitmap.getArray());
        stride = dibStride(DibKind::BitmapOneBit, width);
        bytesPerRow = (width + 7) / 8;
        row = height - 1;
        position = oneBitPixelOffset + stride * row;
        count = 0;
        blockCreated = true;
    }
    pixels[position++] = storedBitmapByte(value);
    if (++count == bytesPerRow) {
        if (--row < 0)
            return false;
        position = oneBitPixelOffset + stride * row;
        count = 0;
    }
    return true;
}

bool XbmDecoder::takeLine(const rtl::OString& text) {
    const rtl::OString folded = string_helper::normalizeWhitespace(text, true);
    const std::string_view line = folded.view();
    if (tokenOf(line, 0, ' ') == "#define") {
        // Once the block exists its size is fixed; later definitions change nothing.
        if (!blockCreated)
            takeDefinition(line);
        return true;
    }
    size_t begin = 0;
    while (begin <= line.size()) {
        const size_t comma = line.find(',', begin);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        std::string_view token = line.substr(begin, end - begin);
        if (token.empty())
            return true;
        // The value after the opening brace of the declaration line counts too.
        const size_t brace = token.rfind('{');
        if (brace != std::string_view::npos)
            token = token.substr(brace + 1);
        const ByteValue value = readBitmapByte(token);
        if (value.read && !storeValue(value.value))
            return false;
        if (comma == std::string_view::npos)
            return true;
        begin = comma + 1;
    }
    return true;
}

} // namespace com::dax::mirl::hierarchy::detail
