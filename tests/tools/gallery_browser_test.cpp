// The gallery page in a real browser, opened from the file system: the document its script
// builds (which icons are shown for a filter set in the URL) and what it looks like. Skips
// when no browser is installed.
#include "cairo_handles.hpp"
#include "decoded_icon.hpp"
#include "gallery_page.hpp"
#include "headless_browser.hpp"
#include "icon_picture.hpp"
#include "icon_png.hpp"
#include "png_output.hpp"
#include "png_reader.hpp"

#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace hierarchy_icon;

namespace {

namespace hier = com::dax::mirl::hierarchy;
namespace uno = com::dax::mirl::uno;
namespace awt = com::dax::mirl::awt;

// Distinct colours of the drawn icons, to be found again in the screenshot.
constexpr uint32_t kGreen = 0x2E7D32;
constexpr uint32_t kBlue = 0x1565C0;
constexpr uint32_t kOrange = 0xEF6C00;
constexpr uint32_t kPurple = 0x6A1B9A;
constexpr uint32_t kDamagedFrame = 0xC62828; // the page's frame of damaged icons

// An icon of one colour with its right half transparent when `transparent`, as a PNG.
void drawIcon(const std::string& path, int width, int height, uint32_t colour, bool transparent) {
    Surface surface = makeImageSurface(width, height);
    Context context(cairo_create(surface.get()));
    cairo_set_source_rgb(context.get(), (colour >> 16) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         (colour & 0xFF) / 255.0);
    cairo_rectangle(context.get(), 0, 0, transparent ? width / 2 : width, height);
    cairo_fill(context.get());
    std::ostringstream unused;
    writePng(surface.get(), path, unused);
}

struct DrawnIcon {
    GalleryEntry entry;
    uint32_t colour;
};

GalleryEntry entry(const std::string& name, const std::string& pngFile, const std::string& form,
                   int side, bool transparent, const std::string& problem) {
    GalleryEntry made;
    made.name = name;
    made.pngFile = pngFile;
    made.form = form;
    made.width = side;
    made.height = side;
    made.transparent = transparent;
    made.complete = problem == "complete";
    made.problem = problem;
    return made;
}

// What the browser's document shows of one icon.
struct ShownIcon {
    std::string name; // as the document writes it (&, < and > as references)
    bool hidden = false;
    bool pictureMissing = false;
};

std::vector<ShownIcon> iconsIn(const std::string& document) {
    std::vector<ShownIcon> icons;
    const std::string start = "<li class=\"icon";
    for (size_t at = document.find(start); at != std::string::npos;
         at = document.find(start, at + 1)) {
        const size_t end = std::min(document.find("</li>", at), document.size());
        const std::string item = document.substr(at, end - at);
        ShownIcon icon;
        icon.hidden = item.substr(0, item.find('>')).find(" hidden") != std::string::npos;
        icon.pictureMissing = item.find("picture missing") != std::string::npos;
        const std::string nameStart = "<span class=\"name\">";
        const size_t name = item.find(nameStart);
        if (name != std::string::npos) {
            const size_t from = name + nameStart.size();
            icon.name = item.substr(from, item.find("</span>", from) - from);
        }
        icons.push_back(icon);
    }
    return icons;
}

std::set<std::string> shownNames(const std::vector<ShownIcon>& icons) {
    std::set<std::string> names;
    for (const ShownIcon& icon : icons)
        if (!icon.hidden)
            names.insert(icon.name);
    return names;
}

// The time the page is given to load and run its script, in the browser's virtual time, and
// the browser's own limit in real time.
const std::vector<std::string> kPageTime = {"--virtual-time-budget=5000", "--timeout=20000"};

std::vector<std::string> with(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

class GalleryInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        m_browser = headlessBrowser();
        if (m_browser.empty())
            GTEST_SKIP() << "no chromium on the search path: install the chromium package to "
                            "test the gallery page in a browser";
        m_icons = {
            {entry("folder-mini", "folder-mini.png", "XPM", 16, true, "complete"), kGreen},
            {entry("Disk MINI", "disk mini.png", "XPM2", 32, false, "complete"), kBlue},
            {entry("broken rows", "broken#rows?.png", "XPM", 24, false,
                   "pixel rows missing: 10 of 24 read"),
             kOrange},
            {entry("a <b> & \"c\"", "odd %name\xC3\xA9.png", "XBM", 8, false, "complete"), kPurple},
            {entry("no picture", "", "XPM", 48, false, "not an X icon: a PNG image"), 0},
        };
        std::vector<GalleryEntry> entries;
        for (const DrawnIcon& icon : m_icons) {
            if (!icon.entry.pngFile.empty())
                drawIcon(m_dir.pathOf(icon.entry.pngFile), icon.entry.width, icon.entry.height,
                         icon.colour, icon.entry.transparent);
            entries.push_back(icon.entry);
        }
        writeGalleryPage(m_dir.path(), "Test theme", entries);
        m_page = fileUrlOf(m_dir.pathOf("index.html"));
    }

