#include "icon_options.hpp"

#include "tool_error.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace hierarchy_icon {
namespace {

// --display without '=' is a flag of its own, so that a following icon name is never taken as
// the display's name; the parser sees it under this internal name.
constexpr const char* displayFromEnvironment = "--display-from-environment";

ToolError usageError(const std::string& message) {
    return ToolError(ToolError::Kind::Usage, message);
}

// Turns the arguments into the parser's: a bare --display before "--" becomes the internal
// flag. The parser wants them in reverse order.
std::vector<std::string> parserArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument == "--")
            optionsEnded = true;
        if (!optionsEnded && argument == displayFromEnvironment)
            throw usageError("unknown option " + argument);
        result.push_back(!optionsEnded && argument == "--display" ? displayFromEnvironment
                                                                  : argument);
    }
    std::reverse(result.begin(), result.end());
    return result;
}

void checkCombination(const IconOptions& options, bool noDisplay) {
    if (options.showHelp)
        return;
    if (options.icons.empty() && !options.showVersion)
        throw usageError("no icon file given");
    const std::string* outputs[] = {&options.imageOut, &options.maskOut, &options.previewOut,
                                    &options.sheetOut};
    const bool anyOutput = std::any_of(std::begin(outputs), std::end(outputs),
                                       [](const std::string* out) { return !out->empty(); });
    if (options.icons.empty() && anyOutput)
        throw usageError("an output option needs at least one icon file");
    if (options.icons.size() > 1 && (!options.imageOut.empty() || !options.maskOut.empty()))
        throw usageError("--image and --mask need exactly one icon file, " +
                         std::to_string(options.icons.size()) + " given");
    const auto toStandardOutput = std::count_if(std::begin(outputs), std::end(outputs),
                                                [](const std::string* out) { return *out == "-"; });
    if (toStandardOutput > 1)
        throw usageError("only one output can go to standard output ('-')");
    if (std::count(options.icons.begin(), options.icons.end(), "-") > 1)
        throw usageError("standard input ('-') can be read only once");
    if (noDisplay && options.display.wanted)
        throw usageError("--display and --no-display exclude each other");
}

} // namespace

bool IconOptions::writesToStandardOutput() const {
    return imageOut == "-" || maskOut == "-" || previewOut == "-" || sheetOut == "-";
}

IconOptions parseIconOptions(const std::vector<std::string>& arguments) {
    IconOptions options;
    bool noDisplay = false;
    bool displayAlone = false;
    std::string displayName;
    int columns = 0;

    CLI::App app("", "hierarchy-icon");
    app.set_help_flag();
    app.allow_windows_style_options(false);
    const auto nonEmpty = CLI::Validator(
        [](const std::string& value) {
            return value.empty() ? std::string("needs a non-empty value") : std::string();
        },
        "", "");
    app.add_option("--image", options.imageOut)->check(nonEmpty);
    app.add_option("--mask", options.maskOut)->check(nonEmpty);
    app.add_option("--preview", options.previewOut)->check(nonEmpty);
    app.add_option("--sheet", options.sheetOut)->check(nonEmpty);
    app.add_option("--cell", options.cell)
        ->check(CLI::Range(SheetCellLimits::smallest, SheetCellLimits::largest));
    app.add_option("--columns", columns)->check(CLI::Range(1, 100000));
    app.add_option("--display", displayName)->check(nonEmpty);
    app.add_flag(displayFromEnvironment, displayAlone);
    app.add_flag("--no-display", noDisplay);
    app.add_flag("--json", options.json);
    app.add_flag("-q,--quiet", options.quiet);
    app.add_flag("-V,--version", options.showVersion);
    app.add_flag("-h,--help", options.showHelp);
    // Each option is counted instead of the parser's own refusal, to name the option plainly.
    for (CLI::Option* option : app.get_options()) {
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    // A flag given a value (--quiet=yes) is refused rather than read as one.
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        const size_t equals = argument.find('=');
        if (argument.rfind("--", 0) != 0 || equals == std::string::npos)
            continue;
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option && option->get_expected_max() == 0)
            throw usageError(name + " takes no value");
    }
    const CLI::Option* icons = app.add_option("icons", options.icons);

    std::vector<std::string> reversed = parserArguments(arguments);
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        const auto unknown =
            std::find_if(arguments.begin(), arguments.end(), [&](const std::string& a) {
                return a.size() > 1 && a[0] == '-' && a != "--" &&
                       !app.get_option_no_throw(a.substr(0, a.find('=')));
            });
        throw usageError("unknown option " + (unknown != arguments.end() ? *unknown : "given"));
    } catch (const CLI::ParseError& failure) {
        throw usageError(failure.what());
    }
    for (const CLI::Option* option : app.get_options()) {
        if (option == icons || option->count() <= 1)
            continue;
        std::string name = option->get_name() == displayFromEnvironment
                               ? "--display"
                               : option->get_name(false, true);
        std::replace(name.begin(), name.end(), ',', '/');
        throw usageError(name + " given more than once");
    }
    if (displayAlone && !displayName.empty())
        throw usageError("--display given more than once");
    options.display.wanted = displayAlone || !displayName.empty();
    if (!displayName.empty())
        options.display.name = displayName;
    if (columns > 0)
        options.columns = columns;
    checkCombination(options, noDisplay);
    return options;
}

} // namespace hierarchy_icon
