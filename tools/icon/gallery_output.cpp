/*
 * Adds an index page to the PNG folder output. Each take writes a picture through m_pictures and
 * records a GalleryEntry, and finish writes the page from the entries in the order they were
 * taken. The index given to take must be the icon's place in iconNames, as the labels are looked
 * up by it.
 */
#include "gallery_output.hpp"

#include "output_folder.hpp"
#include "sheet_labels.hpp"

namespace hierarchy_icon {
namespace {

std::string titleFor(const std::vector<std::string>& arguments) {
    std::string title = "Icons of";
    for (const std::string& argument : arguments)
        title += " " + (argument == "-" ? std::string("standard input") : argument);
    return title;
}

// `folder`, once it is sure that its page would overwrite none of the icons.
std::string pageFolderFor(std::string folder, const std::vector<std::string>& iconNames) {
    // Runs while the arguments for m_pictures are evaluated, so a refusal comes before
    // PngFolderOutput is constructed.
    refuseOverwritingInputs({pathInFolder(folder, "index.html")}, iconNames);
    return folder;
}

} // namespace

GalleryOutput::GalleryOutput(std::string folder, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& iconNames)
    : m_pictures(pageFolderFor(std::move(folder), iconNames), iconNames),
      m_title(titleFor(arguments)), m_labels(distinctLabels(iconNames)) {}

int GalleryOutput::take(size_t index, const DecodedIcon& icon, Channels& channels) {
    const int status = m_pictures.take(index, icon, channels);
    const IconSummary& summary = icon.summary;
    GalleryEntry entry;
    entry.name = m_labels.at(index);
    // Asked for after m_pictures.take has handled this index; an empty name makes the page say "no
    // picture".
    entry.pngFile = m_pictures.writtenFile(index);
    entry.form = icon.recognised() ? formName(summary.form) : "not an icon";
    entry.width = summary.width;
    entry.height = summary.height;
    entry.transparent = summary.transparent.value_or(false);
    entry.complete = summary.complete;
    entry.problem = summary.complete ? "complete" : summary.problem;
    m_entries.push_back(std::move(entry));
    return status;
}

int GalleryOutput::finish(Channels&) {
    writeGalleryPage(m_pictures.folder(), m_title, m_entries);
    // Unrecognised icons were already reported through the status of take, and a page that cannot
    // be written throws.
    return AllRecognised;
}

} // namespace hierarchy_icon
