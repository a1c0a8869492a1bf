#include "hierarchy/bitmap/detail/icon_header_scanner.hpp"

#include "hierarchy/bitmap/detail/dib_block_writer.hpp"
#include "hierarchy/bitmap/detail/icon_numbers.hpp"
#include "hierarchy/bitmap/detail/xbm_decoder.hpp"

#include <algorithm>
#include <limits>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// A header refused for its size alone: what it declared, for the report.
IconHeader tooLargeHeader(int64_t width, int64_t height) {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    IconHeader header;
    header.tooLarge = true;
    header.width = static_cast<int32_t>(std::min(width, limit));
    header.height = static_cast<int32_t>(std::min(height, limit));
    return header;
}

bool holdsDefine(std::string_view text) {
    return text.find("#define") != std::string_view::npos;
}

} // namespace

void IconHeaderScanner::readPixmapValues(std::string_view values) {
    m_scanned.valuesRead = true;
    const NumberRun run = readDecimalNumbers(values, 4);
    // A number that does not fit, or fewer than four, make the header unusable.
    m_scanned.valuesValid = run.count == 4 && !run.outOfRange;
    if (run.count >= 1)
        m_scanned.width = run.outOfRange ? -1 : run.values[0];
    if (run.count >= 2)
        m_scanned.height = run.outOfRange ? -1 : run.values[1];
    if (m_scanned.valuesValid) {
        m_scanned.colourCount = run.values[2];
        m_scanned.charsPerPixel = run.values[3];
    }
}

ScanState IconHeaderScanner::searchLine(std::string_view text, std::string_view visible) {
    if (visible.substr(0, 5) == "! XPM") {
        m_scanned.form = IconForm::Xpm2;
        return ScanState::PlainValuesExpected;
    }
    // Blanks and tabs before the values line's quote count for nothing.
    const size_t first = visible.find_first_not_of(" \t");
    if (first != std::string_view::npos && visible[first] == '"') {
        m_scanned.form = IconForm::Xpm;
        readPixmapValues(tokenOf(visible, 1, '"'));
        return ScanState::Done;
    }
    // A "#define" counts even inside a comment: a file with one before its values line
    // has always been taken as a bitmap.
    if (holdsDefine(text)) {
        m_scanned.form = IconForm::Xbm;
        return collectDefinition(text);
    }
    return ScanState::Searching;
}

ScanState IconHeaderScanner::collectDefinition(std::string_view text) {
    if (!holdsDefine(text))
        return ScanState::CollectingDefinitions;
    readSizeDefinition(text, m_scanned.width, m_scanned.height);
    return m_scanned.width != 0 && m_scanned.height != 0 ? ScanState::Done
                                                         : ScanState::CollectingDefinitions;
}

LineTaking IconHeaderScanner::takeLine(std::string_view text) {
    switch (m_state) {
    case ScanState::Searching:
        m_state = searchLine(text, m_comments.strip(text));
        break;
    case ScanState::PlainValuesExpected:
        // In the plain form a line that begins with '!' is a comment.
        if (!text.empty() && text[0] == '!')
            break;
        readPixmapValues(text);
        m_state = ScanState::Done;
        break;
    case ScanState::CollectingDefinitions:
        // Comments are still followed, so that the bitmap reader knows whether one is
        // open where the header ends; definitions are read whole all the same.
        (void)m_comments.strip(text);
        m_state = collectDefinition(text);
        break;
    case ScanState::Done:
        break;
    }
    return m_state == ScanState::Done ? LineTaking::Done : LineTaking::More;
}

IconHeader IconHeaderScanner::result() const {
    IconHeader header;
    const int64_t width = m_scanned.width;
    const int64_t height = m_scanned.height;
    if (m_scanned.form == IconForm::NotRecognised || width <= 0 || height <= 0)
        return header;
    if (m_scanned.form == IconForm::Xbm) {
        if (!dibBlockLength(DibKind::BitmapOneBit, width, height))
            return tooLargeHeader(width, height);
        header.form = IconForm::Xbm;
        header.commentOpen = m_comments.isOpen();
    } else {
        const int64_t colourCount = m_scanned.colourCount;
        const int64_t charsPerPixel = m_scanned.charsPerPixel;
        if (!m_scanned.valuesRead || !m_scanned.valuesValid || colourCount < 0 || charsPerPixel < 1)
            return header;
        if (!dibBlockLength(DibKind::PixmapImage, width, height) ||
            !dibBlockLength(DibKind::PixmapMask, width, height))
            return tooLargeHeader(width, height);
        // Beyond 2^31 - 1 colour lines or key characters no file can differ.
        constexpr int64_t limit = std::numeric_limits<int32_t>::max();
        header.form = m_scanned.form;
        header.commentOpen = m_scanned.form == IconForm::Xpm && m_comments.isOpen();
        header.colourCount = static_cast<int32_t>(std::min(colourCount, limit));
        header.charsPerPixel = static_cast<int32_t>(std::min(charsPerPixel, limit));
    }
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    return header;
}

} // namespace com::dax::mirl::hierarchy::detail
