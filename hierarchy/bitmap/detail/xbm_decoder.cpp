#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include "hierarchy/bitmap/detail/dib_block_writer.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/helpers/string_helper.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr StoredBitmapBytes kStoredBytes{};

// The text with its whitespace folded, as definitions and declarations are read.
rtl::OString folded(std::string_view text) {
    return string_helper::normalizeWhitespace(
        rtl::OString(text.data(), static_cast<int32_t>(text.size())), true);
}

bool isQuotationMark(char c) {
    return c == '"' || c == '\'' || c == '`';
}

// The first three words of a line, as tokens 0 to 2 of its folded text are, when no
// quotation mark stands in them: folding makes one blank of each run of whitespace and
// drops it at the beginning, and only a quotation (kept as it stands) could make the
// tokens differ from the words. False, when a quotation mark does stand in them.
bool firstThreeWords(std::string_view line, std::string_view (&words)[3]) {
    size_t at = 0;
    for (std::string_view& word : words) {
        while (at < line.size() && isAsciiSpace(line[at]))
            ++at;
        const size_t begin = at;
        for (; at < line.size() && !isAsciiSpace(line[at]); ++at)
            if (isQuotationMark(line[at]))
                return false;
        word = line.substr(begin, at - begin);
    }
    return true;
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

// The part of a line before its first '=' or '{'.
std::string_view beforeAssignment(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && line[end] != '=' && line[end] != '{')
        ++end;
    return line.substr(0, end);
}

// Whether the words of a declaration, "static" followed by its type words, declare the
// data. Sets `sixteenBit` to whether the type is short.
bool wordsDeclareData(std::string_view first, std::string_view second, std::string_view third,
                      bool& sixteenBit) {
    if (first != "static")
        return false;
    const std::string_view typeWord = second == "unsigned" ? third : second;
    if (typeWord != "short" && typeWord != "char")
        return false;
    sixteenBit = typeWord == "short";
    return true;
}

// Whether a line declares the data, its whitespace folded as definitions are read (see
// readSizeDefinition): "static" followed by its type words, up to the brace or the equals
// sign. Sets `sixteenBit` to whether the type is short.
bool lineDeclaresData(std::string_view line, bool& sixteenBit) {
    std::string_view found[3];
    if (firstThreeWords(beforeAssignment(line), found))
        return wordsDeclareData(found[0], found[1], found[2], sixteenBit);
    const rtl::OString text = folded(line);
    const std::string_view declaration = beforeAssignment(text.view());
    return wordsDeclareData(tokenOf(declaration, 0, ' '), tokenOf(declaration, 1, ' '),
                            tokenOf(declaration, 2, ' '), sixteenBit);
}

// Sets `width` or `height` from a definition's name and value text.
void applySizeDefinition(std::string_view name, std::string_view valueText, int64_t& width,
                         int64_t& height) {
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

// readSizeDefinition on a line whose whitespace is folded.
void readFoldedSizeDefinition(std::string_view folded, int64_t& width, int64_t& height) {
    applySizeDefinition(tokenOf(folded, 1, ' '), tokenOf(folded, 2, ' '), width, height);
}

// Whether the first comma-separated part of a line is empty or only whitespace: such a
// part folds to an empty one, and an empty part ends the line.
bool beginsWithEmptyPart(const char* p, const char* end) {
    while (p < end && isAsciiSpace(*p))
        ++p;
    return p == end || *p == ',';
}

// The value of the part of a line from `part`: the number there when the comma or the end
// of the line follows it, else the number after the part's last opening brace, if it has
// one (a number followed by something else still counts without a brace). `after` is left
// at the end of the part, its comma or the end of the line.
BitmapValue partValue(const char* part, const char*& after, const char* end) {
    after = part;
    BitmapValue value = readBitmapValueAt(after, end);
    if (value.read && (after == end || *after == ','))
        return value;
    const char* brace = nullptr;
    if (!value.read)
        after = part;
    for (; after != end && *after != ','; ++after)
        if (*after == '{')
            brace = after;
    if (brace) {
        const char* from = brace + 1;
        value = readBitmapValueAt(from, after);
    }
    return value;
}

} // namespace

void readSizeDefinition(std::string_view line, int64_t& width, int64_t& height) {
    std::string_view words[3];
    if (firstThreeWords(line, words))
        applySizeDefinition(words[1], words[2], width, height);
    else
        readFoldedSizeDefinition(folded(line).view(), width, height);
}

bool XbmDecoder::createBlock() {
    if (!dibBlockLength(DibKind::BitmapOneBit, m_width, m_height))
        return false;
    m_bitmap = createDibBlock(DibKind::BitmapOneBit, static_cast<int32_t>(m_width),
                              static_cast<int32_t>(m_height));
    m_pixels = reinterpret_cast<uint8_t*>(m_bitmap.getArray());
    m_stride = dibStride(DibKind::BitmapOneBit, m_width);
    m_bytesPerRow = (m_width + 7) / 8;
    m_cursor.row = m_height - 1;
    m_cursor.next = m_pixels + kOneBitPixelOffset + m_stride * m_cursor.row;
    m_cursor.rowEnd = m_cursor.next + m_bytesPerRow;
    m_blockCreated = true;
    return true;
}

