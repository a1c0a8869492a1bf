#include "icon_tool.hpp"

#include "dib_block_reader.hpp"
#include "help_text.hpp"
#include "icon_input.hpp"
#include "icon_options.hpp"
#include "icon_picture.hpp"
#include "icon_report.hpp"
#include "png_output.hpp"
#include "preview_renderer.hpp"
#include "sheet_renderer.hpp"
#include "tool_error.hpp"
#include "version_report.hpp"
#include "x_display.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/process/version_record.hpp"
#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/interrupted.hpp"
#include "hierarchy/system/transfer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace hierarchy_icon {
namespace {

namespace hier = com::dax::mirl::hierarchy;
namespace uno = com::dax::mirl::uno;
namespace awt = com::dax::mirl::awt;

constexpr const char* toolName = "hierarchy-icon";

// An icon as the library gave it. The blocks are the library's own sequences: their lengths
// are reported and their bytes written without a copy, so pixels that a hostile header claims
// but the file never paints cost nothing.
struct DecodedIcon {
    IconSummary summary;
    uno::Sequence<int8_t> image;
    uno::Sequence<int8_t> mask;
};

// Where the run's text goes: the report on standard output, or on standard error when the
// data goes to standard output; warnings are left out under --quiet.
struct Channels {
    std::ostream& data;
    std::ostream& report;
    std::ostream& err;
    bool quiet = false;

