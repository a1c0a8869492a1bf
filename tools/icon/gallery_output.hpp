// --gallery: every icon of the run as a PNG file in a folder (as --png-dir writes them) and
// DIR/index.html listing them all with their labels (as the sheet's), form, size,
// transparency and whether they decoded completely, written at the end of the run.
#pragma once

#include "gallery_page.hpp"
#include "png_file_output.hpp"

#include <string>
#include <vector>

namespace hierarchy_icon {

class GalleryOutput : public IconOutput {
public:
    // `arguments` are the ICON arguments (the page's title names them); `iconNames` the
    // files of the run. Throws ToolError as PngFolderOutput does, and when index.html would
    // overwrite an icon.
    GalleryOutput(std::string folder, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& iconNames);

    int take(size_t index, const DecodedIcon& icon, Channels& channels) override;
    int finish(Channels& channels) override;

private:
    PngFolderOutput m_pictures;
    std::string m_title;
    std::vector<std::string> m_labels;
    std::vector<GalleryEntry> m_entries;
};

} // namespace hierarchy_icon