LineTaking XbmDecoder::takeLine(std::string_view text) {
    // Every line goes through the tracker, so that a comment opened or closed on a
    // definition line is followed; the definition itself is read from the whole line.
    const std::string_view visible = m_comments.strip(text);
    if (beginsWithWord(text, "#define")) {
        // Once the block exists its size is fixed; later definitions change nothing.
        if (!m_blockCreated)
            readSizeDefinition(text, m_width, m_height);
        return LineTaking::More;
    }
    // The type of the data is fixed with the block. Only a line whose first word is
    // "static" can declare it.
    if (!m_blockCreated && beginsWithWord(visible, "static"))
        lineDeclaresData(visible, m_sixteenBitValues);
    return takeValues(visible);
}

inline LineTaking XbmDecoder::storeByte(RowCursor& cursor, unsigned value) {
    *cursor.next = kStoredBytes.of[value];
    if (++cursor.next != cursor.rowEnd)
        return LineTaking::More;
    if (--cursor.row < 0) {
        m_complete = true;
        return LineTaking::Done;
    }
    cursor.next = m_pixels + kOneBitPixelOffset + m_stride * cursor.row;
    cursor.rowEnd = cursor.next + m_bytesPerRow;
    return LineTaking::More;
}

inline LineTaking XbmDecoder::storeValue(RowCursor& cursor, uint16_t value, bool sixteenBit) {
    if (!cursor.next) {
        if (!createBlock())
            return LineTaking::Done;
        cursor = m_cursor;
    }
    if (storeByte(cursor, value & 0xffu) == LineTaking::Done)
        return LineTaking::Done;
    // A 16-bit value is two bytes, low byte first; a row that took the low byte as its
    // last drops the high one.
    if (sixteenBit && cursor.rowEnd - cursor.next != m_bytesPerRow)
        return storeByte(cursor, value >> 8);
    return LineTaking::More;
}

inline XbmDecoder::HexRun XbmDecoder::takeHexBytes(RowCursor& cursor, const char*& part,
                                                   const char* end) {
    // Byte values written as bitmap writers write them: "0x" and two hex digits followed
    // by the comma, after blanks (mostly one blank after the comma before it).
    const auto& digits = kDigitValues.of;
    for (;;) {
        const char* q = part + 1;
        if (end - part < 6 || part[0] != ' ' || q[0] != '0') {
            for (q = part; q != end && *q == ' ';)
                ++q;
            if (end - q < 5 || q[0] != '0')
                return HexRun::Stopped;
        }
        if ((q[1] | 0x20) != 'x' || q[4] != ',')
            return HexRun::Stopped;
        const unsigned high = digits[static_cast<uint8_t>(q[2])];
        const unsigned low = digits[static_cast<uint8_t>(q[3])];
        if ((high | low) >= 16)
            return HexRun::Stopped;
        if (storeByte(cursor, high * 16 + low) == LineTaking::Done)
            return HexRun::BlockFull;
        part = q + 5;
        if (part == end || *part == ',')
            return HexRun::LineEnded;
    }
}

LineTaking XbmDecoder::takeValues(std::string_view line) {
    // The values are the comma-separated parts of the line, read as they stand: what
    // whitespace folding would change in them is whitespace that reading a number skips
    // or stops at, except that a first part of only whitespace folds to an empty part.
    const char* part = line.data();
    const char* const end = part + line.size();
    if (beginsWithEmptyPart(part, end))
        return LineTaking::More;
    // The place of the next byte is kept here while the line is read (the stores into the
    // block could otherwise alias the members), and given back at the end of the line.
    RowCursor cursor = m_cursor;
    const bool sixteenBit = m_sixteenBitValues;
    LineTaking taking = LineTaking::More;
    for (;;) {
        // Once the block exists, the values in the writers' layout are taken at once;
        // anything else is read one part at a time.
        if (cursor.next && !sixteenBit) {
            const HexRun run = takeHexBytes(cursor, part, end);
            if (run != HexRun::Stopped) {
                taking = run == HexRun::BlockFull ? LineTaking::Done : LineTaking::More;
                break;
            }
        }
        const char* after;
        const BitmapValue value = partValue(part, after, end);
        if (value.read && storeValue(cursor, value.value, sixteenBit) == LineTaking::Done) {
            taking = LineTaking::Done;
            break;
        }
        // An empty part ends the line.
        if (after == end || after + 1 == end || after[1] == ',')
            break;
        part = after + 1;
    }
    m_cursor = cursor;
    return taking;
}

} // namespace com::dax::mirl::hierarchy::detail
