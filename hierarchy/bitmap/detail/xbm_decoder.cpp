#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include "hierarchy/bitmap/detail/dib_block_writer.hpp"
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
// data. Sets `words` to whether the type is short.
bool declaresData(std::string_view first, std::string_view second, std::string_view third,
                  bool& words) {
    if (first != "static")
        return false;
    const std::string_view typeWord = second == "unsigned" ? third : second;
    if (typeWord != "short" && typeWord != "char")
        return false;
    words = typeWord == "short";
    return true;
}

// Whether a line declares the data, its whitespace folded as definitions are read (see
// takeSizeDefinitionLine): "static" followed by its type words, up to the brace or the
// equals sign. Sets `words` to whether the type is short.
bool readsDeclaration(std::string_view line, bool& words) {
    std::string_view found[3];
    if (firstThreeWords(beforeAssignment(line), found))
        return declaresData(found[0], found[1], found[2], words);
    const rtl::OString text = folded(line);
    const std::string_view declaration = beforeAssignment(text.view());
    return declaresData(tokenOf(declaration, 0, ' '), tokenOf(declaration, 1, ' '),
                        tokenOf(declaration, 2, ' '), words);
}

void takeSizeWords(std::string_view name, std::string_view valueText, int64_t& width,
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

} // namespace

void takeSizeDefinition(std::string_view folded, int64_t& width, int64_t& height) {
    takeSizeWords(tokenOf(folded, 1, ' '), tokenOf(folded, 2, ' '), width, height);
}

void takeSizeDefinitionLine(std::string_view line, int64_t& width, int64_t& height) {
    std::string_view words[3];
    if (firstThreeWords(line, words))
        takeSizeWords(words[1], words[2], width, height);
    else
        takeSizeDefinition(folded(line).view(), width, height);
}

bool XbmDecoder::createBlock() {
    if (!dibBlockLength(DibKind::BitmapOneBit, m_width, m_height))
        return false;
    m_bitmap = createDibBlock(DibKind::BitmapOneBit, static_cast<int32_t>(m_width),
                              static_cast<int32_t>(m_height));
    m_pixels = reinterpret_cast<uint8_t*>(m_bitmap.getArray());
    m_stride = dibStride(DibKind::BitmapOneBit, m_width);
    m_bytesPerRow = (m_width + 7) / 8;
    m_row = m_height - 1;
    m_next = m_pixels + oneBitPixelOffset + m_stride * m_row;
    m_rowEnd = m_next + m_bytesPerRow;
    m_blockCreated = true;
    return true;
}

bool XbmDecoder::takeLine(std::string_view text) {
    // Every line goes through the tracker, so that a comment opened or closed on a
    // definition line is followed; the definition itself is read from the whole line.
    const std::string_view visible = m_comments.strip(text);
    if (beginsWithWord(text, "#define")) {
        // Once the block exists its size is fixed; later definitions change nothing.
        if (!m_blockCreated)
            takeSizeDefinitionLine(text, m_width, m_height);
        return true;
    }
    // The type of the data is fixed with the block. Only a line whose first word is
    // "static" can declare it.
    if (!m_blockCreated && beginsWithWord(visible, "static"))
        readsDeclaration(visible, m_wordValues);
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
    // The place of the next value is kept here while the line is read (the stores into
    // the block could otherwise alias the members), and given back at the end of the
    // line.
    uint8_t* at = m_next;
    uint8_t* atRowEnd = m_rowEnd;
    int64_t atRow = m_row;
    const bool words = m_wordValues;
    // Stores one byte; false once the last row is complete or no block can be made.
    const auto store = [&](uint8_t value) {
        if (!at) {
            if (!createBlock())
                return false;
            at = m_next;
            atRowEnd = m_rowEnd;
            atRow = m_row;
        }
        *at++ = storedBytes.of[value];
        if (at == atRowEnd) {
            if (--atRow < 0) {
                m_complete = true;
                return false;
            }
            at = m_pixels + oneBitPixelOffset + m_stride * atRow;
            atRowEnd = at + m_bytesPerRow;
        }
        return true;
    };
    const auto& digits = numbers_detail::digitValues.of;
    for (;;) {
        // Once the block exists, byte values written as bitmap writers write them, "0x"
        // and two hex digits followed by the comma after blanks, are taken here;
        // anything else is read by the general steps below, one part at a time.
        if (at && !words) {
            for (;;) {
                // Mostly one blank after the comma before it, else any number of them.
                const char* q = p + 1;
                if (end - p < 6 || p[0] != ' ' || q[0] != '0') {
                    for (q = p; q != end && *q == ' ';)
                        ++q;
                    if (end - q < 5 || q[0] != '0')
                        break;
                }
                if ((q[1] | 0x20) != 'x' || q[4] != ',')
                    break;
                const unsigned high = digits[static_cast<uint8_t>(q[2])];
                const unsigned low = digits[static_cast<uint8_t>(q[3])];
                if ((high | low) >= 16)
                    break;
                *at++ = storedBytes.of[high * 16 + low];
                if (at == atRowEnd) {
                    if (--atRow < 0) {
                        m_complete = true;
                        return false;
                    }
                    at = m_pixels + oneBitPixelOffset + m_stride * atRow;
                    atRowEnd = at + m_bytesPerRow;
                }
                p = q + 5;
                if (p == end || *p == ',')
                    goto lineDone;
            }
        }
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
        if (value.read) {
            if (!store(static_cast<uint8_t>(value.value)))
                return false;
            // A short value is a word, low byte first; a row that took the low byte as
            // its last drops the high one.
            if (words && atRowEnd - at != m_bytesPerRow &&
                !store(static_cast<uint8_t>(value.value >> 8)))
                return false;
        }
        if (after == end || after + 1 == end || after[1] == ',')
            break;
        p = after + 1;
    }
lineDone:
    m_next = at;
    m_rowEnd = atRowEnd;
    m_row = atRow;
    return true;
}

} // namespace com::dax::mirl::hierarchy::detail
