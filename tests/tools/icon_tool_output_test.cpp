// hierarchy-icon on damaged icons and on files that are no X icon, and its PNG outputs
// (--png, --png-dir, --gallery): the library's reasons in every report, and PNG pixels that
// an independent reader of the blocks agrees with.
#include "tool_runner.hpp"

#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string kToolIcons = std::string(TEST_DATA_DIR) + "/tool-icons";

// CONVERT is a string fixed when the tests are built. An empty one, or one holding NOTFOUND as
// CMake leaves it after a failed search, counts as no ImageMagick.
bool haveConvert() {
    return !std::string(CONVERT).empty() && !contains(CONVERT, "NOTFOUND");
}

// `file`'s pixels as ImageMagick reads them: 4 bytes a pixel, rows from the top.
std::string rgbaByConvert(const std::string& file) {
    // The fixed depth of 8 gives one byte a channel whatever the file stores, so pixel (x, y)
    // starts at byte (y * width + x) * 4. The quotes keep a path with spaces in one piece.
    return commandOutput(std::string(CONVERT) + " '" + file + "' -depth 8 rgba:- 2>/dev/null");
}

// Gives the width and height as text with one space between, the form that expectedRgba reads back
// with sscanf.
std::string sizeByConvert(const std::string& file) {
    return commandOutput(std::string(CONVERT) + " '" + file +
                         "' -format '%w %h' info:- 2>/dev/null");
}

// The pixels the tool's PNG of an icon must hold: the image block's colours, and alpha 0
// where the mask block (laid from the top left corner) is light, 255 elsewhere.
std::string expectedRgba(const std::string& imageBmp, const std::string& maskBmp, int& width) {
    // The width is handed back through the reference because the caller needs it to turn a byte
    // offset into a pixel position; the height stays local.
    std::string pixels = rgbaByConvert(imageBmp);
    int height = 0;
    std::sscanf(sizeByConvert(imageBmp).c_str(), "%d %d", &width, &height);
    // Byte 3 of each pixel is its alpha. All of them are set opaque first, so that transparency in
    // the result comes from the mask alone and not from what convert reports for a BMP.
    for (size_t at = 3; at < pixels.size(); at += 4)
        pixels[at] = char(0xFF);
    if (maskBmp.empty())
        return pixels;
    // The mask's size is read separately, since it need not match the image's.
    const std::string mask = rgbaByConvert(maskBmp);
    int maskWidth = 0, maskHeight = 0;
    std::sscanf(sizeByConvert(maskBmp).c_str(), "%d %d", &maskWidth, &maskHeight);
    // Only the area that both blocks cover is visited. Image pixels beyond a smaller mask stay
    // opaque, and the parts of a larger mask beyond the image are ignored.
    for (int y = 0; y < std::min(height, maskHeight); ++y)
        for (int x = 0; x < std::min(width, maskWidth); ++x) {
            // The mask is indexed by its own width, the image below by the image's. In a mask 32
            // wide, pixel (5, 2) is at (2 * 32 + 5) * 4 = 276.
            const size_t m = (size_t(y) * size_t(maskWidth) + size_t(x)) * 4;
            // The casts matter where char is signed: a byte of 0xFF would otherwise count as -1,
            // and white would add up to -3 instead of 765.
            const int light = static_cast<unsigned char>(mask[m]) +
                              static_cast<unsigned char>(mask[m + 1]) +
                              static_cast<unsigned char>(mask[m + 2]);
            // Light means a channel average of at least 128, a sum of 384 or more. White (765)
            // clears the alpha, black (0) leaves the pixel opaque.
            if (light >= 3 * 128)
                pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = 0;
        }
    return pixels;
}

