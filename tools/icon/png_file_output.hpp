// --png and --png-dir: icons written as RGBA PNG files at their own size, their pixels as
// the library reads them from the blocks, the mask as alpha. An icon with no pixels to write
// (not an icon, too large, no image block) writes nothing and is said on standard error.
#pragma once

#include "icon_output.hpp"

#include <string>
#include <vector>

namespace hierarchy_icon {

// Why the icon has no pixels to write ("it is not an icon", ...); null when it has.
const char* whyNoPng(const DecodedIcon& icon);

// --png: the first icon of the run, as --preview takes it (status 1 when it has no pixels).
// A file that cannot be written throws ToolError.
class PngOutput : public IconOutput {
public:
    explicit PngOutput(std::string path) : m_path(std::move(path)) {}

    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;

private:
    std::string m_path;
};

// --png-dir: every icon of the run, each to its file in the folder (see png_names.hpp). The
// folder is made when the output is, so that a refused run writes nothing.
class PngFolderOutput : public IconOutput {
public:
    // Throws ToolError when two icons would share a file, when a file would overwrite one of
    // the icons, or when the folder cannot be made.
    PngFolderOutput(std::string folder, const std::vector<std::string>& iconNames);

    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;

    // The file written for the icon at `index`, relative to the folder; empty when none was.
    const std::string& writtenFile(size_t index) const { return m_written.at(index); }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::vector<std::string> m_names;
    std::vector<std::string> m_written;
};

} // namespace hierarchy_icon
