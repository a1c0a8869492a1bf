/*
 * Turns the command line into IconOptions, or throws a usage ToolError. parseIconOptions first
 * tries the plain reader and falls back to the CLI11 parser when that returns nothing. Both routes
 * end in checkCombination, which holds the rules that span several options. Refusals by CLI11 pass
 * through usageErrorOf, which rewords some of them.
 */
#include "icon_options.hpp"

#include "plain_command_line.hpp"
#include "tool_error.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace hierarchy_icon {
namespace {

ToolError usageError(const std::string& message) {
    return ToolError(ToolError::Kind::Usage, message);
}

void checkCombination(const IconOptions& options) {
    // Help wins over the checks below, so --help is accepted without an icon and beside options
    // that would clash.
    if (options.showHelp)
        return;
    if (options.icons.empty() && !options.showVersion)
        throw usageError("no icon file given");
    const std::string* outputs[] = {&options.imageOut,     &options.maskOut, &options.previewOut,
                                    &options.sheetOut,     &options.pngOut,  &options.pngFolder,
                                    &options.galleryFolder};
    const bool anyOutput = std::any_of(std::begin(outputs), std::end(outputs),
                                       [](const std::string* out) { return !out->empty(); });
    // Reached without icons only when the version is asked for: --version alone passes, --version
    // --sheet x.png does not.
    if (options.icons.empty() && anyOutput)
        throw usageError("an output option needs at least one icon file");
    if (options.icons.size() > 1 && (!options.imageOut.empty() || !options.maskOut.empty()))
        throw usageError("--image and --mask need exactly one icon file, " +
                         std::to_string(options.icons.size()) + " given");
    // "--image - --mask -" counts 2 and is refused, as the two files would run together in one
    // stream.
    const auto toStandardOutput = std::count_if(std::begin(outputs), std::end(outputs),
                                                [](const std::string* out) { return *out == "-"; });
    if (toStandardOutput > 1)
        throw usageError("only one output can go to standard output ('-')");
    // The first read uses standard input up, so a second "-" would find nothing left.
    if (std::count(options.icons.begin(), options.icons.end(), "-") > 1)
        throw usageError("standard input ('-') can be read only once");
}

// The parser's refusal in the tool's words, where they are plainer than the parser's.
ToolError usageErrorOf(const CLI::App& app, const CLI::ParseError& failure) {
    const std::string message = failure.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&failure)) {
        // "The following argument(s) was/were not expected: NAME ...": name the first.
        const std::string extras = message.substr(message.find(": ") + 2);
        return usageError("unknown option " + extras.substr(0, extras.find(' ')));
    }
    const size_t excludes = message.find(" excludes ");
    if (dynamic_cast<const CLI::ExcludesError*>(&failure) && excludes != std::string::npos) {
        // "--display excludes --no-display".
        return usageError(message.substr(0, excludes) + " and " +
                          message.substr(excludes + std::strlen(" excludes ")) +
                          " exclude each other");
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure)) {
        // The repeated option is found by its count, not from the message. Options that may take
        // several values, such as the list of icons, are passed over.
        for (const CLI::Option* option : app.get_options()) {
            if (option->count() <= 1 || option->get_expected_max() > 1)
                continue;
            std::string names = option->get_name(false, true);
            // "-q,--quiet" is reported as "-q/--quiet given more than once".
            std::replace(names.begin(), names.end(), ',', '/');
            names = names.substr(0, names.find('{')); // a flag's default value: --display{}
            return usageError(names + " given more than once");
        }
        const std::string override = " was given a disallowed flag override";
        if (const size_t at = message.find(override); at != std::string::npos)
            return usageError("--" + message.substr(0, at) + " takes no value");
    }
    return usageError(message);
}

// The result points into `arguments`, which must stay alive and unchanged while it is used. The
// program name comes first because the parser skips that entry.
std::vector<char*> argumentVector(std::vector<std::string>& arguments) {
    static char programName[] = "hierarchy-icon";
    std::vector<char*> vector{programName};
    for (std::string& argument : arguments)
        vector.push_back(argument.data());
    return vector;
}

} // namespace

