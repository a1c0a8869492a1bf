// Tests of the gallery page as text: what hostile names and file names become in it, how
// icons are marked and sized, and how the page is written (whole or not at all).
#include "gallery_page.hpp"
#include "html_text.hpp"
#include "text_repair.hpp"
#include "tool_error.hpp"

#include "support/fault_fs.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <set>

using namespace hierarchy_icon;
using test_support::readFile;

namespace {

// The result is a 16 x 16 XPM entry whose other fields keep the defaults of GalleryEntry; the
// tests overwrite those they are about. At this size the page also carries an enlarged copy, which
// the count of two pictures per file name relies on.
GalleryEntry entryNamed(const std::string& name, const std::string& pngFile = "icon.png") {
    GalleryEntry entry;
    entry.name = name;
    entry.pngFile = pngFile;
    entry.form = "XPM";
    entry.width = 16;
    entry.height = 16;
    entry.problem = "complete";
    return entry;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.insert(entry->d_name);
    ::closedir(listing);
    return names;
}

// Writes `content` as the file `path`; returns what went wrong, or nothing.
std::string writeFileOrSay(const std::string& path, const std::string& content) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path + ": " + std::strerror(errno);
    // The result is kept rather than returned, because the file has to be closed either way.
    // Buffered bytes may reach the disk only in fclose, so a full file system can show up there
    // after a successful fwrite.
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written ? "" : path + ": write failed";
}

} // namespace