    std::ostream& error() { return err << toolName << ": "; }
    template <class Text> void warn(const Text& text) {
        if (!quiet)
            err << toolName << ": " << text << "\n";
    }
};

std::string notRecognisedReason(const IconInput& input) {
    if (input.size() == 0)
        return "the file is empty";
    return "no XPM, XPM2 or XBM header with a non-zero width and height";
}

// Whether the mask block makes a pixel of the icon transparent. The block is only looked
// through, so it is not held to the size limit of the pictures; a block that cannot be read
// makes nothing transparent, as in the pictures.
bool isTransparent(const uno::Sequence<int8_t>& mask, int32_t width, int32_t height) {
    if (!mask.hasElements())
        return false;
    std::string error;
    const DibBlock block =
        DibBlock::read(reinterpret_cast<const uint8_t*>(mask.getConstArray()),
                       size_t(mask.getLength()), error, std::numeric_limits<int64_t>::max());
    return hasTransparentPixel(block, width, height);
}

DecodedIcon decodeIcon(void* display, const std::string& name) {
    DecodedIcon icon;
    icon.summary.file = name;
    const IconInput input = IconInput::open(name);
    if (!input.problem().empty()) {
        icon.summary.reason = input.problem();
        return icon;
    }
    auto* holder = new hier::VOVArurevIdorav(display, rtl::OString(input.libraryPath().c_str()));
    uno::Reference<awt::XBitmap> bitmap(holder);
    const awt::Size size = bitmap->getSize();
    icon.image = bitmap->getDIB();
    icon.mask = bitmap->getMaskDIB();
    IconSummary& summary = icon.summary;
    summary.form = holder->getForm();
    summary.width = size.Width;
    summary.height = size.Height;
    summary.imageBytes = icon.image.getLength();
    summary.maskBytes = icon.mask.getLength();
    summary.maskOrigin = holder->getMaskOrigin();
    summary.transparent = isTransparent(icon.mask, summary.width, summary.height);
    if (summary.form == hier::IconForm::NotRecognised)
        summary.reason = notRecognisedReason(input);
    return icon;
}

// Prints the icon's report and, as an error, why it was not recognised; warns when it has no
// pixels. Returns the icon's part of the exit status.
int reportIcon(const DecodedIcon& icon, const IconOptions& options, Channels& channels) {
    const IconSummary& summary = icon.summary;
    if (!options.quiet)
        channels.report << (options.json ? describeIconAsJson(summary) : describeIcon(summary))
                        << "\n";
    if (summary.form == hier::IconForm::NotRecognised) {
        channels.error() << summary.file << ": not recognised: " << summary.reason << "\n";
        return someNotRecognised;
    }
    if (!icon.image.hasElements())
        channels.warn(summary.file + ": header found (" + std::to_string(summary.width) + "x" +
                      std::to_string(summary.height) + ") but no pixel data");
    return allRecognised;
}

[[noreturn]] void failToWrite(const std::string& path, int error) {
    throw ToolError(ToolError::Kind::Output, "cannot write " + path + ": " + std::strerror(error));
}

void writeBlock(const uno::Sequence<int8_t>& block, const std::string& path, Channels& channels) {
    const size_t length = size_t(block.getLength());
    if (path == "-") {
        channels.data.write(reinterpret_cast<const char*>(block.getConstArray()),
                            std::streamsize(length));
        if (!channels.data.flush())
            throw ToolError(ToolError::Kind::Output, "cannot write standard output");
        return;
    }
    hierarchy_system::Descriptor file(hierarchy_system::openAt(
        AT_FDCWD, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file)
        failToWrite(path, errno);
    size_t written = 0;
    if (const int error = hierarchy_system::writeAll(
            file.get(), reinterpret_cast<const char*>(block.getConstArray()), length, written))
        failToWrite(path, error);
    // A late write error of the file system counts as a failed write.
    if (const int error = file.close())
        failToWrite(path, error);
}

// Writes the blocks asked for by --image and --mask, warning when a block is empty.
void writeBlocks(const DecodedIcon& icon, const IconOptions& options, Channels& channels) {
    const std::string& file = icon.summary.file;
    if (!options.imageOut.empty()) {
        writeBlock(icon.image, options.imageOut, channels);
        if (!icon.image.hasElements())
            channels.warn(file + ": the image block is empty; " + options.imageOut +
                          " is an empty file");
    }
    if (!options.maskOut.empty()) {
        writeBlock(icon.mask, options.maskOut, channels);
        if (!icon.mask.hasElements())
            channels.warn(file + ": the icon has no mask block; " + options.maskOut +
                          " is an empty file");
    }
}

// The icon's picture, or why it cannot be drawn.
struct Picture {
    Surface surface; // null when the icon cannot be drawn
    CellMark mark = CellMark::Unrecognised;
    std::string problem; // said on standard error; empty for an unrecognised icon
};

DibBlock readBlock(const uno::Sequence<int8_t>& block, std::string& error) {
    return DibBlock::read(reinterpret_cast<const uint8_t*>(block.getConstArray()),
                          size_t(block.getLength()), error);
}

Picture pictureOf(const DecodedIcon& icon) {
    Picture picture;
    const IconSummary& summary = icon.summary;
    if (summary.form == hier::IconForm::NotRecognised)
        return picture;
    if (summary.width > maximumDrawnSide || summary.height > maximumDrawnSide ||
        int64_t(summary.width) * summary.height > DibBlock::maximumPixels) {
        picture.mark = CellMark::TooLarge;
        picture.problem = "too large to draw (" + std::to_string(summary.width) + "x" +
                          std::to_string(summary.height) + " pixels; at most " +
                          std::to_string(maximumDrawnSide) + " on a side and " +
                          std::to_string(DibBlock::maximumPixels) + " in all)";
        return picture;
    }
    std::string error;
    if (!icon.image.hasElements()) {
        // A header without pixel data: the icon's area, all transparent.
        picture.surface = makeImageSurface(std::max(1, summary.width), std::max(1, summary.height));
        return picture;
    }
    const DibBlock image = readBlock(icon.image, error);
    if (image.empty()) {
        picture.problem = "image block unreadable: " + error;
        return picture;
    }
    DibBlock mask;
    if (icon.mask.hasElements()) {
        mask = readBlock(icon.mask, error);
        if (mask.empty())
            picture.problem = "mask block unreadable, shown without it: " + error;
    }
    picture.surface = composeIconPicture(image, mask);
    return picture;
}

void printVersion(std::ostream& out) {
    std::unique_ptr<char, void (*)(char*)> record(GetVersionInfo(),
                                                  [](char* block) { ::operator delete(block); });
    out << describeVersion(readVersionRecord(record.get()));
}

std::unique_ptr<XDisplayConnection> openDisplay(const DisplayChoice& choice, Channels& channels) {
    if (!choice.wanted)
        return std::make_unique<XDisplayConnection>();
    auto display = std::make_unique<XDisplayConnection>(choice.name);
    if (!display->problem().empty())
        channels.warn(display->problem() + "; decoding without a display");
    return display;
}

// The preview of the first icon, kept until the end of the run.
class PreviewOutput {
public:
    explicit PreviewOutput(const IconOptions& options) : m_path(options.previewOut) {}

    bool wanted() const { return !m_path.empty() && !m_taken; }

    void take(const DecodedIcon& icon, Picture picture, Channels& channels) {
        m_taken = true;
        if (!picture.problem.empty())
            channels.error() << icon.summary.file << ": " << picture.problem << "\n";
        if (picture.surface)
            m_preview = renderPreview(picture.surface.get());
        else
            m_file = icon.summary.file;
    }

    // Returns the preview's part of the exit status.
    int write(Channels& channels) {
        if (m_path.empty())
            return allRecognised;
        if (!m_preview) {
            channels.error() << "no preview written to " << m_path << ": " << m_file
                             << " cannot be shown\n";
            return someNotRecognised;
        }
        writePng(m_preview.get(), m_path, channels.data);
        return allRecognised;
    }

private:
    std::string m_path;
    bool m_taken = false;
    Surface m_preview;
    std::string m_file;
};

} // namespace

int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const IconOptions options = parseIconOptions(arguments);
    if (options.showHelp) {
        out << iconHelpText();
        return allRecognised;
    }
    Channels channels{out, options.writesToStandardOutput() ? err : out, err, options.quiet};
    if (options.showVersion)
        printVersion(channels.report);

    std::optional<ContactSheet> sheet;
    if (!options.sheetOut.empty())
        sheet.emplace(layOutSheet(int(options.icons.size()), options.cell, options.columns));
    const std::unique_ptr<XDisplayConnection> display = openDisplay(options.display, channels);
    int status = allRecognised;
    PreviewOutput preview(options);
    for (size_t index = 0; index < options.icons.size(); ++index) {
        const DecodedIcon icon = decodeIcon(display->get(), options.icons[index]);
        status = std::max(status, reportIcon(icon, options, channels));
        writeBlocks(icon, options, channels);
        if (!preview.wanted() && !sheet)
            continue;
        Picture picture = pictureOf(icon);
        if (sheet) {
            if (picture.surface)
                sheet->drawIcon(int(index), picture.surface.get(), icon.summary.file);
            else
                sheet->drawMark(int(index), picture.mark, icon.summary.file);
            if (!picture.problem.empty() && !preview.wanted())
                channels.warn(icon.summary.file + ": " + picture.problem +
                              (picture.surface ? "" : "; marked in the sheet"));
        }
        if (preview.wanted())
            preview.take(icon, std::move(picture), channels);
    }
    status = std::max(status, preview.write(channels));
    if (sheet)
        writePng(sheet->surface(), options.sheetOut, channels.data);
    return status;
}

} // namespace hierarchy_icon
