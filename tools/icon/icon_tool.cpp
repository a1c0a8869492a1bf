#include "icon_tool.hpp"

#include "dib_block.hpp"
#include "help_text.hpp"
#include "icon_options.hpp"
#include "icon_picture.hpp"
#include "icon_report.hpp"
#include "png_writer.hpp"
#include "preview_renderer.hpp"
#include "sheet_renderer.hpp"
#include "tool_error.hpp"
#include "version_report.hpp"
#include "x_display.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/process/version_record.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace hierarchy_icon {
namespace {

namespace hier = com::dax::mirl::hierarchy;
namespace uno = com::dax::mirl::uno;
namespace awt = com::dax::mirl::awt;

constexpr const char* toolName = "hierarchy-icon";

struct DecodedIcon {
    IconSummary summary;
    std::vector<uint8_t> image;
    std::vector<uint8_t> mask;
};

std::vector<uint8_t> bytesOf(const uno::Sequence<int8_t>& sequence) {
    const auto* begin = reinterpret_cast<const uint8_t*>(sequence.getConstArray());
    return std::vector<uint8_t>(begin, begin + sequence.getLength());
}

DecodedIcon decodeIcon(void* display, const std::string& file) {
    auto* holder = new hier::VOVArurevIdorav(display, rtl::OString(file.c_str()));
    uno::Reference<awt::XBitmap> bitmap(holder);
    DecodedIcon icon;
    const awt::Size size = bitmap->getSize();
    icon.image = bytesOf(bitmap->getDIB());
    icon.mask = bytesOf(bitmap->getMaskDIB());
    icon.summary.file = file;
    icon.summary.form = holder->getForm();
    icon.summary.width = size.Width;
    icon.summary.height = size.Height;
    icon.summary.imageBytes = static_cast<int64_t>(icon.image.size());
    icon.summary.maskBytes = static_cast<int64_t>(icon.mask.size());
    icon.summary.maskOrigin = holder->getMaskOrigin();
    return icon;
}

// Why the library found no icon in `file`, as far as the file system can tell.
std::string unrecognisedReason(const std::string& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "is a directory";
    if (FILE* probe = std::fopen(file.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        return std::strerror(errno);
    }
    if (status.st_size == 0)
        return "the file is empty";
    return "no XPM, XPM2 or XBM header with a non-zero width and height";
}

// Prints the icon's line on `out` and, on `err`, why it was not recognised or has no pixels.
// Returns the icon's part of the exit status.
int reportIcon(const DecodedIcon& icon, std::ostream& out, std::ostream& err) {
    const IconSummary& summary = icon.summary;
    out << describeIcon(summary) << "\n";
    if (summary.form == hier::IconForm::NotRecognised) {
        err << toolName << ": " << summary.file
            << ": not recognised: " << unrecognisedReason(summary.file) << "\n";
        return someNotRecognised;
    }
    if (icon.image.empty())
        err << toolName << ": " << summary.file << ": header found (" << summary.width << "x"
            << summary.height << ") but no pixel data\n";
    return allRecognised;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw ToolError(ToolError::Kind::Output,
                        "cannot write " + path + ": " + std::strerror(errno));
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::string error = written ? std::string() : std::strerror(errno);
    if (std::fclose(file) != 0 && error.empty())
        error = std::strerror(errno);
    if (!error.empty())
        throw ToolError(ToolError::Kind::Output, "cannot write " + path + ": " + error);
}

// Writes the blocks asked for by --image and --mask, warning when a block is empty.
void writeBlocks(const DecodedIcon& icon, const IconOptions& options, std::ostream& err) {
    const std::string& file = icon.summary.file;
    if (!options.imageOut.empty()) {
        writeBytes(options.imageOut, icon.image);
        if (icon.image.empty())
            err << toolName << ": " << file << ": the image block is empty; " << options.imageOut
                << " is an empty file\n";
    }
    if (!options.maskOut.empty()) {
        writeBytes(options.maskOut, icon.mask);
        if (icon.mask.empty())
            err << toolName << ": " << file << ": the icon has no mask block; " << options.maskOut
                << " is an empty file\n";
    }
}

// The icon's picture ready for a PNG, or an empty image when it cannot be shown (the reason
// then goes to `err`).
RgbaImage previewOf(const DecodedIcon& icon, std::ostream& err) {
    const std::string& file = icon.summary.file;
    if (icon.summary.form == hier::IconForm::NotRecognised)
        return {};
    std::string error;
    DibBlock image;
    if (!icon.image.empty()) {
        image = DibBlock::read(icon.image, error);
        if (image.empty()) {
            err << toolName << ": " << file << ": image block unreadable: " << error << "\n";
            return {};
        }
    }
    DibBlock mask;
    if (!icon.mask.empty()) {
        mask = DibBlock::read(icon.mask, error);
        if (mask.empty())
            err << toolName << ": " << file
                << ": mask block unreadable, shown without it: " << error << "\n";
    }
    if (image.empty()) {
        // A header without pixel data: the icon's area, all transparent.
        const int width = std::clamp(icon.summary.width, 0, 4096);
        const int height = std::clamp(icon.summary.height, 0, 4096);
        return renderPreview(RgbaImage(width, height));
    }
    return renderPreview(composeIconPicture(image, mask));
}

void writePng(const std::string& path, const RgbaImage& picture) {
    const std::string error = writePngFile(path, picture);
    if (!error.empty())
        throw ToolError(ToolError::Kind::Output, "cannot write " + path + ": " + error);
}

void printVersion(std::ostream& out) {
    std::unique_ptr<char, void (*)(char*)> record(GetVersionInfo(),
                                                  [](char* block) { ::operator delete(block); });
    out << describeVersion(readVersionRecord(record.get()));
}

std::unique_ptr<XDisplayConnection> openDisplay(const IconOptions& options, std::ostream& err) {
    if (options.noDisplay)
        return std::make_unique<XDisplayConnection>();
    auto display = std::make_unique<XDisplayConnection>(options.displayName.value_or(""));
    if (!display->problem().empty())
        err << toolName << ": " << display->problem() << "; decoding without a display\n";
    return display;
}

} // namespace

int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = parseIconOptions(arguments);
    if (!parsed.ok())
        throw ToolError(ToolError::Kind::Usage, parsed.error);
    const IconOptions& options = parsed.options;
    if (options.showHelp) {
        out << iconHelpText();
        return allRecognised;
    }
    if (options.showVersion)
        printVersion(out);

    const std::unique_ptr<XDisplayConnection> display = openDisplay(options, err);
    int status = allRecognised;
    std::optional<RgbaImage> preview;
    std::vector<RgbaImage> sheetPreviews;
    for (const std::string& file : options.icons) {
        const DecodedIcon icon = decodeIcon(display->get(), file);
        status = std::max(status, reportIcon(icon, out, err));
        writeBlocks(icon, options, err);
        const bool wantsPreview = !preview && !options.previewOut.empty();
        if (wantsPreview || !options.sheetOut.empty()) {
            RgbaImage picture = previewOf(icon, err);
            if (!options.sheetOut.empty())
                sheetPreviews.push_back(picture);
            if (wantsPreview)
                preview = std::move(picture);
        }
    }
    if (preview) {
        if (preview->width == 0) {
            err << toolName << ": no preview written to " << options.previewOut << ": "
                << options.icons.front() << " cannot be shown\n";
            status = std::max<int>(status, someNotRecognised);
        } else {
            writePng(options.previewOut, *preview);
        }
    }
    if (!sheetPreviews.empty())
        writePng(options.sheetOut, renderSheet(sheetPreviews));
    return status;
}

} // namespace hierarchy_icon
