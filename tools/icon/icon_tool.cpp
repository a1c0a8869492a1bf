/*
 * Runs the tool from arguments to exit status. The options are parsed, the sources expanded and
 * the outputs built before the display is opened and the first icon decoded, so a usage error
 * found on the way costs no decoding. Each icon is then decoded once and handed to every output in
 * turn, and finish is called after the last one. Failures that end the run travel as exceptions.
 */
#include "icon_tool.hpp"

#include "block_output.hpp"
#include "decoded_icon.hpp"
#include "help_text.hpp"
#include "icon_options.hpp"
#include "icon_sources.hpp"
#include "picture_module_loader.hpp"
#include "progress_meter.hpp"
#include "report_output.hpp"
#include "tool_channels.hpp"
#include "version_report.hpp"
#include "x_display.hpp"

#include <algorithm>
#include <memory>

namespace hierarchy_icon {
namespace {

// Returns an object in either case, so the caller need not test for null. A wanted display without
// a name passes an empty optional, which stands for $DISPLAY.
std::unique_ptr<XDisplayConnection> openDisplay(const DisplayChoice& choice) {
    if (!choice.wanted)
        return std::make_unique<XDisplayConnection>();
    return std::make_unique<XDisplayConnection>(choice.name);
}

// Keeps the order and number of the sources, so a position in the result matches the index given
// to take.
std::vector<std::string> namesOf(const std::vector<IconSource>& sources) {
    std::vector<std::string> names;
    names.reserve(sources.size());
    for (const IconSource& source : sources)
        names.push_back(source.name);
    return names;
}

// The outputs asked for, in the order each icon is handed to them: the report first, so that
// an icon's line comes before what its outputs say about it.
std::vector<std::unique_ptr<IconOutput>> outputsFor(const IconOptions& options,
                                                    const std::vector<IconSource>& sources) {
    std::vector<std::unique_ptr<IconOutput>> outputs;
    outputs.push_back(std::make_unique<ReportOutput>(options.json, options.quiet));
    if (!options.imageOut.empty() || !options.maskOut.empty()) {
        // Counts the sources after folders are expanded: a folder with one entry passes, one with
        // three is refused with "3 found".
        if (sources.size() != 1)
            throw ToolError(ToolError::Kind::Usage,
                            "--image and --mask need exactly one icon file, " +
                                std::to_string(sources.size()) + " found");
    }
    if (!options.imageOut.empty())
        outputs.push_back(
            std::make_unique<BlockOutput>(BlockOutput::Block::Image, options.imageOut));
    if (!options.maskOut.empty())
        outputs.push_back(std::make_unique<BlockOutput>(BlockOutput::Block::Mask, options.maskOut));
    // The picture outputs come last, from the module that draws them.
    if (wantsPictureOutputs(options))
        loadPictureModule().appendOutputs(options, namesOf(sources), outputs);
    return outputs;
}

// Whether the run is a batch long enough to show its progress: one that draws or writes
// every icon.
bool isLongBatch(const IconOptions& options) {
    return !options.sheetOut.empty() || !options.pngFolder.empty() ||
           !options.galleryFolder.empty();
}

} // namespace

int runIconTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const IconOptions options = parseIconOptions(arguments);
    if (options.showHelp) {
        out << iconHelpText();
        return AllRecognised;
    }
    // When an output claims standard output, the report moves to standard error so that its text
    // cannot mix with the file's bytes.
    Channels channels{out, options.writesToStandardOutput() ? err : out, err, options.quiet};
    // Does not end the run: icons named beside the version option are still decoded, and without
    // any the loops below do nothing.
    if (options.showVersion)
        channels.report << versionOfTheLibraryInUse();

    const std::vector<IconSource> sources = expandIconSources(options.icons, options.recursive);
    // Built before the display is opened, so a wrong number of icons or a picture module that does
    // not load is reported first.
    const std::vector<std::unique_ptr<IconOutput>> outputs = outputsFor(options, sources);
    const std::unique_ptr<XDisplayConnection> display = openDisplay(options.display);
    ProgressMeter progress(err, sources.size(),
                           isLongBatch(options) && !options.quiet &&
                               ProgressMeter::standardErrorIsATerminal());
    // Set before the first take, since the outputs receive the meter through the channels.
    channels.progress = &progress;
    int status = AllRecognised;
    for (size_t index = 0; index < sources.size(); ++index) {
        const IconSource& source = sources[index];
        // A source that already has a problem is not opened; it becomes an icon carrying that
        // problem and passes through the outputs like the rest.
        const DecodedIcon icon = source.problem.empty()
                                     ? decodeIcon(display->get(), source.name)
                                     : unreachableIcon(source.name, source.problem);
        for (const auto& output : outputs)
            status = std::max(status, output->take(index, icon, channels));
        progress.advance(index + 1);
    }
    // Cleared before finish, so that what the outputs print there does not land on the progress
    // line.
    progress.clear();
    for (const auto& output : outputs)
        status = std::max(status, output->finish(channels));
    // The highest status returned by any take or finish, so a later success cannot hide an earlier
    // failure.
    return status;
}

} // namespace hierarchy_icon