bool IconOptions::writesToStandardOutput() const {
    // Unless help is asked for, checkCombination has left at most one of these as "-".
    return imageOut == "-" || maskOut == "-" || previewOut == "-" || sheetOut == "-" ||
           pngOut == "-";
}

IconOptions parseIconOptions(const std::vector<std::string>& arguments) {
    if (std::optional<IconOptions> plain = readPlainCommandLine(arguments)) {
        checkCombination(*plain);
        return *std::move(plain);
    }
    return parseAllIconOptions(arguments);
}

IconOptions parseAllIconOptions(const std::vector<std::string>& arguments) {
    IconOptions options;
    std::string displayName;
    bool noDisplay = false;
    int columns = 0;

    CLI::App app("", "hierarchy-icon");
    // Removes the parser's built-in help flag; otherwise -h and --help, added below as an ordinary
    // flag, would clash with it.
    app.set_help_flag();
    // A path such as /usr/share/pixmaps must be read as an icon, not as an option.
    app.allow_windows_style_options(false);
    // An empty string in the options means "not given", so an empty value would make the option
    // vanish silently.
    const auto nonEmpty = CLI::Validator(
        [](const std::string& value) {
            return value.empty() ? std::string("needs a non-empty value") : std::string();
        },
        "", "");
    app.add_option("--image", options.imageOut)->check(nonEmpty);
    app.add_option("--mask", options.maskOut)->check(nonEmpty);
    app.add_option("--preview", options.previewOut)->check(nonEmpty);
    CLI::Option* sheet = app.add_option("--sheet", options.sheetOut)->check(nonEmpty);
    app.add_option("--png", options.pngOut)->check(nonEmpty);
    app.add_option("--png-dir", options.pngFolder)->check(nonEmpty);
    app.add_option("--gallery", options.galleryFolder)->check(nonEmpty);
    app.add_option("--cell", options.cell)
        ->check(CLI::Range(SheetCellLimits::kSmallest, SheetCellLimits::kLargest))
        ->needs(sheet);
    app.add_option("--columns", columns)->check(CLI::Range(1, 100000))->needs(sheet);
    // A flag whose value follows only '=': a bare --display never takes the next argument
    // (an icon's name) as the display's, and stands for $DISPLAY.
    CLI::Option* display = app.add_flag("--display{}", displayName);
    app.add_flag("--no-display", noDisplay)->excludes(display);
    app.add_flag("-r,--recursive", options.recursive);
    app.add_flag("--json", options.json);
    app.add_flag("-q,--quiet", options.quiet);
    app.add_flag("-V,--version", options.showVersion);
    app.add_flag("-h,--help", options.showHelp);
    // A repeat now throws ArgumentMismatch, which usageErrorOf rewords. The loop has to come after
    // the options above, since it reaches only those already added.
    for (CLI::Option* option : app.get_options()) {
        option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
        // A flag given a value (--quiet=yes) is refused rather than read as one.
        if (option != display && option->get_expected_max() == 0)
            option->disable_flag_override();
    }
    // Added after the loop, so the list of icons keeps its own policy for repeated values.
    app.add_option("icons", options.icons);

    // The parser wants writable char pointers, so they point into copies that live until parsing
    // is over.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv = argumentVector(copies);
    try {
        app.parse(int(argv.size()), argv.data());
    } catch (const CLI::ParseError& failure) {
        throw usageErrorOf(app, failure);
    }
    // Taken from the count because a bare --display leaves the name empty: it sets `wanted` alone,
    // while --display=:1 sets the name too.
    options.display.wanted = display->count() > 0;
    if (!displayName.empty())
        options.display.name = displayName;
    // The range starts at 1, so 0 can only mean that --columns was not given, and the default in
    // IconOptions stays.
    if (columns > 0)
        options.columns = columns;
    checkCombination(options);
    return options;
}

} // namespace hierarchy_icon
