#include "hierarchy/bitmap/bitmap_holder.hpp"

#include "hierarchy/bitmap/detail/icon_header_scanner.hpp"
#include "hierarchy/bitmap/detail/image_signature.hpp"
#include "hierarchy/bitmap/detail/line_text.hpp"
#include "hierarchy/bitmap/detail/regular_file_source.hpp"
#include "hierarchy/bitmap/detail/xbm_decoder.hpp"
#include "hierarchy/bitmap/detail/xpm_decoder.hpp"

#include "hierarchy/system/regular_file_open.hpp"

#include <limits>
#include <string_view>

namespace com::dax::mirl::hierarchy {

namespace {

// Made when the library loads, as the suffixes have always been; only a failed allocation
// of a few bytes could throw there.
// NOLINTBEGIN(cert-err58-cpp)
const rtl::OString kPixmapSuffix(".pm");
const rtl::OString kMaskSuffix("_m.bm");
// NOLINTEND(cert-err58-cpp)

// The next line of an icon file into `line`, as read (NUL bytes included); false at the
// end of the lines. A failed read ends the file there, so that decoding never raises; its
// error number goes to `readError`.
bool nextRawLine(WholeFileLines& lineSource, std::string_view& line, int32_t& readError) {
    if (lineSource.nextLine(line))
        return true;
    if (lineSource.readError() != 0)
        readError = lineSource.readError();
    return false;
}

// The text of the next line (detail::lineText) into `text`, as nextRawLine reads it.
bool nextLine(WholeFileLines& lineSource, std::string_view& text, int32_t& readError) {
    if (!nextRawLine(lineSource, text, readError))
        return false;
    text = detail::lineText(text);
    return true;
}

DecodeReport problemReport(DecodeProblem problem, int32_t expected = 0, int32_t found = 0) {
    DecodeReport report;
    report.problem = problem;
    report.expected = expected;
    report.found = found;
    return report;
}

// The report of a file that could not be opened as a regular file.
DecodeReport openingReport(int openError) {
    if (openError == detail::kNotARegularFile)
        return problemReport(DecodeProblem::NotARegularFile);
    DecodeReport report = problemReport(DecodeProblem::CannotOpen);
    report.systemError = openError;
    return report;
}

DecodeReport readErrorReport(int32_t readError) {
    DecodeReport report = problemReport(DecodeProblem::ReadError);
    report.systemError = readError;
    return report;
}

// The report of a header that was not recognised.
DecodeReport headerReport(const detail::IconHeader& header, const rtl::OString& fileName) {
    if (header.tooLarge) {
        DecodeReport report = problemReport(DecodeProblem::TooLarge, header.width, header.height);
        report.limit = std::numeric_limits<int32_t>::max();
        return report;
    }
    DecodeReport report = problemReport(DecodeProblem::NotAnIcon);
    report.looksLike =
        detail::imageKindOf(detail::readFileHead(fileName, detail::kImageSignatureLength));
    return report;
}

// The report of a pixmap's body.
DecodeReport pixmapReport(const detail::XpmDecoder& decoder, int32_t colourCount, int32_t height) {
    if (decoder.coloursRead() < colourCount)
        return problemReport(DecodeProblem::ColoursMissing, colourCount, decoder.coloursRead());
    if (decoder.rowsFilled() == height)
        return DecodeReport();
    if (decoder.shortLines() > 0)
        return problemReport(DecodeProblem::ShortRows, height, decoder.shortLines());
    return problemReport(DecodeProblem::RowsMissing, height, decoder.rowsFilled());
}

// The report of a bitmap's data values; `height` is the header's, for a bitmap that made
// no block.
DecodeReport bitmapReport(const detail::XbmDecoder& decoder, int32_t height) {
    if (!decoder.hasBlock())
        return problemReport(DecodeProblem::RowsMissing, height, 0);
    if (decoder.rowsComplete() == decoder.blockRows())
        return DecodeReport();
    return problemReport(DecodeProblem::RowsMissing, decoder.blockRows(), decoder.rowsComplete());
}

} // namespace

struct HIERARCHY_LOCAL VOVArurevIdorav::State {
    explicit State(void* xDisplay) : display(xDisplay) {}

    void readIcon(const rtl::OString& fileName);
    // `commentOpen`: the header left a comment open. Returns the report of the data.
    DecodeReport readXBMFile(WholeFileLines& lineSource, bool mask, bool commentOpen = false);
    void readMaskFile(const rtl::OString& fileName);
    // `commentOpen`: the quoted form's header left a comment open.
    void readXPMFile(WholeFileLines& lineSource, bool xpm2, int32_t colourCount,
                     int32_t charsPerPixel, bool commentOpen);