TEST(GalleryPage, HostileNamesBecomeTextInEveryPlaceTheyAppear) {
    // Control characters become the symbol at U+2400 plus their code: tab (0x09) gives U+2409, in
    // UTF-8 E2 90 89. DEL gives U+2421. The bytes FF and FE give one U+FFFD each, while the cut
    // sequence E2 82 gives one for both bytes. Some literals are split after an escape because a
    // following b or d would be read as another hex digit.
    const struct {
        std::string name;
        std::string html;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a&b", "a&amp;b"},
        {"\"quoted\" 'name'", "&quot;quoted&quot; &#39;name&#39;"},
        {"&amp; stays literal", "&amp;amp; stays literal"},
        {"broken\xff\xfe utf-8", "broken\xEF\xBF\xBD\xEF\xBF\xBD utf-8"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
        {std::string("tab\tnul") + '\0' + "bell\x07" + "del\x7F", "tab\xE2\x90\x89nul\xE2\x90\x80"
                                                                  "bell\xE2\x90\x87"
                                                                  "del\xE2\x90\xA1"},
        {"ünïcödé ✓", "ünïcödé ✓"},
    };
    for (const auto& c : cases) {
        // The name goes into the trace as hex because some cases hold bytes that are not UTF-8 or
        // cannot be printed.
        SCOPED_TRACE(hexOf(c.name));
        EXPECT_EQ(htmlText(c.name), c.html);
        const std::string page = galleryPageHtml(c.name, {entryNamed(c.name)});
        EXPECT_TRUE(isValidUtf8(page));
        // The title, the heading, the label and the picture's alternative text.
        EXPECT_EQ(occurrences(page, c.html), 4u);
        EXPECT_EQ(occurrences(page, "<script"), 1u); // the page's own
        // The string is built with a length because the literal "\0" would convert to an empty
        // string, which find reports at position 0 of any page.
        EXPECT_EQ(page.find(std::string(1, '\0')), std::string::npos);
    }
}

TEST(GalleryPage, PictureSourcesArePercentEncodedFileNames) {
    // Letters, digits and the characters / - _ . ~ stay; the other bytes here become % and two
    // upper-case hex digits. The encoding works on bytes, not characters: FF C3 A9 gives
    // %FF%C3%A9. With its colon encoded, the "javascript" name has no scheme and is read as a
    // relative file name.
    const struct {
        std::string file;
        std::string source;
    } cases[] = {
        {"plain-name_1.2~.png", "plain-name_1.2~.png"},
        {"sub/dir/icon.png", "sub/dir/icon.png"},
        {"with space.png", "with%20space.png"},
        {"hash#query?.png", "hash%23query%3F.png"},
        {"100%.png", "100%25.png"},
        {"javascript:alert(1).png", "javascript%3Aalert%281%29.png"},
        {"\"><img onerror=x>.png", "%22%3E%3Cimg%20onerror%3Dx%3E.png"},
        {"a&b.png", "a%26b.png"},
        {"\xff\xc3\xa9.png", "%FF%C3%A9.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hexOf(c.file));
        const std::string page = galleryPageHtml("t", {entryNamed("n", c.file)});
        // The icon at its size and enlarged.
        EXPECT_EQ(occurrences(page, "src=\"" + c.source + "\""), 2u);
    }
}

TEST(GalleryPage, EnlargesByAWholeFactorUpToTheCap) {
    // The expected factors agree with 128 divided by the longer side, rounded down and held
    // between 1 and 4: 33 gives 3 (99 pixels), 64 gives 2 (exactly 128) and 65 gives 1. Sizes of
    // zero or less need an answer too: 0 x 0 gives 1, and -5 x 10 goes by the 10.
    const struct {
        int width, height, zoom;
    } cases[] = {{1, 1, 4},   {16, 16, 4}, {32, 32, 4},  {33, 20, 3}, {20, 48, 2}, {64, 64, 2},
                 {65, 65, 1}, {128, 8, 1}, {4000, 3, 1}, {0, 0, 1},   {-5, 10, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(galleryZoomOf(c.width, c.height), c.zoom);
    }
    // The longer side would allow 128 / 24 = 5, the cap makes it 4, so the enlarged copy is 96 x
    // 40.
    GalleryEntry small = entryNamed("small");
    small.width = 24;
    small.height = 10;
    const std::string page = galleryPageHtml("t", {small});
    EXPECT_NE(page.find("width=\"24\" height=\"10\""), std::string::npos);
    EXPECT_NE(page.find("width=\"96\" height=\"40\""), std::string::npos);
    EXPECT_NE(page.find("image-rendering: pixelated"), std::string::npos);

    GalleryEntry large = entryNamed("large");
    large.width = 200;
    large.height = 100;
    // No enlarged copy when it would be the same size.
    EXPECT_EQ(occurrences(galleryPageHtml("t", {large}), "<img"), 1u);
}

TEST(GalleryPage, MarksDamagedIconsWithTheirProblem) {
    GalleryEntry whole = entryNamed("whole");
    whole.transparent = true;
    GalleryEntry damaged = entryNamed("damaged");
    damaged.form = "XBM";
    damaged.complete = false;
    damaged.problem = "pixel rows missing: 3 of 32 read";
    // With an empty file name there is no picture to refer to, and the page shows the words "no
    // picture" in its place.
    GalleryEntry unreadable = entryNamed("unreadable", "");
    unreadable.complete = false;
    unreadable.problem = "not an X icon: a <PNG> image";
    const std::string page = galleryPageHtml("t", {whole, damaged, unreadable});

    // The closing quote keeps the damaged items, whose class goes on after "icon", out of this
    // count.
    EXPECT_EQ(occurrences(page, "<li class=\"icon\">"), 1u);
    EXPECT_EQ(occurrences(page, "<li class=\"icon damaged\">"), 2u);
    EXPECT_NE(page.find("<dd class=\"problem\">complete</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"problem\">pixel rows missing: 3 of 32 read</dd>"),
              std::string::npos);
    EXPECT_NE(page.find("<dd class=\"problem\">not an X icon: a &lt;PNG&gt; image</dd>"),
              std::string::npos);
    EXPECT_NE(page.find("<dd class=\"form\">XBM</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"transparent\">yes</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"transparent\">no</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"size\">16\u00D716</dd>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"pictures none\">no picture</div>"), std::string::npos);
    // Without a script: all shown, the controls that would do nothing hidden.
    EXPECT_NE(page.find("<span id=\"shown\">3</span> of <span id=\"total\">3</span> icons "
                        "shown, 2 damaged"),
              std::string::npos);
    EXPECT_NE(page.find("<form id=\"filter\" role=\"search\" hidden>"), std::string::npos);
    EXPECT_NE(page.find("<label for=\"name-filter\">"), std::string::npos);
    // Nothing outside the page is loaded.
    EXPECT_EQ(page.find("http"), page.find("http-equiv"));
    // The first hit is the one inside http-equiv, and a count of one rules out a second, such as
    // the start of a URL.
    EXPECT_EQ(occurrences(page, "http"), 1u);
}

TEST(GalleryPage, WritesThePageWholeInPlaceOfAnEarlierOne) {
    test_support::ScratchDir scratch;
    scratch.write("index.html", "an earlier page");
    const std::vector<GalleryEntry> entries = {entryNamed("one"), entryNamed("two")};
    writeGalleryPage(scratch.path(), "Theme", entries);
    EXPECT_EQ(readFile(scratch.pathOf("index.html")), galleryPageHtml("Theme", entries));
    // A temporary file left beside the page would show up here as a second name.
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"index.html"});
    // Slashes at the end of the directory must not matter, and a page without entries replaces the
    // earlier one just the same.
    writeGalleryPage(scratch.path() + "//", "Theme", {});
    EXPECT_EQ(readFile(scratch.pathOf("index.html")), galleryPageHtml("Theme", {}));

    try {
        writeGalleryPage(scratch.pathOf("missing"), "Theme", entries);
        FAIL() << "no error for a missing directory";
    } catch (const ToolError& error) {
        EXPECT_EQ(error.kind(), ToolError::Kind::Output);
        EXPECT_EQ(std::string(error.what()), "cannot write " + scratch.pathOf("missing") +
                                                 "/index.html: No such file or directory");
    }
}

// A page that cannot be written whole leaves the earlier page and no part of the new one.
TEST(GalleryPage, AFailedWriteLeavesTheEarlierPage) {
    std::string whyNot;
    auto full = test_support::SizedTmpfs::mount(64 * 1024, whyNot);
    if (!full)
        GTEST_SKIP() << whyNot;
    const std::string earlier = "an earlier page";
    test_support::ScratchDir scratch; // for the read-only case
    // Both directories get their earlier page before the second is mounted read-only, since it
    // could not be written through that mount.
    for (const std::string& directory : {full->path(), scratch.path()})
        ASSERT_EQ(writeFileOrSay(directory + "/index.html", earlier), "");
    // Of the 64 KiB the filler leaves at most 8 KiB, or 8192 bytes. The 200 entries below cannot
    // fit: each name of 24 characters appears as label and as alternative text, which makes 9600
    // bytes before any markup.
    std::string filler(56 * 1024, 'x');
    ASSERT_EQ(writeFileOrSay(full->path() + "/filler", filler), "");
    auto readOnly = test_support::ReadOnlyBind::mount(scratch.path(), whyNot);
    ASSERT_TRUE(readOnly) << whyNot;

    // Many entries: a page larger than what is left of the small file system.
    std::vector<GalleryEntry> entries(200, entryNamed("an icon with a long name"));
    const struct {
        std::string directory;
        std::string reason;
    } cases[] = {{full->path(), "No space left on device"},
                 {readOnly->path(), "Read-only file system"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        const auto before = namesIn(c.directory);
        try {
            writeGalleryPage(c.directory, "Theme", entries);
            ADD_FAILURE() << "no error";
        } catch (const ToolError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot write " + c.directory + "/index.html: " + c.reason);
        }
        EXPECT_EQ(readFile(c.directory + "/index.html"), earlier);
        EXPECT_EQ(namesIn(c.directory), before);
    }
}
