#include "plain_command_line.hpp"

namespace hierarchy_icon {
namespace {

// The field of `options` that the plain flag `argument` sets, or nullptr for any other
// argument.
bool* plainFlag(IconOptions& options, const std::string& argument) {
    if (argument == "-q" || argument == "--quiet")
        return &options.quiet;
    if (argument == "-r" || argument == "--recursive")
        return &options.recursive;
    if (argument == "--json")
        return &options.json;
    return nullptr;
}

} // namespace

std::optional<IconOptions> readPlainCommandLine(const std::vector<std::string>& arguments) {
    IconOptions options;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument[0] != '-') {
            options.icons.push_back(argument);
            continue;
        }
        bool* flag = plainFlag(options, argument);
        // A flag given twice is the full parser's to refuse, with its message.
        if (!flag || *flag)
            return std::nullopt;
        *flag = true;
    }
    return options;
}

} // namespace hierarchy_icon
