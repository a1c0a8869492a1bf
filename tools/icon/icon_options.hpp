// Command line of hierarchy-icon: the icons to decode and what to write for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hierarchy_icon {

struct IconOptions {
    std::vector<std::string> icons;
    std::string imageOut;                   // --image: the image block, byte for byte
    std::string maskOut;                    // --mask: the mask block, byte for byte
    std::string previewOut;                 // --preview: PNG of the first icon
    std::string sheetOut;                   // --sheet: PNG of every icon in a grid
    std::optional<std::string> displayName; // --display NAME
    bool noDisplay = false;
    bool showVersion = false;
    bool showHelp = false;
};

struct ParsedCommandLine {
    IconOptions options;
    std::string error; // empty when the command line is usable
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Options take their value either as the next
// argument or after '=' (--image=out.bmp); "--" ends the options.
ParsedCommandLine parseIconOptions(const std::vector<std::string>& arguments);

} // namespace hierarchy_icon
