/*
 * Writes decoded icons as PNGs, either the run's first icon to one path or each icon to its own
 * file in a folder. Both take methods ask whyNoPng first and call writeIconPng only when it
 * returns null. The folder output settles its file names in the constructor and looks them up by
 * index in take, so the indexes must follow the order of the names given there.
 */
#include "png_file_output.hpp"

#include "icon_png.hpp"
#include "output_folder.hpp"
#include "png_names.hpp"

namespace hierarchy_icon {

const char* whyNoPng(const DecodedIcon& icon) {
    if (!icon.pixels.rgba.empty())
        return nullptr;
    if (!icon.recognised())
        return "it is not an icon";
    if (!icon.image.hasElements())
        return "the icon has no image block";
    return "its pixels are not read (too large or unreadable)";
}

int PngOutput::take(size_t index, const DecodedIcon& icon, Channels& channels) {
    if (index != 0)
        return AllRecognised;
    if (const char* why = whyNoPng(icon)) {
        channels.error() << icon.summary.file << ": " << why << "; nothing written to " << m_path
                         << "\n";
        return SomeNotRecognised;
    }
    writeIconPng(icon.pixels, m_path, channels.data);
    return AllRecognised;
}

// The names are built from m_folder, not from the parameter, which has been moved from by then.
// This relies on m_folder being declared before m_names.
PngFolderOutput::PngFolderOutput(std::string folder, const std::vector<std::string>& iconNames)
    : m_folder(std::move(folder)), m_names(pngFileNamesFor(iconNames, m_folder)),
      m_written(iconNames.size()) {
    std::vector<std::string> paths;
    for (const std::string& name : m_names)
        paths.push_back(pathInFolder(m_folder, name));
    refuseOverwritingInputs(paths, iconNames);
    makeFolder(m_folder);
}

int PngFolderOutput::take(size_t index, const DecodedIcon& icon, Channels& channels) {
    const std::string path = pathInFolder(m_folder, m_names.at(index));
    if (const char* why = whyNoPng(icon)) {
        // The report has said so already for an icon that is not one.
        if (icon.recognised())
            channels.warn(icon.summary.file + ": " + why + "; nothing written to " + path);
        return AllRecognised;
    }
    writeIconPng(icon.pixels, path, channels.data);
    // Set only after the write has returned, so an icon whose write throws leaves no file name
    // behind.
    m_written.at(index) = m_names.at(index);
    return AllRecognised;
}

} // namespace hierarchy_icon
