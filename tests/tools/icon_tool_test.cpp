// hierarchy-icon run as a user runs it, on the bundled icons and on small files made here:
// the printed lines, the exit statuses, the written blocks and the PNG pictures.
#include "png_reader.hpp"
#include "tool_runner.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/process/version_record.hpp"
#include "hierarchy/version.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace hier = com::dax::mirl::hierarchy;

namespace {

const std::string examples = ICON_EXAMPLES_DIR;

std::string example(const std::string& name) {
    return examples + "/" + name;
}

std::vector<uint8_t> bytesOf(const com::dax::mirl::uno::Sequence<int8_t>& s) {
    const auto* begin = reinterpret_cast<const uint8_t*>(s.getConstArray());
    return std::vector<uint8_t>(begin, begin + s.getLength());
}

struct Blocks {
    std::vector<uint8_t> image, mask;
};

Blocks decodeHere(const std::string& file) {
    com::dax::mirl::uno::Reference<com::dax::mirl::awt::XBitmap> bitmap(
        new hier::VOVArurevIdorav(nullptr, rtl::OString(file.c_str())));
    return {bytesOf(bitmap->getDIB()), bytesOf(bitmap->getMaskDIB())};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr uint32_t lightSquare = 0xCCCCCC;
constexpr uint32_t darkSquare = 0x999999;

} // namespace

TEST(IconTool, PrintsOneLinePerIconForEveryForm) {
    const ToolRun run = runIconTool({"--no-display", example("arrow.xbm"), example("disk.xpm"),
                                     example("document.xpm2"), example("folder.xpm"),
                                     example("heart.xbm"), example("medal.pm"), example("medal_m.bm")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string e = examples + "/";
    EXPECT_EQ(run.out,
              e + "arrow.xbm: XBM 16x16, image 128 bytes, mask 0 bytes, no mask\n" + e +
                  "disk.xpm: XPM 48x48, image 6972 bytes, mask 448 bytes, mask from the pixmap\n" +
                  e +
                  "document.xpm2: XPM2 24x24, image 1788 bytes, mask 160 bytes, mask from the "
                  "pixmap\n" +
                  e +
                  "folder.xpm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the "
                  "pixmap\n" +
                  e + "heart.xbm: XBM 20x18, image 136 bytes, mask 0 bytes, no mask\n" + e +
                  "medal.pm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the _m.bm "
                  "file\n" +
                  e + "medal_m.bm: XBM 32x32, image 192 bytes, mask 0 bytes, no mask\n");
}

TEST(IconTool, ExitStatusAndMessagesNameTheFileAndTheReason) {
    ScratchDirectory dir;
    dir.write("notes.txt", "just some text\nwithout any icon header\n");
    dir.write("empty.xpm", "");
    dir.write("only_width.xbm", "#define only_width 8\n0x00\n");
    const std::string folder = example("folder.xpm");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string errPart; // empty: nothing on stderr
    } cases[] = {
        {"all recognised", {folder, example("arrow.xbm")}, 0, ""},
        {"missing file",
         {dir.path("missing.xpm")},
         1,
         dir.path("missing.xpm") + ": not recognised: No such file or directory"},
        {"text file", {dir.path("notes.txt")}, 1, "notes.txt: not recognised: no XPM, XPM2"},
        {"empty file", {dir.path("empty.xpm")}, 1, "empty.xpm: not recognised: the file is empty"},
        {"incomplete header", {dir.path("only_width.xbm")}, 1, "only_width.xbm: not recognised"},
        {"directory", {examples}, 1, "not recognised: is a directory"},
        {"one of several missing", {folder, dir.path("gone.xbm")}, 1, "gone.xbm: not recognised"},
        {"no icon", {}, 2, "no icon file given"},
        {"unknown option", {folder, "--colour"}, 2, "unknown option --colour"},
        {"image of two icons",
         {folder, folder, "--image", dir.path("i.bmp")},
         2,
         "exactly one icon file"},
        {"unwritable image",
         {folder, "--image", "/nonexistent-dir/i.bmp"},
         2,
         "cannot write /nonexistent-dir/i.bmp: No such file or directory"},
        {"unwritable mask",
         {folder, "--mask", "/nonexistent-dir/m.bmp"},
         2,
         "cannot write /nonexistent-dir/m.bmp"},
        {"unwritable preview",
         {folder, "--preview", "/nonexistent-dir/p.png"},
         2,
         "cannot write /nonexistent-dir/p.png"},
        {"unwritable sheet",
         {folder, "--sheet", "/nonexistent-dir/s.png"},
         2,
         "cannot write /nonexistent-dir/s.png"},
        {"unrecognised and unwritable",
         {dir.path("nope"), "--sheet", "/nonexistent-dir/s.png"},
         2,
         "cannot write"},
        {"preview of an unrecognised icon",
         {dir.path("nope"), "--preview", dir.path("p.png")},
         1,
         "no preview written"},
        {"display that cannot be opened",
         {folder, "--display", "unix:99999"},
         0,
         "cannot open display \"unix:99999\"; decoding without a display"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runIconTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
        if (c.errPart.empty()) {
            EXPECT_EQ(run.err, "") << c.what;
        } else {
            EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
        }
        if (c.status == 2 && contains(run.err, "Try")) {
            EXPECT_EQ(run.out, "") << c.what;
        }
    }
    const ToolRun missing = runIconTool({dir.path("missing.xpm")});
    EXPECT_EQ(missing.out, dir.path("missing.xpm") +
                               ": not recognised 0x0, image 0 bytes, mask 0 bytes, no mask\n");
}

TEST(IconTool, HelpAndVersion) {
    const ToolRun help = runIconTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part :
         {"Usage: hierarchy-icon ICON...", "--image OUT.bmp", "--mask OUT.bmp", "--preview OUT.png",
          "--sheet OUT.png", "--display NAME", "--no-display", "--version", "Exit status", "_m.bm"})
        EXPECT_TRUE(contains(help.out, part)) << part;

    char* record = GetVersionInfo();
    const std::string letter(1, record[45]);
    const std::string expected =
        std::string("hierarchy-icon " HIERARCHY_VERSION_STRING "\nbuild time:     ") + record + "\n" + "build date:     " + (record + 20) +
        "\n" + "version number: " + (record + 40) + "\n" + "version letter: " + letter + "\n" +
        "build number:   " + (record + 46) + "\n";
    ::operator delete(record);
    const ToolRun version = runIconTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, expected);
    EXPECT_EQ(version.err, "");
}

TEST(IconTool, WritesTheBlocksByteForByte) {
    ScratchDirectory dir;
    for (const char* name : {"folder.xpm", "document.xpm2", "medal.pm", "arrow.xbm"}) {
        const ToolRun run = runIconTool({"--no-display", example(name), "--image",
                                         dir.path("image.bmp"), "--mask=" + dir.path("mask.bmp")});
        EXPECT_EQ(run.status, 0) << name << run.err;
        const Blocks blocks = decodeHere(example(name));
        ASSERT_FALSE(blocks.image.empty()) << name;
        EXPECT_EQ(readFileBytes(dir.path("image.bmp")), blocks.image) << name;
        EXPECT_EQ(readFileBytes(dir.path("mask.bmp")), blocks.mask) << name;
        if (blocks.mask.empty())
            EXPECT_TRUE(contains(run.err, "has no mask block")) << name << run.err;
        else
            EXPECT_EQ(run.err, "") << name;
    }
}

TEST(IconTool, PreviewShowsTheIconOverTheCheckerboard) {
    ScratchDirectory dir;
    const struct {
        const char* icon;
        int width, height, scale;
        struct Probe {
            int x, y; // icon pixel; the probe reads the middle of its enlarged square
            uint32_t colour;
        } probes[4];
    } cases[] = {
        // Named (gold, white), hex and None colours; None shows the checkerboard.
        {"folder.xpm",
         128,
         128,
         4,
         {{0, 0, lightSquare}, {2, 5, 0x7A4E00}, {5, 6, 0xFFD700}, {5, 13, 0xFFFFFF}}},
        // The mask file makes the green corner transparent; the medal's middle is painted.
        {"medal.pm",
         128,
         128,
         4,
         {{0, 0, lightSquare}, {3, 0, darkSquare}, {16, 16, 0xFFD000}, {15, 2, 0xD06000}}},
        // A bitmap has no mask: set bits black, clear bits white, all opaque.
        {"arrow.xbm",
         128,
         128,
         8,
         {{0, 0, 0xFFFFFF}, {1, 6, 0x000000}, {14, 7, 0}, {15, 7, 0xFFFFFF}}},
        // The shorter side (18) decides the factor: 8, giving 160 x 144.
        {"heart.xbm", 160, 144, 8, {{0, 0, 0xFFFFFF}, {10, 9, 0}, {2, 5, 0}, {19, 17, 0xFFFFFF}}},
        {"disk.xpm",
         144,
         144,
         3,
         {{0, 0, lightSquare}, {20, 30, 0xFAFAF0}, {13, 5, 0xE8ECF4}, {3, 44, 0x101830}}},
    };
    for (const auto& c : cases) {
        const std::string png = dir.path(std::string(c.icon) + ".png");
        const ToolRun run = runIconTool({"--no-display", example(c.icon), "--preview", png});
        EXPECT_EQ(run.status, 0) << c.icon << run.err;
        const DecodedPng picture = readPngFile(png);
        ASSERT_EQ(picture.error, "") << c.icon;
        EXPECT_EQ(picture.width, c.width) << c.icon;
        EXPECT_EQ(picture.height, c.height) << c.icon;
        for (const auto& p : c.probes) {
            const int x = p.x * c.scale + c.scale / 2;
            const int y = p.y * c.scale + c.scale / 2;
            EXPECT_EQ(picture.at(x, y), p.colour) << c.icon << " at icon pixel " << p.x << ","
                                                  << p.y << std::hex << " got " << picture.at(x, y);
        }
    }
}

TEST(IconTool, MaskOfAnotherSizeLeavesUncoveredPixelsOpaque) {
    ScratchDirectory dir;
    // A red 4 x 4 pixmap whose mask file declares 2 x 2 with only the top left pixel set.
    dir.write("small.pm", "! XPM2\n4 4 1 1\nr c #FF0000\nrrrr\nrrrr\nrrrr\nrrrr\n");
    dir.write("small_m.bm",
              "#define small_m_width 2\n#define small_m_height 2\nstatic char small_m_bits[] "
              "= {\n0x01, 0x00 };\n");
    const ToolRun run = runIconTool({"--no-display", dir.path("small.pm"), "--preview",
                                     dir.path("small.png"), "--mask", dir.path("mask.bmp")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "XPM2 4x4, image 108 bytes, mask 72 bytes, mask from the "
                                  "_m.bm file"))
        << run.out;
    const DecodedPng picture = readPngFile(dir.path("small.png"));
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 128);
    EXPECT_EQ(picture.at(16, 16), 0xFF0000u);  // covered, opaque
    EXPECT_EQ(picture.at(32, 0), lightSquare); // covered, transparent
    EXPECT_EQ(picture.at(40, 32), darkSquare); // covered, transparent
    EXPECT_EQ(picture.at(80, 16), 0xFF0000u);  // right of the mask
    EXPECT_EQ(picture.at(16, 80), 0xFF0000u);  // below the mask
    EXPECT_EQ(picture.at(127, 127), 0xFF0000u);
}