    void* display;
    // The error number of a read of the file that failed, 0 when none did.
    int32_t readError = 0;
    DecodeReport report;
    int32_t width = 0;
    int32_t height = 0;
    uno::Sequence<int8_t> image;
    uno::Sequence<int8_t> maskBlock;
    IconForm form = IconForm::NotRecognised;
    MaskOrigin maskOrigin = MaskOrigin::None;
};

VOVArurevIdorav::VOVArurevIdorav(void* display, const rtl::OString& fileName)
    : m_state(new State(display)) {
    m_state->readIcon(fileName);
}

VOVArurevIdorav::~VOVArurevIdorav() = default;

awt::Size VOVArurevIdorav::getSize() {
    awt::Size size;
    size.Width = m_state->width;
    size.Height = m_state->height;
    return size;
}

uno::Sequence<int8_t> VOVArurevIdorav::getDIB() {
    return m_state->image;
}

uno::Sequence<int8_t> VOVArurevIdorav::getMaskDIB() {
    return m_state->maskBlock;
}

IconForm VOVArurevIdorav::getForm() const {
    return m_state->form;
}

MaskOrigin VOVArurevIdorav::getMaskOrigin() const {
    return m_state->maskOrigin;
}

DecodeReport VOVArurevIdorav::getDecodeReport() const {
    return m_state->report;
}

void VOVArurevIdorav::State::readIcon(const rtl::OString& fileName) {
    const detail::OpenedIconFile opened = detail::openRegularFileLines(fileName);
    if (!opened.lineSource) {
        report = openingReport(opened.openError);
        return;
    }
    if (opened.length == 0) {
        report = problemReport(DecodeProblem::Empty);
        return;
    }
    WholeFileLines& lineSource = *opened.lineSource;
    detail::IconHeaderScanner scanner;
    for (;;) {
        std::string_view text;
        if (!nextLine(lineSource, text, readError) ||
            scanner.takeLine(text) == detail::LineTaking::Done)
            break;
    }
    const detail::IconHeader header = scanner.result();
    if (header.form == IconForm::NotRecognised) {
        report = readError != 0 ? readErrorReport(readError) : headerReport(header, fileName);
        return;
    }
    form = header.form;
    width = header.width;
    height = header.height;
    if (form == IconForm::Xbm) {
        report = readXBMFile(lineSource, false, header.commentOpen);
        if (readError != 0)
            report = readErrorReport(readError);
        return;
    }
    readXPMFile(lineSource, form == IconForm::Xpm2, header.colourCount, header.charsPerPixel,
                header.commentOpen);
    maskOrigin = MaskOrigin::Pixmap;
    if (readError != 0)
        report = readErrorReport(readError);
    if (fileName.endsWith(kPixmapSuffix))
        readMaskFile(fileName);
}

void VOVArurevIdorav::State::readMaskFile(const rtl::OString& fileName) {
    const rtl::OString maskName =
        fileName.copy(0, fileName.getLength() - kPixmapSuffix.getLength()) + kMaskSuffix;
    const detail::OpenedIconFile opened = detail::openRegularFileLines(maskName);
    if (!opened.lineSource)
        return;
    // The pixmap's own problems come first; a mask file without data values is no
    // problem, since the pixmap's own mask stays.
    readError = 0;
    const DecodeReport maskReport = readXBMFile(*opened.lineSource, true);
    if (!report.complete())
        return;
    if (readError != 0)
        report = readErrorReport(readError);
    else if (maskOrigin == MaskOrigin::MaskFile)
        report = maskReport;
}

DecodeReport VOVArurevIdorav::State::readXBMFile(WholeFileLines& lineSource, bool mask,
                                                 bool commentOpen) {
    detail::XbmDecoder decoder(width, height, commentOpen);
    for (;;) {
        std::string_view text;
        if (!nextLine(lineSource, text, readError) ||
            decoder.takeLine(text) == detail::LineTaking::Done)
            break;
    }
    const DecodeReport dataReport = bitmapReport(decoder, height);
    if (!decoder.hasBlock())
        return dataReport;
    if (mask) {
        maskBlock = decoder.block();
        maskOrigin = MaskOrigin::MaskFile;
    } else {
        image = decoder.block();
    }
    return dataReport;
}

void VOVArurevIdorav::State::readXPMFile(WholeFileLines& lineSource, bool xpm2, int32_t colourCount,
                                         int32_t charsPerPixel, bool commentOpen) {
    detail::XpmDecoder decoder(width, height, xpm2, colourCount, charsPerPixel, display,
                               commentOpen);
    for (;;) {
        std::string_view line;
        if (!nextRawLine(lineSource, line, readError) ||
            decoder.takeLine(line) == detail::LineTaking::Done)
            break;
    }
    report = pixmapReport(decoder, colourCount, height);
    image = decoder.imageBlock();
    maskBlock = decoder.maskBlock();
}

} // namespace com::dax::mirl::hierarchy