    BrowserRun dumpDocument(const std::string& suffix) const {
        return runHeadlessBrowser(m_browser, m_page + suffix, with(kPageTime, {"--dump-dom"}));
    }

    std::string m_browser;
    test_support::ScratchDir m_dir;
    std::vector<DrawnIcon> m_icons;
    std::string m_page;
};

const std::string kHostileShown = "a &lt;b&gt; &amp; \"c\"";

TEST_F(GalleryInBrowser, ShowsEveryIconWithItsPictureWithoutAFilter) {
    const BrowserRun run = dumpDocument("");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ShownIcon> icons = iconsIn(run.out);
    ASSERT_EQ(icons.size(), m_icons.size()) << run.out;
    EXPECT_EQ(shownNames(icons), (std::set<std::string>{"folder-mini", "Disk MINI", "broken rows",
                                                        kHostileShown, "no picture"}));
    // Every picture loaded, the percent-encoded file names included.
    for (const ShownIcon& icon : icons)
        EXPECT_FALSE(icon.pictureMissing) << icon.name;
    // The script ran: the controls are shown.
    EXPECT_NE(run.out.find("<form id=\"filter\" role=\"search\">"), std::string::npos);
    EXPECT_NE(run.out.find("<span id=\"shown\">5</span> of <span id=\"total\">5</span>"),
              std::string::npos);
}

TEST_F(GalleryInBrowser, MarksAPictureThatIsGone) {
    ASSERT_EQ(::unlink(m_dir.pathOf("disk mini.png").c_str()), 0);
    const BrowserRun run = dumpDocument("");
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> missing;
    for (const ShownIcon& icon : iconsIn(run.out))
        if (icon.pictureMissing)
            missing.insert(icon.name);
    EXPECT_EQ(missing, std::set<std::string>{"Disk MINI"});
}

TEST_F(GalleryInBrowser, AppliesTheFilterOfTheUrlOnLoad) {
    const struct {
        std::string suffix;
        std::set<std::string> shown;
    } cases[] = {
        {"?q=mini", {"folder-mini", "Disk MINI"}},
        {"#q=MINI", {"folder-mini", "Disk MINI"}},
        {"#damaged", {"broken rows", "no picture"}},
        {"?damaged=1", {"broken rows", "no picture"}},
        {"?q=rows#damaged", {"broken rows"}},
        {"?q=mini#q=disk", {"Disk MINI"}}, // the fragment wins
        {"?damaged#damaged=0",
         {"folder-mini", "Disk MINI", "broken rows", kHostileShown, "no picture"}},
        {"#q=%3Cb%3E%20%26", {kHostileShown}},
        {"#q=nothing%20like%20this", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const BrowserRun run = dumpDocument(c.suffix);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<ShownIcon> icons = iconsIn(run.out);
        EXPECT_EQ(icons.size(), m_icons.size());
        EXPECT_EQ(shownNames(icons), c.shown);
        EXPECT_NE(run.out.find("<span id=\"shown\">" + std::to_string(c.shown.size()) +
                               "</span> of <span id=\"total\">5</span>"),
                  std::string::npos);
        const bool nothingShown = run.out.find("<p id=\"nothing\">") != std::string::npos;
        EXPECT_EQ(nothingShown, c.shown.empty());
    }
}

// A page beside the gallery that works its controls in a frame and writes down, after each
// step, how many icons are shown and what the gallery's fragment has become. File pages may
// reach into each other only with --allow-file-access-from-files.
const char* const kControlsHarness = R"(<!DOCTYPE html>
<html><body><iframe id="gallery" src="index.html?damaged"></iframe><p id="steps"></p>
<script>
var frame = document.getElementById('gallery');
frame.addEventListener('load', function () {
  var page = frame.contentDocument, steps = [];
  var field = page.getElementById('name-filter'), box = page.getElementById('damaged-only');
  function note(label) {
    steps.push(label + ' ' + page.getElementById('shown').textContent + ' ' +
               (frame.contentWindow.location.hash || '-'));
  }
  note('loaded');
  field.value = 'ROWS'; field.dispatchEvent(new Event('input')); note('typed');
  box.checked = false; box.dispatchEvent(new Event('change')); note('unchecked');
  field.value = ''; field.dispatchEvent(new Event('input')); note('cleared');
  document.getElementById('steps').textContent = steps.join('; ');
});
</script></body></html>
)";

