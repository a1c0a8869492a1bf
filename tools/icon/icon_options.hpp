// Command line of hierarchy-icon: the icons to decode and what to write for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hierarchy_icon {

// Where the colours are resolved: locally (the default), on $DISPLAY, or on a named display.
struct DisplayChoice {
    bool wanted = false;             // --display or --display=NAME
    std::optional<std::string> name; // --display=NAME; without it $DISPLAY
};

struct IconOptions {
    std::vector<std::string> icons; // "-" is standard input; a folder stands for its entries
    bool recursive = false;         // -r: a folder's subfolders too
    std::string imageOut;           // --image: the image block, byte for byte ("-": stdout)
    std::string maskOut;            // --mask: the mask block, byte for byte
    std::string previewOut;         // --preview: PNG of the first icon
    std::string sheetOut;           // --sheet: PNG of every icon in a grid
    std::string pngOut;             // --png: the first icon as an RGBA PNG at its size
    std::string pngFolder;          // --png-dir: every icon as DIR/<name>.png
    std::string galleryFolder;      // --gallery: the PNGs and DIR/index.html
    int cell = 64;                  // --cell: side of a sheet cell in pixels
    std::optional<int> columns;     // --columns: cells in a sheet row
    DisplayChoice display;
    bool json = false;  // --json: one JSON object per icon and line
    bool quiet = false; // -q: nothing but errors
    bool showVersion = false;
    bool showHelp = false;

    // True when some output goes to standard output, which then carries nothing else.
    bool writesToStandardOutput() const;
};

struct SheetCellLimits {
    static constexpr int kSmallest = 16;
    static constexpr int kLargest = 1024;
};

// Parses the arguments after the program name. Options take their value either as the next
// argument or after '=' (--image=out.bmp), except --display, whose name only follows '='; "--"
// ends the options. Each option may be given once; --cell and --columns need --sheet. A
// usage error throws ToolError.
// The most common command lines (plain_command_line.hpp) are read without the full parser.
IconOptions parseIconOptions(const std::vector<std::string>& arguments);

// The same with the full parser for every command line; the tests compare the two.
IconOptions parseAllIconOptions(const std::vector<std::string>& arguments);

} // namespace hierarchy_icon