// A small PNG picture, made with cairo: a file that is an image but no X icon.
std::string writePngPicture(const test_support::ScratchDir& dir, const std::string& name) {
    // Cairo starts a new surface with all bytes zero. Nothing is drawn, as only the file's format
    // matters to the tests.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    const std::string path = dir.pathOf(name);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

// The damaged fixtures, made from the xterm icon of tests/data/tool-icons.
struct DamagedFiles {
    // These are paths, not contents. shortRows points into the test data itself, so no test may
    // write to it; the others are made in the scratch directory.
    std::string cutAfterColours, cutAfter300Bytes, headerOnly, tooLarge, shortRows, picture;
};

// A missing source icon is reported with EXPECT, because the ASSERT macros of GoogleTest can only
// be used in functions that return void.
DamagedFiles makeDamagedFiles(const test_support::ScratchDir& dir) {
    const std::string xterm = test_support::readFile(kToolIcons + "/xterm_32x32.xpm");
    EXPECT_FALSE(xterm.empty());
    // Five lines: the comment, the declaration, the header and its two colours.
    size_t colours = 0;
    // Each pass steps just past the next newline, so after five passes the offset is the start of
    // the sixth line, the first pixel row. Cutting there keeps the newline of the last colour.
    for (int line = 0; line < 5; ++line)
        colours = xterm.find('\n', colours) + 1;
    DamagedFiles files;
    files.cutAfterColours = dir.write("cut.xpm", xterm.substr(0, colours));
    // The cut falls after six whole pixel rows, which is where the "6 of 32" in the expected
    // reasons comes from. A change to the xterm fixture can move it.
    files.cutAfter300Bytes = dir.write("cut300.xpm", xterm.substr(0, 300));
    // The header promises 4 by 4 pixels and one colour of one character, but no colour line
    // follows.
    files.headerOnly = dir.write("header.xpm", "\"4 4 1 1\"\n");
    // 100000 * 100000 is 10000000000 pixels, past the limit of 2147483647 bytes even at one byte a
    // pixel. The file holds no rows, so the refusal has to come from the size in the header.
    files.tooLarge =
        dir.write("huge.xpm", "/* XPM */\nstatic char *h[] = {\n\"100000 100000 1 1\",\n"
                              "\". c None\",\n");
    files.shortRows = kToolIcons + "/ned.xpm";
    files.picture = writePngPicture(dir, "logo.png");
    return files;
}

} // namespace

TEST(IconToolDamage, EachReportCarriesTheLibrarysReason) {
    test_support::ScratchDir dir;
    const DamagedFiles f = makeDamagedFiles(dir);
    // A recognised file is an X icon with something missing; the others give no icon at all. The
    // flag picks the wording expected on stderr and whether the JSON form is null. The problem
    // texts hold no quote or backslash, so the same words can be matched in plain text and in
    // JSON.
    const struct {
        const char* what;
        std::string file;
        bool recognised;
        std::string problem;
    } cases[] = {
        {"cut after the colours", f.cutAfterColours, true, "pixel rows missing: 0 of 32 read"},
        {"cut after 300 bytes", f.cutAfter300Bytes, true, "pixel rows missing: 6 of 32 read"},
        {"a header alone", f.headerOnly, true, "colour lines missing: 0 of 1 read"},
        {"too large", f.tooLarge, false,
         "100000x100000 pixels pass the limit of 2147483647 bytes per block"},
        {"short rows", f.shortRows, true, "short pixel lines: 46 of 64 rows"},
        {"a PNG picture", f.picture, false, "not an X icon: a PNG image"},
        {"missing", dir.pathOf("missing.xpm"), false, "cannot open: No such file or directory"},
    };
    for (const auto& c : cases) {
        const ToolRun text = runIconTool({c.file});
        EXPECT_EQ(text.status, 1) << c.what;
        EXPECT_TRUE(contains(text.out, ", problem: " + c.problem + "\n")) << c.what << text.out;
        // The whole of stderr is compared, not a part of it, so a second message or a repeated one
        // fails the test too.
        EXPECT_EQ(text.err, "hierarchy-icon: " + c.file +
                                (c.recognised ? ": damaged: " : ": not recognised: ") + c.problem +
                                "\n")
            << c.what;
        const ToolRun json = runIconTool({"--json", c.file});
        EXPECT_EQ(json.status, 1) << c.what;
        EXPECT_TRUE(contains(json.out, "\"complete\":false,\"problem\":\"" + c.problem + "\""))
            << c.what << json.out;
        // The form must be null exactly when the file was not recognised, so both directions are
        // checked at once. The oversized file counts as not recognised although it begins like an
        // XPM.
        EXPECT_EQ(contains(json.out, "\"form\":null"), !c.recognised) << c.what << json.out;
    }
    // A whole icon among them is complete; one damaged icon is enough for status 1.
    const std::string whole = kToolIcons + "/xterm_32x32.xpm";
    const ToolRun alone = runIconTool({"--json", whole});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(contains(alone.out, "\"complete\":true}")) << alone.out;
    EXPECT_FALSE(contains(alone.out, "problem"));
    // The damaged icon stands between two whole ones, so neither the first nor the last icon alone
    // can decide the status.
    EXPECT_EQ(runIconTool({whole, f.shortRows, whole}).status, 1);
    // Usage errors keep their own status.
    EXPECT_EQ(runIconTool({f.shortRows, "--bogus"}).status, 2);
}

