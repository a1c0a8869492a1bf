// A gallery of icons as one HTML page beside their PNG pictures: a grid that shows each icon
// at its size and enlarged, with its name, form, size, transparency and whether it decoded
// completely. The page needs no server and no network: its style and script are inline and
// it loads nothing but the pictures, so it works when opened from the file system.
//
// The page filters by name (a case-insensitive substring) and to damaged icons only. The
// filter can be set from the URL, which also makes a filtered view shareable:
//     index.html?q=folder         names holding "folder"
//     index.html#damaged          damaged icons only
//     index.html#q=disk&damaged   both (the fragment wins over the query, key by key)
// Changing the filter on the page writes it into the fragment. Without a script every icon
// is shown and the filter controls stay hidden.
#pragma once

#include <string>
#include <vector>

namespace hierarchy_icon {

struct GalleryEntry {
    std::string name;    // the label: any bytes, shown as text
    std::string pngFile; // the picture, relative to the page's directory; empty for none
    std::string form;    // "XPM", "XPM2", "XBM"
    int width = 0;
    int height = 0;
    bool transparent = false;
    bool complete = true;
    std::string problem; // "complete", or why the icon is damaged
};

// Icons are enlarged by a whole factor up to this, and only as far as this side allows.
constexpr int kGalleryLargestZoom = 4;
constexpr int kGalleryEnlargedSide = 128;

// The whole factor an icon of `width` x `height` is shown enlarged by: at most
// galleryLargestZoom, and 1 when even twice its size would pass galleryEnlargedSide.
int galleryZoomOf(int width, int height);

// The page's HTML.
std::string galleryPageHtml(const std::string& title, const std::vector<GalleryEntry>& entries);

// Writes `directory`/index.html (an empty `directory` is the current one). The page is written
// under a temporary name in the directory and renamed into place once it is whole, so a failed
// write leaves any earlier page as it was and no part of a new one. Throws ToolError (an output
// error) naming the page and the reason when it cannot be written.
void writeGalleryPage(const std::string& directory, const std::string& title,
                      const std::vector<GalleryEntry>& entries);

} // namespace hierarchy_icon
