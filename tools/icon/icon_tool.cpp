#include "icon_tool.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "dib_block.hpp"
#include "help_text.hpp"
#include "icon_options.hpp"
#include "icon_picture.hpp"
#include "icon_report.hpp"
#include "png_writer.hpp"
#include "preview_renderer.hpp"
#include "hierarchy/process/version_record.hpp"
#include "sheet_renderer.hpp"
#include "version_report.hpp"
#include "x_display.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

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

FoundForm toFoundForm(hier::IconForm form) {
    switch (form) {
    case hier::IconForm::Xpm:
        return FoundForm::Xpm;
    case hier::IconForm::Xpm2:
        return FoundForm::Xpm2;
    case hier::IconForm::Xbm:
        return FoundForm::Xbm;
    case hier::IconForm::NotRecognised:
        break;
    }
    return FoundForm::NotRecognised;
}

MaskSource toMaskSource(hier::MaskOrigin origin) {
    switch (origin) {
    case hier::MaskOrigin::Pixmap:
        return MaskSource::Pixmap;
    case hier::MaskOrigin::MaskFile:
        return MaskSource::MaskFile;
    case hier::MaskOrigin::None:
        break;
    }
    return MaskSource::None;
}

DecodedIcon decodeIcon(void* display, const std::string& file) {
    auto* holder = new hier::VOVArurevIdorav(display, rtl::OString(file.c_str()));
    uno::Reference<awt::XBitmap> bitmap(holder);
    DecodedIcon icon;
    const awt::Size size = bitmap->getSize();
    icon.image = bytesOf(bitmap->getDIB());
    icon.mask = bytesOf(bitmap->getMaskDIB());
    icon.summary.file = file;
    icon.summary.form = toFoundForm(holder->getForm());
    icon.summary.width = size.Width;
    icon.summary.height = size.Height;
    icon.summary.imageBytes = static_cast<int64_t>(icon.image.size());
    icon.summary.maskBytes = static_cast<int64_t>(icon.mask.size());
    icon.summary.maskSource = toMaskSource(holder->getMaskOrigin());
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

std::string writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::strerror(errno);
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::string error = written ? std::string() : std::strerror(errno);
    if (std::fclose(file) != 0 && error.empty())
        error = std::strerror(errno);
    return error;
}

// The icon's picture ready for a PNG, or an empty image when it cannot be shown (the reason
// then goes to `err`).
RgbaImage previewOf(const DecodedIcon& icon, std::ostream& err) {
    const std::string& file = icon.summary.file;
    if (icon.summary.form == FoundForm::NotRecognised)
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

bool writePng(const std::string& path, const RgbaImage& picture, std::ostream& err) {
    const std::string error = writePngFile(path, picture);
    if (error.empty())
        return true;
    err << toolName << ": cannot write " << path << ": " << error << "\n";
    return false;
}

void printVersion(std::ostream& out) {
    std::unique_ptr<char, void (*)(char*)> record(GetVersionInfo(),
                                                  [](char* block) { ::operator delete(block); });
    out << describeVersion(readVersionRecord(record.get()));
}

} // namespace

int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = parseIconOptions(arguments);
    if (!parsed.ok()) {
        err << toolName << ": " << parsed.error << "\n"
            << "Try '" << toolName << " --help' for more information.\n";
        return usageOrOutputError;
    }
    const IconOptions& options = parsed.options;
    if (options.showHelp) {
        out << iconHelpText();
        return allRecognised;
    }
    if (options.showVersion)
        printVersion(out);

    std::unique_ptr<XDisplayConnection> display = std::make_unique<XDisplayConnection>();
    if (!options.noDisplay) {
        display = std::make_unique<XDisplayConnection>(options.displayName.value_or(""));
        if (!display->problem().empty())
            err << toolName << ": " << display->problem() << "; decoding without a display\n";
    }

    int status = allRecognised;
    std::vector<RgbaImage> sheetPreviews;
    for (size_t i = 0; i < options.icons.size(); ++i) {
        const DecodedIcon icon = decodeIcon(display->get(), options.icons[i]);
        const std::string& file = icon.summary.file;
        out << describeIcon(icon.summary) << "\n";
        if (icon.summary.form == FoundForm::NotRecognised) {
            err << toolName << ": " << file << ": not recognised: " << unrecognisedReason(file)
                << "\n";
            status = std::max<int>(status, someNotRecognised);
        } else if (icon.image.empty()) {
            err << toolName << ": " << file << ": header found (" << icon.summary.width << "x"
                << icon.summary.height << ") but no pixel data\n";
        }

        if (!options.imageOut.empty()) {
            if (const std::string error = writeBytes(options.imageOut, icon.image);
                !error.empty()) {
                err << toolName << ": cannot write " << options.imageOut << ": " << error << "\n";
                status = usageOrOutputError;
            } else if (icon.image.empty()) {
                err << toolName << ": " << file << ": the image block is empty; "
                    << options.imageOut << " is an empty file\n";
            }
        }
        if (!options.maskOut.empty()) {
            if (const std::string error = writeBytes(options.maskOut, icon.mask); !error.empty()) {
                err << toolName << ": cannot write " << options.maskOut << ": " << error << "\n";
                status = usageOrOutputError;
            } else if (icon.mask.empty()) {
                err << toolName << ": " << file << ": the icon has no mask block; "
                    << options.maskOut << " is an empty file\n";
            }
        }
        const bool wantsPreview = i == 0 && !options.previewOut.empty();
        if (wantsPreview || !options.sheetOut.empty()) {
            RgbaImage preview = previewOf(icon, err);
            if (wantsPreview) {
                if (preview.width == 0) {
                    err << toolName << ": no preview written to " << options.previewOut << ": "
                        << file << " cannot be shown\n";
                    status = std::max<int>(status, someNotRecognised);
                } else if (!writePng(options.previewOut, preview, err)) {
                    status = usageOrOutputError;
                }
            }
            if (!options.sheetOut.empty())
                sheetPreviews.push_back(std::move(preview));
        }
    }
    if (!options.sheetOut.empty() && !sheetPreviews.empty()) {
        if (!writePng(options.sheetOut, renderSheet(sheetPreviews), err))
            status = usageOrOutputError;
    }
    return status;
}

} // namespace hierarchy_icon