TEST(IconToolDamage, TheSheetFramesDamagedIconsApartFromFilesThatAreNone) {
    test_support::ScratchDir dir;
    const DamagedFiles f = makeDamagedFiles(dir);
    const std::string sheet = dir.pathOf("s.png");
    // Two columns put both files in one row, so their frames can be compared at the same height.
    const ToolRun run = runIconTool({f.shortRows, f.picture, "--sheet", sheet, "--columns=2"});
    EXPECT_EQ(run.status, 1);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(sheet.c_str());
    // This has to stop the test: for a surface in an error state cairo gives no pixel data, and
    // the reads below would go through a null pointer.
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    // Rows are found by the stride, which may be larger than the width in bytes. The mask drops
    // the top byte, so the result is the bare colour as 0xRRGGBB.
    const auto at = [&](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(picture) +
                                   size_t(y) * size_t(cairo_image_surface_get_stride(picture));
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // Cells of 64 at (12, 12) and (12 + 64 + gap, 12): a dash of each frame's left side.
    EXPECT_EQ(at(12 + 3, 12 + 58), 0xF04828u);
    // The gap is twice 12, so the second cell starts at 12 + 64 + 24 = 100. The two samples are
    // then (15, 70) and (103, 70), the same spot within each cell.
    const int secondX = 12 + 64 + (12 * 2);
    EXPECT_NE(at(secondX + 3, 12 + 58), 0xF04828u);
    cairo_surface_destroy(picture);
}

TEST(IconToolPng, PixelsAreTheBlocksAsAnIndependentReaderSeesThem) {
    if (!haveConvert())
        GTEST_SKIP() << "needs ImageMagick's convert";
    test_support::ScratchDir dir;
    const DamagedFiles damaged = makeDamagedFiles(dir);
    std::vector<std::string> icons{damaged.cutAfter300Bytes, damaged.shortRows};
    for (const std::string& folder :
         {std::string(ICON_EXAMPLES_DIR), std::string(TEST_DATA_DIR) + "/icons", kToolIcons,
          std::string("/usr/include/X11/bitmaps")}) {
        // With an error code, a folder that does not exist gives an empty listing instead of an
        // exception. The system's bitmaps folder may be absent.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && !contains(entry.path().string(), "_m.bm"))
                icons.push_back(entry.path().string());
    }
    // Guards against wrong folder paths, with which the loop below would have next to nothing to
    // check.
    ASSERT_GT(icons.size(), 15u);
    int compared = 0, transparent = 0;
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        const std::string image = dir.pathOf("i.bmp"), mask = dir.pathOf("m.bmp"),
                          png = dir.pathOf("o.png");
        // The three names are used again for each icon. Without the removal, a mask or PNG left by
        // the icon before would be taken for this run's output.
        for (const std::string& old : {image, mask, png})
            ::unlink(old.c_str());
        const ToolRun run = runIconTool({icon, "--image", image, "--mask", mask, "--png", png});
        // Files that are no icon get no PNG, and then the run must have failed. A damaged icon may
        // still give one, so a nonzero status alone does not skip the comparison.
        if (::access(png.c_str(), F_OK) != 0) {
            EXPECT_NE(run.status, 0);
            continue;
        }
        int width = 0;
        const std::string expected =
            expectedRgba(image, ::access(mask.c_str(), F_OK) == 0 ? mask : "", width);
        // Two empty results would compare as equal, so a failed read of the image block must end
        // the test here.
        ASSERT_FALSE(expected.empty());
        const std::string written = rgbaByConvert(png);
        ASSERT_EQ(written.size(), expected.size());
        // The equal byte counts above do not settle the shape: 16 by 8 and 8 by 16 pixels take the
        // same number of bytes.
        EXPECT_EQ(sizeByConvert(png), sizeByConvert(image));
        for (size_t at = 0; at < expected.size(); at += 4)
            if (written.compare(at, 4, expected, at, 4) != 0) {
                // The offset is turned back into a position: with a width of 32, byte 280 is pixel
                // 70, which is (6, 2). Only the first difference of an icon is reported.
                ADD_FAILURE() << "pixel (" << at / 4 % size_t(width) << ", "
                              << at / 4 / size_t(width) << ") differs";
                break;
            }
        ++compared;
        // Counts icons with at least one fully transparent pixel, each once because of the break.
        for (size_t at = 3; at < written.size(); at += 4)
            if (written[at] == 0) {
                ++transparent;
                break;
            }
    }
    // Skipped icons are not counted, so these two limits make sure that enough comparisons took
    // place and that some of them involved a mask.
    EXPECT_GT(compared, 15);
    EXPECT_GT(transparent, 3);
}

