#include "hierarchy/bitmap/detail/xpm_decoder.hpp"

#include <algorithm>
#include <cstring>

#include "hierarchy/bitmap/detail/dib_block.hpp"
#include "hierarchy/helpers/string_helper.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

namespace com::dax::mirl::hierarchy::detail {

std::string_view pixmapLineContent(std::string_view text, bool plainForm) {
    if (plainForm)
        return text;
    const size_t open = text.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(open + 1);
    return rest.substr(0, rest.find('"'));
}

namespace {

// The position after the last `word` (a key letter and its blank) that begins a word of
// the colour line: one standing right after the pixel key, or after a blank or tab.
// npos when there is none.
size_t afterKeyWord(std::string_view content, size_t keyLength, std::string_view word) {
    size_t from = std::string_view::npos;
    for (;;) {
        const size_t at = content.rfind(word, from);
        if (at == std::string_view::npos || at < keyLength)
            return std::string_view::npos;
        if (at == keyLength || content[at - 1] == ' ' || content[at - 1] == '\t')
            return at + word.size();
        from = at - 1;
    }
}

// Where the colour value begins: after the c key; without one, after the g, then the
// g4, then the m key, the order in which a colour display falls back; without any of
// them, after the line's first character.
size_t colourValueStart(std::string_view content, size_t keyLength) {
    for (const std::string_view word : {"c ", "g ", "g4 ", "m "}) {
        const size_t start = afterKeyWord(content, keyLength, word);
        if (start != std::string_view::npos)
            return start;
    }
    return 1;
}

} // namespace

ColourLine parseColourLine(std::string_view content, int32_t charsPerPixel) {
    ColourLine line;
    const size_t keyLength = static_cast<size_t>(charsPerPixel);
    if (content.size() >= keyLength) {
        line.hasKey = true;
        line.key = content.substr(0, keyLength);
    }
    const size_t valueStart = colourValueStart(content, std::min(keyLength, content.size()));
    line.colourText = valueStart < content.size() ? content.substr(valueStart) : std::string_view{};
    const rtl::OString folded = string_helper::normalizeWhitespace(
        rtl::toAsciiLowerCase(
            rtl::OString(line.colourText.data(), static_cast<int32_t>(line.colourText.size()))),
        true);
    line.transparent = folded.getLength() >= 4 && folded.view().substr(0, 4) == "none";
    return line;
}

XpmDecoder::XpmDecoder(int32_t width, int32_t height, bool plainForm, int32_t colourCount,
                       int32_t charsPerPixel, void* display, bool commentOpen)
    : width(width), height(height), plainForm(plainForm), colourCount(colourCount),
      charsPerPixel(charsPerPixel), pixelLineLength(int64_t{charsPerPixel} * width),
      resolver(display), comments(commentOpen), keys(charsPerPixel), rowsLeft(height),
      imageStride(dibStride(DibKind::PixmapImage, width)),
      maskStride(dibStride(DibKind::PixmapMask, width)) {}

bool XpmDecoder::takeLine(std::string_view text) {
    const std::string_view content =
        pixmapLineContent(plainForm ? text : comments.strip(text), plainForm);
    if (content.empty())
        return true;
    if (coloursRead < colourCount) {
        takeColourLine(content);
        ++coloursRead;
        return true;
    }
    takePixelLine(content);
    return rowsLeft > 0;
}

void XpmDecoder::takeColourLine(std::string_view content) {
    const ColourLine line = parseColourLine(content, charsPerPixel);
    if (!line.hasKey)
        return;
    uint32_t entry = PixelKeyTable::known;
    if (!line.transparent) {
        const Bgr8 colour = resolver.resolve(line.colourText);
        entry |= PixelKeyTable::painted | colour.blue | (uint32_t{colour.green} << 8) |
                 (uint32_t{colour.red} << 16);
    }
    keys.add(line.key.data(), entry);
}

void XpmDecoder::createBlocks() {
    image = createDibBlock(DibKind::PixmapImage, width, height);
    mask = createDibBlock(DibKind::PixmapMask, width, height);
    imagePixels = reinterpret_cast<uint8_t*>(image.getArray()) + trueColourPixelOffset;
    maskPixels = reinterpret_cast<uint8_t*>(mask.getArray()) + oneBitPixelOffset;
    blocksCreated = true;
}

namespace {

// Fills one row; `lookUp(x)` gives the table entry of pixel x. Unpainted pixels keep
// their zero bytes. A painted pixel before the row's last one is stored with one 4-byte
// write (its fourth byte is the next pixel's first, written right after); the last
// pixel takes 3 single bytes, so the row's padding stays 0.
template <class LookUp>
void fillRow(uint8_t* imageRow, uint8_t* maskRow, int32_t width, LookUp lookUp) {
    uint8_t maskByte = 0;
    uint8_t bit = 0x80;
    const int32_t last = width - 1;
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t entry = lookUp(x);
        if (entry & PixelKeyTable::painted) {
            if (x < last) {
                const uint32_t bgr = entry & 0xFFFFFFu;
                std::memcpy(imageRow, &bgr, 4);
            } else {
                imageRow[0] = static_cast<uint8_t>(entry);
                imageRow[1] = static_cast<uint8_t>(entry >> 8);
                imageRow[2] = static_cast<uint8_t>(entry >> 16);
            }
            maskByte |= bit;
        }
        imageRow += 3;
        bit >>= 1;
        if (bit == 0) {
            *maskRow++ = maskByte;
            maskByte = 0;
            bit = 0x80;
        }
    }
    if (bit != 0x80)
        *maskRow = maskByte;
}

} // namespace

void XpmDecoder::takePixelLine(std::string_view content) {
    if (rowsLeft <= 0 || static_cast<int64_t>(content.size()) < pixelLineLength)
        return;
    if (!blocksCreated)
        createBlocks();
    --rowsLeft;
    uint8_t* imageRow = imagePixels + imageStride * rowsLeft;
    uint8_t* maskRow = maskPixels + maskStride * rowsLeft;
    const char* p = content.data();
    switch (charsPerPixel) {
    case 1:
        fillRow(imageRow, maskRow, width,
                [&](int32_t x) { return keys.findOneChar(static_cast<unsigned char>(p[x])); });
        break;
    case 2:
        fillRow(imageRow, maskRow, width, [&](int32_t x) {
            return keys.findTwoChars(static_cast<unsigned char>(p[2 * x]),
                                     static_cast<unsigned char>(p[2 * x + 1]));
        });
        break;
    default:
        fillRow(imageRow, maskRow, width, [&](int32_t x) {
            return keys.find(p + static_cast<size_t>(x) * static_cast<size_t>(charsPerPixel));
        });
        break;
    }
}

uno::Sequence<int8_t> XpmDecoder::imageBlock() {
    if (!blocksCreated)
        createBlocks();
    return image;
}

uno::Sequence<int8_t> XpmDecoder::maskBlock() {
    if (!blocksCreated)
        createBlocks();
    return mask;
}

} // namespace com::dax::mirl::hierarchy::detail
