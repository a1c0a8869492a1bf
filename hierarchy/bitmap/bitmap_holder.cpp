#include "hierarchy/bitmap/bitmap_holder.hpp"

#include "hierarchy/bitmap/detail/icon_header_scanner.hpp"
#include "hierarchy/bitmap/detail/regular_file_source.hpp"
#include "hierarchy/bitmap/detail/xbm_decoder.hpp"
#include "hierarchy/bitmap/detail/xpm_decoder.hpp"

#include <cstring>
#include <string_view>

namespace com::dax::mirl::hierarchy {

namespace {

// A line's text: its bytes up to the first NUL (the line source ends each line with one).
std::string_view lineText(const uno::Sequence<int8_t>& line) {
    const auto* bytes = reinterpret_cast<const char*>(line.getConstArray());
    return std::string_view(bytes, ::strnlen(bytes, static_cast<size_t>(line.getLength())));
}

const rtl::OString pixmapSuffix(".pm");
const rtl::OString maskSuffix("_m.bm");

// The next line of an icon file; a line source that fails to read ends the file there,
// so that decoding never raises.
uno::Sequence<int8_t> nextLine(const uno::Reference<XLineInputStream>& lineSource) {
    try {
        return lineSource->readLine();
    } catch (const uno::Exception&) {
        return uno::Sequence<int8_t>();
    }
}

} // namespace

struct HIERARCHY_LOCAL VOVArurevIdorav::State {
    explicit State(void* display) : display(display) {}

    void readIcon(const rtl::OString& fileName);
    // `commentOpen`: the header left a comment open.
    void readXBMFile(const uno::Reference<XLineInputStream>& lineSource, bool mask,
                     bool commentOpen = false);
    // `commentOpen`: the quoted form's header left a comment open.
    void readXPMFile(const uno::Reference<XLineInputStream>& lineSource, bool xpm2,
                     int32_t colourCount, int32_t charsPerPixel, bool commentOpen);

    void* display;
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

void VOVArurevIdorav::State::readIcon(const rtl::OString& fileName) {
    uno::Reference<XLineInputStream> lineSource = detail::openRegularFileLines(fileName);
    if (!lineSource)
        return;
    detail::IconHeaderScanner scanner;
    for (;;) {
        const uno::Sequence<int8_t> line = nextLine(lineSource);
        if (!line.hasElements() || scanner.takeLine(lineText(line)))
            break;
    }
    const detail::IconHeader header = scanner.result();
    if (header.form == IconForm::NotRecognised)
        return;
    form = header.form;
    width = header.width;
    height = header.height;
    if (form == IconForm::Xbm) {
        readXBMFile(lineSource, false, header.commentOpen);
        return;
    }
    readXPMFile(lineSource, form == IconForm::Xpm2, header.colourCount, header.charsPerPixel,
                header.commentOpen);
    maskOrigin = MaskOrigin::Pixmap;
    if (!fileName.endsWith(pixmapSuffix))
        return;
    const rtl::OString maskName =
        fileName.copy(0, fileName.getLength() - pixmapSuffix.getLength()) + maskSuffix;
    lineSource = detail::openRegularFileLines(maskName);
    if (lineSource)
        readXBMFile(lineSource, true);
}

void VOVArurevIdorav::State::readXBMFile(const uno::Reference<XLineInputStream>& lineSource,
                                         bool mask, bool commentOpen) {
    detail::XbmDecoder decoder(width, height, commentOpen);
    for (;;) {
        const uno::Sequence<int8_t> line = nextLine(lineSource);
        if (!line.hasElements() || !decoder.takeLine(lineText(line)))
            break;
    }
    if (!decoder.hasBlock())
        return;
    if (mask) {
        maskBlock = decoder.block();
        maskOrigin = MaskOrigin::MaskFile;
    } else {
        image = decoder.block();
    }
}

void VOVArurevIdorav::State::readXPMFile(const uno::Reference<XLineInputStream>& lineSource,
                                         bool xpm2, int32_t colourCount, int32_t charsPerPixel,
                                         bool commentOpen) {
    detail::XpmDecoder decoder(width, height, xpm2, colourCount, charsPerPixel, display,
                               commentOpen);
    for (;;) {
        const uno::Sequence<int8_t> line = nextLine(lineSource);
        if (!line.hasElements() || !decoder.takeLine(lineText(line)))
            break;
    }
    image = decoder.imageBlock();
    maskBlock = decoder.maskBlock();
}

} // namespace com::dax::mirl::hierarchy