TEST(IconToolPng, FolderOfPngsNamedByTheIconsAndRefusals) {
    test_support::ScratchDir dir;
    const std::string icons = dir.pathOf("icons");
    ::mkdir(icons.c_str(), 0777);
    const std::string xterm = test_support::readFile(kToolIcons + "/xterm_32x32.xpm");
    // The name has two dots to show that only the last extension is replaced: mini.x.xpm becomes
    // mini.x.png. The file named plain has no extension and gains one.
    dir.write("icons/mini.x.xpm", xterm);
    dir.write("icons/notes.txt", "no icon\n");
    dir.write("icons/plain", xterm);
    // These folders must exist before the table of refusals is built, since its entries write
    // files into them while it is being initialised.
    for (const char* folder : {"other", "loop", "page"})
        ::mkdir(dir.pathOf(folder).c_str(), 0777);
    // No step here makes any part of this path, so the tool has to create the parent folders as
    // well.
    const std::string out = dir.pathOf("made/in/here");
    const ToolRun run = runIconTool({icons, "--png-dir", out});
    EXPECT_EQ(run.status, 1) << run.err; // notes.txt is no icon
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/mini.x.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/plain.png"));
    EXPECT_FALSE(std::filesystem::exists(out + "/notes.png"));

    // The first case clashes because plain and plain.xbm both lose their extension and end up as
    // plain.png. In the other three, an output path falls on one of the icons being read.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string errPart;
    } refusals[] = {
        {"a shared name",
         {dir.pathOf("icons/mini.x.xpm"), kToolIcons + "/xterm_32x32.xpm", icons + "/plain",
          dir.write("other/plain.xbm", "#define p_width 1\n#define p_height 1\n"), "--png-dir",
          dir.pathOf("shared")},
         icons + "/plain and " + dir.pathOf("other/plain.xbm") + " would both be written as " +
             dir.pathOf("shared") + "/plain.png"},
        {"a PNG over its own icon",
         {icons + "/plain", "--png", icons + "/plain"},
         icons + "/plain would overwrite the icon file " + icons + "/plain"},
        {"a folder's PNG over an icon",
         {dir.write("loop/a.png", xterm), "--png-dir", dir.pathOf("loop")},
         "would overwrite the icon file"},
        {"a gallery page over an icon",
         {dir.write("page/index.html", xterm), "--gallery", dir.pathOf("page")},
         "would overwrite the icon file"},
    };
    for (const auto& c : refusals) {
        const ToolRun refused = runIconTool(c.arguments);
        // Status 2 sets a refusal apart from status 1, which stands for icons that are damaged or
        // not recognised.
        EXPECT_EQ(refused.status, 2) << c.what;
        EXPECT_TRUE(contains(refused.err, c.errPart)) << c.what << ": " << refused.err;
        // An empty stdout shows that the run was refused before any report was printed.
        EXPECT_EQ(refused.out, "") << c.what;
    }
    // The clash of names must be found before the output folder is made, and an input must survive
    // a refused run byte for byte.
    EXPECT_FALSE(std::filesystem::exists(dir.pathOf("shared")));
    EXPECT_EQ(test_support::readFile(icons + "/plain"), xterm);
    // A folder that cannot be made is an output error.
    const ToolRun blocked = runIconTool({icons, "--png-dir", icons + "/plain/sub"});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_TRUE(contains(blocked.err, "cannot make the folder")) << blocked.err;
}

