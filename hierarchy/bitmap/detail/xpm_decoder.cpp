#include "hierarchy/bitmap/detail/xpm_decoder.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "hierarchy/bitmap/detail/dib_block_writer.hpp"

namespace com::dax::mirl::hierarchy::detail {

XpmDecoder::XpmDecoder(int32_t width, int32_t height, bool plainForm, int32_t colourCount,
                       int32_t charsPerPixel, void* display, bool commentOpen)
    : m_width(width), m_height(height), m_plainForm(plainForm), m_colourCount(colourCount),
      m_charsPerPixel(charsPerPixel), m_pixelLineLength(int64_t{charsPerPixel} * width),
      m_usualColourLength(static_cast<size_t>(charsPerPixel) + kUsualHexColourBytes),
      m_resolver(display), m_comments(commentOpen), m_keys(charsPerPixel, colourCount),
      m_rowsLeft(height), m_imageStride(dibStride(DibKind::PixmapImage, width)),
      m_maskStride(dibStride(DibKind::PixmapMask, width)) {}

LineTaking XpmDecoder::takeLineText(std::string_view text) {
    if (m_plainForm && !text.empty() && text[0] == '!')
        return LineTaking::More;
    return takeContent(pixmapLineContent(m_plainForm ? text : m_comments.strip(text), m_plainForm));
}

LineTaking XpmDecoder::takeContent(std::string_view content) {
    if (content.empty())
        return LineTaking::More;
    if (m_coloursRead < m_colourCount) {
        takeColourLine(content);
        ++m_coloursRead;
        return LineTaking::More;
    }
    takePixelLine(content);
    return m_rowsLeft > 0 ? LineTaking::More : LineTaking::Done;
}

namespace {

// The key table entry of a painted colour.
uint32_t paintedEntry(const Bgr8& colour) {
    return PixelKeyTable::kPainted | colour.blue | (uint32_t{colour.green} << 8) |
           (uint32_t{colour.red} << 16);
}

} // namespace

void XpmDecoder::takeColourLine(std::string_view content) {
    // Most lines are a key and a hex colour, which need neither the words of the line
    // nor the display.
    Rgb16 hex;
    if (hexColourOfPlainLine(content, m_charsPerPixel, hex)) {
        m_keys.add(content.data(), paintedEntry(bgr8Of(hex)));
        return;
    }
    const ColourLine line = parseColourLine(content, m_charsPerPixel, m_joinedValue);
    if (!line.hasKey)
        return;
    const uint32_t entry = line.transparent ? PixelKeyTable::kNotPainted
                                            : paintedEntry(m_resolver.resolve(line.colourText));
    m_keys.add(line.key.data(), entry);
}

bool XpmDecoder::takeUsualColourLine(const char* content) {
    // The low 24 bits of an entry are the colour's blue, green and red bytes.
    const uint32_t redGreenBlue = hexColourOfUsualLine(content, m_charsPerPixel);
    if (redGreenBlue == kNoUsualColour)
        return false;
    m_keys.add(content, PixelKeyTable::kPainted | redGreenBlue);
    ++m_coloursRead;
    return true;
}

void XpmDecoder::createBlocks(bool rowsToCome) {
    // The image block is the larger one; both are made alike.
    m_pixelsUnset = rowsToCome && unsetPixelsPay(m_imageStride * m_height);
    const DibPixels pixels = m_pixelsUnset ? DibPixels::Unset : DibPixels::Zeroed;
    m_image = createDibBlock(DibKind::PixmapImage, m_width, m_height, pixels);
    m_mask = createDibBlock(DibKind::PixmapMask, m_width, m_height, pixels);
    m_imagePixels = reinterpret_cast<uint8_t*>(m_image.getArray()) + kTrueColourPixelOffset;
    m_maskPixels = reinterpret_cast<uint8_t*>(m_mask.getArray()) + kOneBitPixelOffset;
    m_blocksCreated = true;
}

namespace {

// Fills one row from its `width` keys at `keys`, each `keyLength` characters long;
// `lookUp(key)` gives the table entry of the key at `key`. An entry's low 24 bits are the
// pixel's blue, green and red bytes (0 for a pixel that is not painted, which so keeps its
// zero bytes), its bit 31 is the pixel's mask bit and bits 24-30 are 0, so every pixel is
// written the same way, without a branch, and `entry >> (24 + i)` is the mask bit of the
// i-th pixel of a byte in its place. A pixel before the row's last one is stored with one
// 4-byte write; the last pixel takes 3 single bytes, so the row's padding stays 0. The
// mask bits of 8 pixels are gathered into their byte before it is stored.
template <class LookUp>
void fillRow(uint8_t* imageRow, uint8_t* maskRow, const unsigned char* keys, int32_t width,
             size_t keyLength, LookUp lookUp) {
    static_assert(PixelKeyTable::kPainted == 1u << 31, "the mask bit is bit 31 of an entry");
    // The fourth byte of a 4-byte store holds the entry's mask bit; it is the next pixel's
    // first byte, which that pixel's store overwrites.
    auto storePixel = [&imageRow](uint32_t entry) {
        storeLittleEndian32(imageRow, entry);
        imageRow += 3;
        return entry;
    };
    auto storeLastPixel = [&imageRow](uint32_t entry) {
        imageRow[0] = static_cast<uint8_t>(entry);
        imageRow[1] = static_cast<uint8_t>(entry >> 8);
        imageRow[2] = static_cast<uint8_t>(entry >> 16);
        return entry;
    };
    // The 8 pixels of the next mask byte; the 8th is the row's last one when `endsRow`.
    // Each pixel's bit goes straight to its place, so the 8 bits are independent of each
    // other instead of one chain of shifts.
    auto storeGroup = [&](auto endsRow) {
        uint32_t maskByte = 0;
        for (size_t i = 0; i < 7; ++i)
            maskByte |= storePixel(lookUp(keys + i * keyLength)) >> (24 + i);
        const uint32_t entry = lookUp(keys + 7 * keyLength);
        maskByte |= (decltype(endsRow)::value ? storeLastPixel(entry) : storePixel(entry)) >> 31;
        *maskRow++ = static_cast<uint8_t>(maskByte);
        keys += 8 * keyLength;
    };
    // Groups of 8 pixels that all lie before the last one.
    int32_t left = width;
    for (; left > 8; left -= 8)
        storeGroup(std::false_type{});
    // The rest, 1 to 8 pixels with the last one: a whole group in a row whose width is a
    // multiple of 8, as most are.
    if (left == 8) {
        storeGroup(std::true_type{});
        return;
    }
    uint32_t maskByte = 0;
    for (int32_t x = 1; x < left; ++x, keys += keyLength)
        maskByte = (maskByte << 1) | (storePixel(lookUp(keys)) >> 31);
    maskByte = (maskByte << 1) | (storeLastPixel(lookUp(keys)) >> 31);
    // The first pixel of the byte takes its highest bit.
    *maskRow = static_cast<uint8_t>(maskByte << (8 - left));
}

} // namespace

void XpmDecoder::takePixelLine(std::string_view content) {
    if (m_rowsLeft <= 0)
        return;
    if (static_cast<int64_t>(content.size()) < m_pixelLineLength) {
        ++m_shortLines;
        return;
    }
    fillNextRow(content.data());
}

void XpmDecoder::fillNextRow(const char* keys) {
    if (!m_blocksCreated)
        createBlocks(true);
    --m_rowsLeft;
    uint8_t* imageRow = m_imagePixels + m_imageStride * m_rowsLeft;
    uint8_t* maskRow = m_maskPixels + m_maskStride * m_rowsLeft;
    // The padding of both rows lies in their last 4 bytes (a stride is a multiple of 4
    // and at least 4); zeroed first, the row's pixels then overwrite what is theirs.
    storeLittleEndian32(imageRow + m_imageStride - 4, 0);
    storeLittleEndian32(maskRow + m_maskStride - 4, 0);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(keys);
    // The direct table is taken out of the key table once, so that the pixel stores,
    // which may alias anything, do not make every look-up load it again.
    const uint32_t* direct = m_keys.directEntries();
    switch (m_charsPerPixel) {
    case 1:
        fillRow(imageRow, maskRow, p, m_width, 1,
                [direct](const unsigned char* key) { return direct[key[0]]; });
        break;
    case 2:
        fillRow(imageRow, maskRow, p, m_width, 2, [direct](const unsigned char* key) {
            return direct[PixelKeyTable::twoCharIndexAt(key)];
        });
        break;
    default:
        fillRow(imageRow, maskRow, p, m_width, static_cast<size_t>(m_charsPerPixel),
                [this](const unsigned char* key) {
                    return m_keys.find(reinterpret_cast<const char*>(key));
                });
        break;
    }
}

void XpmDecoder::finishBlocks() {
    if (!m_blocksCreated)
        createBlocks(false);
    // The rows no line filled are the first ones stored; unset blocks need them zeroed.
    if (m_pixelsUnset) {
        zeroDibRows(m_imagePixels, m_imageStride, m_rowsLeft);
        zeroDibRows(m_maskPixels, m_maskStride, m_rowsLeft);
        m_pixelsUnset = false;
    }
}

uno::Sequence<int8_t> XpmDecoder::imageBlock() {
    finishBlocks();
    return m_image;
}

uno::Sequence<int8_t> XpmDecoder::maskBlock() {
    finishBlocks();
    return m_mask;
}

} // namespace com::dax::mirl::hierarchy::detail