TEST(IconTool, SheetHoldsEveryIconInAGrid) {
    ScratchDirectory dir;
    const std::string sheetPath = dir.path("sheet.png");
    const ToolRun run = runIconTool({"--no-display", "--sheet", sheetPath, example("arrow.xbm"),
                                     example("disk.xpm"), example("document.xpm2"),
                                     example("folder.xpm"), example("heart.xbm"), example("medal.pm"),
                                     example("medal_m.bm"), dir.path("missing.xpm")});
    EXPECT_EQ(run.status, 1) << run.err;
    const DecodedPng sheet = readPngFile(sheetPath);
    ASSERT_EQ(sheet.error, "");
    // 8 icons: 3 columns, 3 rows; cells as large as the largest preview (heart 160 wide,
    // disk and heart 144 high), 16 pixels apart.
    const int cellWidth = 160, cellHeight = 144, gap = 16;
    EXPECT_EQ(sheet.width, gap + 3 * (cellWidth + gap));
    EXPECT_EQ(sheet.height, gap + 3 * (cellHeight + gap));
    EXPECT_EQ(sheet.at(0, 0), 0x40444Cu);
    auto cellOrigin = [&](int index, int pictureWidth, int pictureHeight) {
        return std::pair<int, int>{
            gap + (index % 3) * (cellWidth + gap) + (cellWidth - pictureWidth) / 2,
            gap + (index / 3) * (cellHeight + gap) + (cellHeight - pictureHeight) / 2};
    };
    // arrow (first cell, 128 x 128 centred): a set bit at icon pixel (1, 6), scale 8.
    auto [ax, ay] = cellOrigin(0, 128, 128);
    EXPECT_EQ(sheet.at(ax + 12, ay + 52), 0x000000u);
    EXPECT_EQ(sheet.at(ax + 4, ay + 4), 0xFFFFFFu);
    EXPECT_EQ(sheet.at(ax - 1, ay + 4), 0x40444Cu); // margin of the cell
    // folder (fourth cell: second row, first column): its outline at icon pixel (2, 5).
    auto [fx, fy] = cellOrigin(3, 128, 128);
    EXPECT_EQ(sheet.at(fx + 10, fy + 22), 0x7A4E00u);
    // the missing file (eighth cell): a red cross through the middle.
    auto [mx, my] = cellOrigin(7, 128, 128);
    EXPECT_EQ(sheet.at(mx + 64, my + 64), 0xD02020u);
    // the ninth cell stays empty.
    auto [ex, ey] = cellOrigin(8, 128, 128);
    EXPECT_EQ(sheet.at(ex + 64, ey + 64), 0x40444Cu);
}