TEST(IconToolGallery, ThePageListsEveryIconAndMarksTheDamaged) {
    test_support::ScratchDir dir;
    const DamagedFiles damaged = makeDamagedFiles(dir);
    const std::string icons = dir.pathOf("icons");
    ::mkdir(icons.c_str(), 0777);
    const std::string xterm = test_support::readFile(kToolIcons + "/xterm_32x32.xpm");
    dir.write("icons/xterm.xpm", xterm);
    dir.write("icons/cut.xpm", test_support::readFile(damaged.cutAfter300Bytes));
    // The space and the ampersand in the name need different treatment in the page's text and in
    // its links; both are checked at the end.
    dir.write("icons/a & b.xbm", "#define ab_width 8\n#define ab_height 1\n"
                                 "static char ab_bits[] = { 0x0f };\n");
    dir.write("icons/notes.txt", "no icon\n");
    const std::string gallery = dir.pathOf("gallery");
    const ToolRun run = runIconTool({icons, "--gallery", gallery});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string page = test_support::readFile(gallery + "/index.html");
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(gallery + "/xterm.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(gallery + "/cut.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(gallery + "/a & b.png"));
    EXPECT_FALSE(std::filesystem::exists(gallery + "/notes.png"));
    // The total includes notes.txt, which is listed although it gets no PNG.
    EXPECT_TRUE(contains(page, "4 of <span id=\"total\">4</span>") ||
                contains(page, "<span id=\"total\">4</span>"))
        << page;
    EXPECT_TRUE(contains(page, " 2 damaged")) << page; // cut.xpm and notes.txt
    // Each entry: its label, form, size, transparency and state.
    const size_t cut = page.find("<span class=\"name\">cut.xpm</span>");
    ASSERT_NE(cut, std::string::npos);
    // Searching backwards from the label finds the opening tag of the same entry, whose class
    // tells whether it is marked as damaged.
    const size_t cutEntry = page.rfind("<li", cut);
    const std::string damagedItem = "<li class=\"icon damaged\">";
    EXPECT_EQ(page.compare(cutEntry, damagedItem.size(), damagedItem), 0);
    EXPECT_NE(page.find("pixel rows missing: 6 of 32 read", cut), std::string::npos);
    // This search starts at the entry's opening tag, not at its label, so the picture may stand
    // before the label.
    EXPECT_NE(page.find("src=\"cut.png\"", cutEntry), std::string::npos);
    const size_t whole = page.find("<span class=\"name\">xterm.xpm</span>");
    ASSERT_NE(whole, std::string::npos);
    // The closing quote right after icon is what tells this tag from the damaged one, which goes
    // on with a second class.
    const std::string wholeItem = "<li class=\"icon\">";
    EXPECT_EQ(page.compare(page.rfind("<li", whole), wholeItem.size(), wholeItem), 0);
    EXPECT_NE(page.find("<dd class=\"size\">32\u00D732</dd>", whole), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"transparent\">yes</dd>", whole), std::string::npos);
    EXPECT_NE(page.find("<dd class=\"problem\">complete</dd>", whole), std::string::npos);
    // The label is escaped for HTML, while the link is percent-encoded: the space becomes %20 and
    // the ampersand %26.
    EXPECT_TRUE(contains(page, "<span class=\"name\">a &amp; b.xbm</span>")) << page;
    EXPECT_TRUE(contains(page, "src=\"a%20%26%20b.png\"")) << page;
}

TEST(IconToolPng, ProgressOnATerminalForTheFolderOutputs) {
    test_support::ScratchDir dir;
    const std::string icons = dir.pathOf("icons");
    ::mkdir(icons.c_str(), 0777);
    const std::string xterm = test_support::readFile(kToolIcons + "/xterm_32x32.xpm");
    // The names run from x0 to x29, so no two icons claim the same PNG.
    for (int i = 0; i < 30; ++i)
        dir.write("icons/x" + std::to_string(i) + ".xpm", xterm);
    for (const std::string& option : {std::string("--png-dir"), std::string("--gallery")}) {
        // Dropping the two dashes gives each option its own folder, png-dir and gallery.
        const std::string out = dir.pathOf(option.substr(2));
        // Here stderr is captured and is no terminal, so no progress may appear in it.
        const ToolRun piped = runIconTool({icons, option, out});
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "") << option;
        // script runs the tool on a pseudo-terminal and passes on what appears there. The tool's
        // stdout goes to /dev/null, so the text that remains is its stderr; the last /dev/null
        // takes the transcript file. This run writes into the folder that the run before has
        // already filled.
        const std::string shown =
            commandOutput("script -qec '" + std::string(ICON_TOOL) + " " + icons + " " + option +
                          " " + out + " >/dev/null' /dev/null");
        EXPECT_TRUE(contains(shown, "30 of 30 icons")) << option << ": " << shown;
    }
}
