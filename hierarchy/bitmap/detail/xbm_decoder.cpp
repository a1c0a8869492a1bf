#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include "hierarchy/bitmap/detail/dib_block.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/helpers/string_helper.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr StoredBitmapBytes storedBytes{};

// The text with its whitespace folded, as definitions and declarations are read.
rtl::OString folded(std::string_view text) {
    return string_helper::normalizeWhitespace(
        rtl::OString(text.data(), static_cast<int32_t>(text.size())), true);
}

// Whether the first word of `text` is `word`: what token 0 of the folded text is, since
// folding drops leading whitespace and ends a word only at whitespace.
bool beginsWithWord(std::string_view text, std::string_view word) {
    size_t first = 0;
    while (first < text.size() && isAsciiSpace(text[first]))
        ++first;
    const size_t after = first + word.size();
    return text.substr(first, word.size()) == word &&
           (after == text.size() || isAsciiSpace(text[after]));
}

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

bool XbmDecoder::createBlock() {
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
    return true;
}

bool XbmDecoder::storeValue(uint8_t value) {
    if (!blockCreated && !createBlock())
        return false;
    pixels[position++] = storedBytes.of[value];
    if (++count == bytesPerRow) {
        if (--row < 0)
            return false;
        position = oneBitPixelOffset + stride * row;
        count = 0;
    }
    return true;
}

bool XbmDecoder::storeWord(uint16_t word) {
    if (!storeValue(static_cast<uint8_t>(word)))
        return false;
    // A row that took the low byte as its last drops the high one.
    if (count == 0)
        return true;
    return storeValue(static_cast<uint8_t>(word >> 8));
}

bool XbmDecoder::takeLine(std::string_view text) {
    // Every line goes through the tracker, so that a comment opened or closed on a
    // definition line is followed; the definition itself is read from the whole line.
    const std::string_view visible = comments.strip(text);
    if (beginsWithWord(text, "#define")) {
        // Once the block exists its size is fixed; later definitions change nothing.
        if (!blockCreated)
            takeSizeDefinition(folded(text).view(), width, height);
        return true;
    }
    // The type of the data is fixed with the block.
    if (!blockCreated && beginsWithWord(visible.substr(0, visible.find_first_of("={")), "static"))
        readsDeclaration(folded(visible).view(), wordValues);
    return takeValues(visible);
}

bool XbmDecoder::takeValues(std::string_view line) {
    // The values are the comma-separated parts of the line, read as they stand: what
    // whitespace folding would change in them is whitespace that reading a number skips
    // or stops at, except that a first part of only whitespace folds to an empty part,
    // and an empty part ends the line.
    const char* p = line.data();
    const char* const end = p + line.size();
    {
        const char* first = p;
        while (first < end && isAsciiSpace(*first))
            ++first;
        if (first == end || *first == ',')
            return true;
    }
    for (;;) {
        // `p` is at the beginning of a part, `after` goes to its end.
        const char* after = p;
        BitmapValue value = readBitmapValueAt(after, end);
        if (!value.read || (after != end && *after != ',')) {
            // Not a number followed by the comma: the part may hold the opening brace,
            // and the value after the last brace counts.
            const char* brace = nullptr;
            if (!value.read)
                after = p;
            for (; after != end && *after != ','; ++after)
                if (*after == '{')
                    brace = after;
            if (brace) {
                const char* from = brace + 1;
                value = readBitmapValueAt(from, after);
            }
        }
        if (value.read &&
            !(wordValues ? storeWord(value.value) : storeValue(static_cast<uint8_t>(value.value))))
            return false;
        if (after == end)
            return true;
        p = after + 1;
        if (p == end || *p == ',')
            return true;
    }
}

} // namespace com::dax::mirl::hierarchy::detail
