#include "icon_options.hpp"

namespace hierarchy_icon {
namespace {

// Options that take a value, and where the value goes.
std::string* valueTarget(IconOptions& options, const std::string& name) {
    if (name == "--image")
        return &options.imageOut;
    if (name == "--mask")
        return &options.maskOut;
    if (name == "--preview")
        return &options.previewOut;
    if (name == "--sheet")
        return &options.sheetOut;
    return nullptr;
}

std::string checkCombination(const IconOptions& options) {
    if (options.showHelp)
        return {};
    if (options.icons.empty() && !options.showVersion)
        return "no icon file given";
    if (options.icons.empty() && (!options.imageOut.empty() || !options.maskOut.empty() ||
                                  !options.previewOut.empty() || !options.sheetOut.empty()))
        return "an output option needs at least one icon file";
    if (options.icons.size() > 1 && (!options.imageOut.empty() || !options.maskOut.empty()))
        return "--image and --mask need exactly one icon file, " +
               std::to_string(options.icons.size()) + " given";
    if (options.noDisplay && options.displayName)
        return "--display and --no-display exclude each other";
    return {};
}

} // namespace

ParsedCommandLine parseIconOptions(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    IconOptions& options = parsed.options;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.icons.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        if (size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        std::string* target = valueTarget(options, name);
        const bool takesValue = target || name == "--display";
        if (takesValue) {
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                parsed.error = name + " needs a value";
                return parsed;
            }
            if (value.empty()) {
                parsed.error = name + " needs a non-empty value";
                return parsed;
            }
            if (target)
                *target = value;
            else
                options.displayName = value;
            continue;
        }
        if (inlineValue) {
            parsed.error = name + " takes no value";
            return parsed;
        }
        if (name == "--no-display") {
            options.noDisplay = true;
        } else if (name == "--version") {
            options.showVersion = true;
        } else if (name == "--help" || name == "-h") {
            options.showHelp = true;
        } else {
            parsed.error = "unknown option " + argument;
            return parsed;
        }
    }
    parsed.error = checkCombination(options);
    return parsed;
}

} // namespace hierarchy_icon