TEST_F(GalleryInBrowser, TheControlsFilterAndWriteTheirStateIntoTheUrl) {
    std::ofstream(m_dir.pathOf("harness.html")) << kControlsHarness;
    const BrowserRun run =
        runHeadlessBrowser(m_browser, fileUrlOf(m_dir.pathOf("harness.html")),
                           with(kPageTime, {"--allow-file-access-from-files", "--dump-dom"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The query's "damaged" stays in the URL, so turning it off is written as damaged=0;
    // an empty name filter is left out.
    EXPECT_NE(run.out.find("<p id=\"steps\">loaded 2 -; typed 1 #q=ROWS&amp;damaged; "
                           "unchecked 1 #q=ROWS&amp;damaged=0; cleared 5 #damaged=0</p>"),
              std::string::npos)
        << run.out;
}

TEST_F(GalleryInBrowser, ScreenshotShowsTheIconsAndTheDamagedFrame) {
    const std::string shot = m_dir.pathOf("shot.png");
    const BrowserRun run = runHeadlessBrowser(
        m_browser, m_page, with(kPageTime, {"--screenshot=" + shot, "--window-size=1200,900"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedPng picture = readPngFile(shot);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.width, 1200);
    EXPECT_EQ(picture.height, 900);
    std::map<uint32_t, long> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ++colours[picture.at(x, y)];
    EXPECT_GT(colours.size(), 1u);
    // Each drawn icon, at its size and enlarged: more pixels of its colour than it has.
    for (const DrawnIcon& icon : m_icons) {
        if (icon.entry.pngFile.empty())
            continue;
        SCOPED_TRACE(icon.entry.name);
        const long drawn =
            long(icon.entry.width) * icon.entry.height / (icon.entry.transparent ? 2 : 1);
        EXPECT_GT(colours[icon.colour], drawn);
    }
    EXPECT_GT(colours[kDamagedFrame], 100);
}

// The icons of the examples and the test data, decoded by the library, in a page; a copy of
// one cut short stands for a damaged icon. HIERARCHY_GALLERY_SHOT names a file to keep the
// screenshot in, for looking at the page.
struct RealIcon {
    std::string path;
    std::string name;
};

std::vector<RealIcon> realIcons() {
    std::vector<RealIcon> icons;
    for (const std::string& directory :
         {std::string(ICON_EXAMPLES_DIR), std::string(TEST_DATA_DIR) + "/icons"}) {
        DIR* listing = ::opendir(directory.c_str());
        if (!listing)
            continue;
        std::set<std::string> names;
        while (const dirent* found = ::readdir(listing)) {
            const std::string name = found->d_name;
            // Mask files (*_m.bm) are found by the library beside their icons.
            if (name[0] != '.' && name.find("_m.bm") == std::string::npos)
                names.insert(name);
        }
        ::closedir(listing);
        for (const std::string& name : names)
            icons.push_back({directory + "/" + name, name});
    }
    return icons;
}

std::string formName(hier::IconForm form) {
    switch (form) {
    case hier::IconForm::Xpm:
        return "XPM";
    case hier::IconForm::Xpm2:
        return "XPM2";
    case hier::IconForm::Xbm:
        return "XBM";
    default:
        return "";
    }
}

GalleryEntry decodeIntoGallery(const RealIcon& icon, const std::string& directory) {
    const DecodedIcon decoded = decodeIcon(nullptr, icon.path);
    GalleryEntry made = entry(icon.name, "", formName(decoded.summary.form), 0, false, "complete");
    made.width = decoded.summary.width;
    made.height = decoded.summary.height;
    if (decoded.pixels.rgba.empty())
        return made;
    made.transparent = decoded.summary.transparent.value_or(false);
    made.pngFile = icon.name + ".png";
    std::ostringstream unused;
    writeIconPng(decoded.pixels, directory + "/" + made.pngFile, unused);
    return made;
}

TEST_F(GalleryInBrowser, ShowsTheIconsTheLibraryDecodes) {
    std::vector<RealIcon> icons = realIcons();
    ASSERT_GE(icons.size(), 5u);
    // A damaged folder: its header and colours, and only some of its rows.
    const std::string folder =
        test_support::readFile(std::string(ICON_EXAMPLES_DIR) + "/folder.xpm");
    ASSERT_FALSE(folder.empty());
    std::ofstream(m_dir.pathOf("cut-short.xpm")) << folder.substr(0, folder.size() * 2 / 3);
    icons.push_back({m_dir.pathOf("cut-short.xpm"), "cut-short.xpm"});

    std::vector<GalleryEntry> entries;
    entries.reserve(icons.size());
    for (const RealIcon& icon : icons)
        entries.push_back(decodeIntoGallery(icon, m_dir.path()));
    GalleryEntry& damaged = entries.back();
    damaged.complete = false;
    damaged.problem = "pixel rows missing (the file is cut short)";
    writeGalleryPage(m_dir.path(), "Icons of the examples and the tests", entries);

    const BrowserRun document = dumpDocument("");
    ASSERT_EQ(document.status, 0) << document.err;
    const std::vector<ShownIcon> shown = iconsIn(document.out);
    ASSERT_EQ(shown.size(), entries.size());
    for (const ShownIcon& icon : shown) {
        EXPECT_FALSE(icon.hidden) << icon.name;
        EXPECT_FALSE(icon.pictureMissing) << icon.name;
    }

    const std::string shot = m_dir.pathOf("shot.png");
    const BrowserRun run = runHeadlessBrowser(
        m_browser, m_page, with(kPageTime, {"--screenshot=" + shot, "--window-size=1200,900"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedPng picture = readPngFile(shot);
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.width, 1200);
    EXPECT_EQ(picture.height, 900);
    if (const char* keep = std::getenv("HIERARCHY_GALLERY_SHOT"))
        std::ofstream(keep, std::ios::binary) << test_support::readFile(shot);
}

} // namespace
