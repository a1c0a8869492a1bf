#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include "hierarchy/bitmap/detail/dib_block.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/helpers/string_helper.hpp"

namespace com::dax::mirl::hierarchy::detail {

void takeSizeDefinition(std::string_view folded, int64_t& width, int64_t& height) {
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

namespace {

// Whether a folded line declares the data: "static" followed by its type words, up to
// the brace or the equals sign. Sets `words` to whether the type is short.
bool readsDeclaration(std::string_view line, bool& words) {
    const std::string_view declaration = line.substr(0, line.find_first_of("={"));
    if (tokenOf(declaration, 0, ' ') != "static")
        return false;
    size_t type = 1;
    if (tokenOf(declaration, type, ' ') == "unsigned")
        ++type;
    const std::string_view typeWord = tokenOf(declaration, type, ' ');
    if (typeWord != "short" && typeWord != "char")
        return false;
    words = typeWord == "short";
    return true;
}

} // namespace

bool XbmDecoder::storeWord(uint16_t word) {
    if (!storeValue(static_cast<uint8_t>(word)))
        return false;
    // A row that took the low byte as its last drops the high one.
    if (count == 0)
        return true;
    return storeValue(static_cast<uint8_t>(word >> 8));
}

bool XbmDecoder::takeLine(const rtl::OString& text) {
    const rtl::OString folded = string_helper::normalizeWhitespace(text, true);
    const std::string_view line = folded.view();
    if (tokenOf(line, 0, ' ') == "#define") {
        // Once the block exists its size is fixed; later definitions change nothing.
        if (!blockCreated)
            takeSizeDefinition(line, width, height);
        return true;
    }
    // The type of the data is fixed with the block.
    if (!blockCreated)
        readsDeclaration(line, wordValues);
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
        const BitmapValue value = readBitmapValue(token);
        if (value.read &&
            !(wordValues ? storeWord(value.value) : storeValue(static_cast<uint8_t>(value.value))))
            return false;
        if (comma == std::string_view::npos)
            return true;
        begin = comma + 1;
    }
    return true;
}

} // namespace com::dax::mirl::hierarchy::detail
