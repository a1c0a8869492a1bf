// hierarchy-icon run as a user runs it, on the bundled icons and on small files made here:
// the printed lines, the exit statuses, the written blocks and the PNG pictures.
#include "png_reader.hpp"
#include "tool_runner.hpp"

#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/process/version_record.hpp"
#include "hierarchy/version.hpp"

#include "support/bounded_run.hpp"
#include "support/byte_sequences.hpp"
#include "support/measurement_conditions.hpp"
#include "support/unprivileged_run.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace hier = com::dax::mirl::hierarchy;

using test_support::bytesOf;

namespace {

// The build has to define ICON_EXAMPLES_DIR. The tool prints each path the way it was given, so
// this string also turns up in expected output, and several tests build their expected lines from
// it.
const std::string kExamples = ICON_EXAMPLES_DIR;

std::string example(const std::string& name) {
    return kExamples + "/" + name;
}

// The two blocks a bitmap hands out, as plain bytes. An empty `mask` means that the bitmap has no
// mask block, which WritesTheBlocksByteForByte uses to decide whether a mask file may exist.
struct Blocks {
    std::vector<uint8_t> image, mask;
};

// Decodes an icon inside the test process, through the library itself, to get the bytes that the
// tool's written blocks are compared with. The reference keeps the bitmap alive until both blocks
// have been copied out.
Blocks decodeHere(const std::string& file) {
    com::dax::mirl::uno::Reference<com::dax::mirl::awt::XBitmap> bitmap(
        new hier::VOVArurevIdorav(nullptr, rtl::OString(file.c_str())));
    return {bytesOf(bitmap->getDIB()), bytesOf(bitmap->getMaskDIB())};
}

// Each line of `lines` read by Python's json module and written back with sorted keys and
// ASCII escapes; a line that is not JSON (or not UTF-8) makes the result say so.
std::string throughPythonJson(const test_support::ScratchDir& dir, const std::string& lines) {
    // Input and script both go into the caller's scratch folder under fixed names, so a second
    // call on the same folder replaces them. Their paths enter the shell command unquoted and so
    // must be free of spaces and shell characters.
    const std::string input = dir.write("lines.json", lines);
    const std::string script = dir.write("reread.py", R"(import json, sys
with open(sys.argv[1], encoding="utf-8") as lines:
    for line in lines:
        print(json.dumps(json.loads(line), sort_keys=True))
)");
    // Standard error is folded into the result, so a Python traceback appears in the compared text
    // and fails the caller's comparison with the reason visible.
    return commandOutput(std::string(PYTHON3) + " " + script + " " + input + " 2>&1");
}

// True when `text` names `option` as a whole word: not as the start of a longer option.
bool mentionsOption(const std::string& text, const std::string& option) {
    // A rejected hit moves the search on by one character instead of ending it: an option that
    // first occurs inside a longer one is still found where it stands alone further on. `option`
    // must not be empty, since its last character is read below.
    for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const size_t end = at + option.size();
        // A dash before the hit also disqualifies it. Looking for "-r" in "--recursive" hits at
        // index 1, where the character before is a dash, so the long option does not count as a
        // mention of the short one. The cast matters because isalnum is undefined for negative
        // values.
        const bool startsWord =
            at == 0 ||
            (!std::isalnum(static_cast<unsigned char>(text[at - 1])) && text[at - 1] != '-');
        // An option written with a final '=' may be followed by anything, since its value comes
        // next. Otherwise a following '=' is refused, so "--display=NAME" counts for "--display="
        // but not for "--display". The end of the text is tested before text[end] is read.
        const bool endsWord = option.back() == '=' || end == text.size() ||
                              (!std::isalnum(static_cast<unsigned char>(text[end])) &&
                               text[end] != '-' && text[end] != '=');
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The two greys that show through transparent pixels, as 0xRRGGBB. The points probed below fit
// squares of 8 output pixels, light where x/8 + y/8 is even: (14, 2) gives 1 + 0 and is dark, (32,
// 0) gives 4 + 0 and is light.
constexpr uint32_t kLightSquare = 0xCCCCCC;
constexpr uint32_t kDarkSquare = 0x999999;

} // namespace

TEST(IconTool, PrintsOneLinePerIconForEveryForm) {
    const ToolRun run = runIconTool(
        {"--no-display", example("arrow.xbm"), example("disk.xpm"), example("document.xpm2"),
         example("folder.xpm"), example("heart.xbm"), example("medal.pm"), example("medal_m.bm")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The byte counts below can be worked out from rows padded to 4 bytes. A colour image is 60
    // bytes plus its rows: 48x48 has rows of 144 bytes, so 60 + 48 * 144 = 6972. A one-bit block
    // is 64 bytes plus its rows: 48 pixels need 6 bytes, padded to 8, so 64 + 48 * 8 = 448, and a
    // 20x18 bitmap gives 64 + 18 * 4 = 136.
    const std::string e = kExamples + "/";
    EXPECT_EQ(
        run.out,
        e + "arrow.xbm: XBM 16x16, image 128 bytes, mask 0 bytes, no mask, transparent: no\n" + e +
            "disk.xpm: XPM 48x48, image 6972 bytes, mask 448 bytes, mask from the pixmap, "
            "transparent: yes\n" +
            e +
            "document.xpm2: XPM2 24x24, image 1788 bytes, mask 160 bytes, mask from the "
            "pixmap, transparent: yes\n" +
            e +
            "folder.xpm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the "
            "pixmap, transparent: yes\n" +
            e +
            "heart.xbm: XBM 20x18, image 136 bytes, mask 0 bytes, no mask, transparent: "
            "no\n" +
            e +
            "medal.pm: XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the _m.bm "
            "file, transparent: yes\n" +
            e +
            "medal_m.bm: XBM 32x32, image 192 bytes, mask 0 bytes, no mask, transparent: "
            "no\n");
}

// Pins the meaning of the three statuses: 0 when the icons were recognised, 1 when an input could
// not be used, 2 for a bad command line, an output that cannot be written or a display that cannot
// be opened. When an unrecognised icon and an unwritable output meet in one run, 2 wins.
TEST(IconTool, ExitStatusAndMessagesNameTheFileAndTheReason) {
    test_support::ScratchDir dir;
    dir.write("notes.txt", "just some text\nwithout any icon header\n");
    dir.write("empty.xpm", "");
    // Has a width but no height, so it looks like the start of a bitmap and still has to be
    // refused.
    dir.write("only_width.xbm", "#define only_width 8\n0x00\n");
    const std::string folder = example("folder.xpm");
    // `errPart` is matched as a part of the message, so a case can pin just the words that matter.
    // The empty string is special: it demands an empty standard error, not just any text.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string errPart; // empty: nothing on stderr
    } cases[] = {
        {"all recognised", {folder, example("arrow.xbm")}, 0, ""},
        {"missing file",
         {dir.pathOf("missing.xpm")},
         1,
         dir.pathOf("missing.xpm") + ": not recognised: cannot open: No such file or directory"},
        {"text file", {dir.pathOf("notes.txt")}, 1, "notes.txt: not recognised: not an X icon\n"},
        {"empty file", {dir.pathOf("empty.xpm")}, 1, "empty.xpm: not recognised: empty file"},
        {"incomplete header", {dir.pathOf("only_width.xbm")}, 1, "only_width.xbm: not recognised"},
        {"folder of icons", {kExamples}, 0, ""},
        {"one of several missing", {folder, dir.pathOf("gone.xbm")}, 1, "gone.xbm: not recognised"},
        {"no icon", {}, 2, "no icon file given"},
        {"unknown option", {folder, "--colour"}, 2, "unknown option --colour"},
        {"image of a folder of icons",
         {kExamples, "--image", dir.pathOf("i.bmp")},
         2,
         "exactly one icon file"},
        {"image of two icons",
         {folder, folder, "--image", dir.pathOf("i.bmp")},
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
         {dir.pathOf("nope"), "--sheet", "/nonexistent-dir/s.png"},
         2,
         "cannot write"},
        {"preview of an unrecognised icon",
         {dir.pathOf("nope"), "--preview", dir.pathOf("p.png")},
         1,
         "no preview written"},
        {"display that cannot be opened",
         {folder, "--display=unix:99999"},
         2,
         "cannot open display \"unix:99999\": no X server at that name"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runIconTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
        if (c.errPart.empty()) {
            EXPECT_EQ(run.err, "") << c.what;
        } else {
            EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
        }
        // Status 2 covers two situations. A command line error carries the "Try" hint and has to
        // leave standard output empty. An output that cannot be written also ends with 2 but has
        // no such promise here, so the hint is what selects the stricter check.
        if (c.status == 2 && contains(run.err, "Try")) {
            EXPECT_EQ(run.out, "") << c.what;
        }
    }
    // A file that cannot be opened still gets its line in the listing, in the same layout as an
    // icon's with zero sizes and the problem at the end. A reader of standard output can therefore
    // match lines to arguments without looking at standard error.
    const ToolRun missing = runIconTool({dir.pathOf("missing.xpm")});
    EXPECT_EQ(missing.out, dir.pathOf("missing.xpm") +
                               ": not recognised 0x0, image 0 bytes, mask 0 bytes, no mask, "
                               "transparent: no, problem: cannot open: No such file or "
                               "directory\n");
}

TEST(IconTool, HelpAndVersion) {
    const ToolRun help = runIconTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part :
         {"Usage: hierarchy-icon [OPTION]... [--] ICON...", "--image OUT.bmp", "--mask OUT.bmp",
          "--preview OUT.png", "--sheet OUT.png", "--cell PIXELS", "--columns N", "--json",
          "-q, --quiet", "--display=NAME", "--no-display", "-V, --version", "Exit status", "_m.bm"})
        EXPECT_TRUE(contains(help.out, part)) << part;
    // Compared with the output of the long form, not with the list of parts again, so the two
    // spellings cannot drift apart.
    EXPECT_EQ(runIconTool({"-h"}).out, help.out);

    // Each field of the record the tool runs with, under a label that says what it is.
    char* record = GetVersionInfo();
    // The letter is a single character directly followed by the build number at offset 46, so
    // there is no terminator after it and it needs a string of length one. The other fields are
    // read as C strings from their offsets and each must end in a NUL, or it would run on into the
    // next field.
    const std::string letter(1, record[45]);
    // Rebuilds one line's label and value columns. "  build time:" has 13 characters and is padded
    // to 18; an 8-character time brings it to 26, and the explanation starts at column 32.
    const auto field = [](const std::string& label, const std::string& value) {
        std::string line = "  " + label + ":";
        // resize() also cuts. The longest labels, such as "version number", take 17 characters
        // with indent and colon, so they still fit in 18; a label of more than 15 characters would
        // lose its end here.
        line.resize(18, ' ');
        line += value;
        // Keeps at least two spaces after the value even when it is long. A value of 11 characters
        // ends at 29 and is padded to 32, while one of 13 ends at 31 and pushes the explanation to
        // 33.
        line.resize(std::max<size_t>(line.size() + 2, 32), ' ');
        return line;
    };
    // The fields are copied into these strings while the record is still alive. It belongs to the
    // caller and is released right after the array is built, so nothing below may point into it.
    const std::string expected[] = {
        "hierarchy-icon " HIERARCHY_VERSION_STRING
        ", built with libhierarchy release " HIERARCHY_VERSION_STRING "\n",
        "version record of the libhierarchy in use (GetVersionInfo), set when it was built:\n",
        field("build time", record) + "when the library was compiled (hh:mm:ss)\n",
        field("build date", record + 20) + "the day it was compiled (Mmm dd yyyy)\n",
        field("version number", record + 40) +
            "the builder's identifier of the library, not its release number\n",
        field("version letter", letter) + "a letter the builder adds to that identifier\n",
        field("build number", record + 46) + "the builder's number for this build\n",
    };
    ::operator delete(record);
    // The lines carry their own newlines and are joined with nothing between them. The comparison
    // is exact, so an extra line in the tool's output fails it as much as a missing one.
    std::string all;
    for (const std::string& line : expected)
        all += line;
    for (const char* option : {"--version", "-V"}) {
        const ToolRun version = runIconTool({option});
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.out, all) << option;
        EXPECT_EQ(version.err, "") << option;
    }
}

// Runs the tool with both block outputs and compares the files with what decodeHere gets from the
// same icon in this process. The list holds three icons with a mask and one without, because a
// missing block has its own rules for the file and the status.
TEST(IconTool, WritesTheBlocksByteForByte) {
    test_support::ScratchDir dir;
    for (const char* name : {"folder.xpm", "document.xpm2", "medal.pm", "arrow.xbm"}) {
        // The same file names serve each round. Without this the mask written for medal.pm would
        // still be there when arrow.xbm runs, and the check that no mask file appears would fail
        // for the wrong reason.
        std::remove(dir.pathOf("mask.bmp").c_str());
        const ToolRun run =
            runIconTool({"--no-display", example(name), "--image", dir.pathOf("image.bmp"),
                         "--mask=" + dir.pathOf("mask.bmp")});
        const Blocks blocks = decodeHere(example(name));
        // Stops here when the library itself delivers nothing. An empty reference block would
        // otherwise be compared with the tool's file and say little about the tool.
        ASSERT_FALSE(blocks.image.empty()) << name;
        EXPECT_EQ(test_support::readFileBytes(dir.pathOf("image.bmp")), blocks.image) << name;
        // An empty block writes no file at all, and the status says that it is missing.
        EXPECT_EQ(access(dir.pathOf("mask.bmp").c_str(), F_OK) == 0, !blocks.mask.empty()) << name;
        // For the icon without a mask the image has already been checked above: the missing mask
        // does not hold back the image, it only turns the status to 1 and is reported.
        if (blocks.mask.empty()) {
            EXPECT_EQ(run.status, 1) << name;
            EXPECT_TRUE(contains(run.err, "has no mask block; nothing written to"))
                << name << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << name << run.err;
            EXPECT_EQ(test_support::readFileBytes(dir.pathOf("mask.bmp")), blocks.mask) << name;
            EXPECT_EQ(run.err, "") << name;
        }
    }
    // An ICON that is not an icon leaves an existing file as it was and makes no new one.
    const std::string kept = dir.write("kept.bmp", "old bytes");
    // This run asks for both outputs, one onto a file that exists and one onto a name that does
    // not, so a tool that opened its outputs for writing before it had decoded the icon would be
    // caught by either check.
    dir.write("notes.txt", "no icon here\n");
    const ToolRun notAnIcon = runIconTool(
        {dir.pathOf("notes.txt"), "--image", kept, "--mask", dir.pathOf("new-mask.bmp")});
    EXPECT_EQ(notAnIcon.status, 1);
    EXPECT_EQ(test_support::readFile(kept), "old bytes");
    EXPECT_NE(access(dir.pathOf("new-mask.bmp").c_str(), F_OK), 0);
    EXPECT_TRUE(contains(notAnIcon.err, "it is not an icon; nothing written to " + kept))
        << notAnIcon.err;
}

// Checks the picture's size and single pixels. The sizes agree with the smallest whole factor that
// brings the shorter side to at least 128: 32 * 4 = 128, 16 * 8 = 128, 48 * 3 = 144, and for a
// side of 18, 7 gives 126 and falls short while 8 gives 144.
TEST(IconTool, PreviewShowsTheIconOverTheCheckerboard) {
    test_support::ScratchDir dir;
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
         {{0, 0, kLightSquare}, {2, 5, 0x7A4E00}, {5, 6, 0xFFD700}, {5, 13, 0xFFFFFF}}},
        // The mask file makes the green corner transparent; the medal's middle is painted.
        {"medal.pm",
         128,
         128,
         4,
         {{0, 0, kLightSquare}, {3, 0, kDarkSquare}, {16, 16, 0xFFD000}, {15, 2, 0xD06000}}},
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
         {{0, 0, kLightSquare}, {20, 30, 0xFAFAF0}, {13, 5, 0xE8ECF4}, {3, 44, 0x101830}}},
    };
    for (const auto& c : cases) {
        const std::string png = dir.pathOf(std::string(c.icon) + ".png");
        const ToolRun run = runIconTool({"--no-display", example(c.icon), "--preview", png});
        EXPECT_EQ(run.status, 0) << c.icon << run.err;
        const DecodedPng picture = readPngFile(png);
        // A picture that cannot be decoded ends the test, since the size and pixel checks below
        // would then have nothing to look at.
        ASSERT_EQ(picture.error, "") << c.icon;
        EXPECT_EQ(picture.width, c.width) << c.icon;
        EXPECT_EQ(picture.height, c.height) << c.icon;
        for (const auto& p : c.probes) {
            // Aims at the middle of the enlarged pixel, so that the probe does not sit on an edge
            // between two of them. Icon pixel 2 at factor 4 covers 8 to 11 and is read at 2 * 4 +
            // 2 = 10; pixel 13 at factor 3 covers 39 to 41 and is read at 40.
            const int x = p.x * c.scale + c.scale / 2;
            const int y = p.y * c.scale + c.scale / 2;
            EXPECT_EQ(picture.at(x, y), p.colour) << c.icon << " at icon pixel " << p.x << ","
                                                  << p.y << std::hex << " got " << picture.at(x, y);
        }
    }
}

// The mask file may be smaller than its pixmap. Pixels beyond its edge count as painted, so a
// short mask must not cut away the rest of the icon.
TEST(IconTool, MaskOfAnotherSizeLeavesUncoveredPixelsOpaque) {
    test_support::ScratchDir dir;
    // A red 4 x 4 pixmap whose mask file declares 2 x 2 with only the top left pixel set.
    dir.write("small.pm", "! XPM2\n4 4 1 1\nr c #FF0000\nrrrr\nrrrr\nrrrr\nrrrr\n");
    // In an XBM the lowest bit is the leftmost pixel and each row starts a new byte. 0x01
    // therefore sets pixel (0, 0) and leaves (1, 0) clear, and 0x00 leaves the whole second row
    // clear.
    dir.write("small_m.bm",
              "#define small_m_width 2\n#define small_m_height 2\nstatic char small_m_bits[] "
              "= {\n0x01, 0x00 };\n");
    const ToolRun run = runIconTool({"--no-display", dir.pathOf("small.pm"), "--preview",
                                     dir.pathOf("small.png"), "--mask", dir.pathOf("mask.bmp")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The mask block keeps the mask file's own size: 2 rows of 4 bytes and 64 more make 72, where
    // a 4 x 4 mask would need 80. The image is 60 + 4 * 12 = 108. The form is XPM2 although the
    // name ends in .pm, so it comes from the content.
    EXPECT_TRUE(contains(run.out, "XPM2 4x4, image 108 bytes, mask 72 bytes, mask from the "
                                  "_m.bm file, transparent: yes"))
        << run.out;
    const DecodedPng picture = readPngFile(dir.pathOf("small.png"));
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 128);
    // Each icon pixel is 128 / 4 = 32 wide in the preview. Dividing a probe's coordinates by 32
    // gives its icon pixel: (40, 32) lies in (1, 1), which the mask covers, and (80, 16) in (2,
    // 0), which it does not.
    EXPECT_EQ(picture.at(16, 16), 0xFF0000u);   // covered, opaque
    EXPECT_EQ(picture.at(32, 0), kLightSquare); // covered, transparent
    EXPECT_EQ(picture.at(40, 32), kDarkSquare); // covered, transparent
    EXPECT_EQ(picture.at(80, 16), 0xFF0000u);   // right of the mask
    EXPECT_EQ(picture.at(16, 80), 0xFF0000u);   // below the mask
    EXPECT_EQ(picture.at(127, 127), 0xFF0000u);
}

// The answer is about the pixels inside the icon and not about what the file could express. A None
// colour that no pixel uses leaves the answer at "no", while a key with no colour line or a
// missing pixel row makes it "yes" although None does not occur.
TEST(IconTool, SaysWhetherTheMaskMakesAPixelTransparent) {
    test_support::ScratchDir dir;
    // 0x03 sets the two lowest bits, which are both pixels of a row two wide, so this mask covers
    // a 2 x 2 icon completely.
    const std::string opaqueMask = "#define m_width 2\n#define m_height 2\nstatic char m_bits[] "
                                   "= {\n0x03, 0x03 };\n";
    const struct {
        const char* what;
        std::string file, text;
        std::string maskText; // the "_m.bm" beside a ".pm"; empty: none
        std::string report;   // the text line after "FILE: "
    } cases[] = {
        {"pixmap without None", "plain.xpm", "! XPM2\n2 1 2 1\na c #FF0000\nb c #00FF00\nab\n", "",
         "XPM2 2x1, image 68 bytes, mask 68 bytes, mask from the pixmap, transparent: no"},
        {"None defined, never used", "unused.xpm", "! XPM2\n2 1 2 1\na c #FF0000\nb c None\naa\n",
         "", "XPM2 2x1, image 68 bytes, mask 68 bytes, mask from the pixmap, transparent: no"},
        {"a None pixel", "none.xpm", "! XPM2\n2 1 2 1\na c #FF0000\nb c None\nab\n", "",
         "XPM2 2x1, image 68 bytes, mask 68 bytes, mask from the pixmap, transparent: yes"},
        {"a key without a colour line", "unknown.xpm", "! XPM2\n2 1 1 1\na c #FF0000\naz\n", "",
         "XPM2 2x1, image 68 bytes, mask 68 bytes, mask from the pixmap, transparent: yes"},
        {"a missing pixel line", "short.xpm", "! XPM2\n2 2 1 1\na c #FF0000\naa\n", "",
         "XPM2 2x2, image 76 bytes, mask 72 bytes, mask from the pixmap, transparent: yes, "
         "problem: pixel rows missing: 1 of 2 read"},
        {"mask file that covers all", "covered.pm", "! XPM2\n2 2 1 1\na c #FF0000\naa\naa\n",
         opaqueMask,
         "XPM2 2x2, image 76 bytes, mask 72 bytes, mask from the _m.bm file, transparent: no"},
        {"mask file with a clear bit", "holed.pm", "! XPM2\n2 2 1 1\na c #FF0000\naa\naa\n",
         "#define m_width 2\n#define m_height 2\nstatic char m_bits[] = {\n0x03, 0x01 };\n",
         "XPM2 2x2, image 76 bytes, mask 72 bytes, mask from the _m.bm file, transparent: yes"},
        // The None pixel of the pixmap is replaced by the mask file, which covers it.
        {"mask file over a None pixel", "replaced.pm",
         "! XPM2\n2 2 2 1\na c #FF0000\nb c None\nab\naa\n", opaqueMask,
         "XPM2 2x2, image 76 bytes, mask 72 bytes, mask from the _m.bm file, transparent: no"},
        // A larger mask file whose clear bits all lie outside the 2 x 2 icon.
        {"clear bits outside the icon", "outside.pm", "! XPM2\n2 2 1 1\na c #FF0000\naa\naa\n",
         "#define m_width 8\n#define m_height 3\nstatic char m_bits[] = {\n0x03, 0x03, 0x00 };\n",
         "XPM2 2x2, image 76 bytes, mask 76 bytes, mask from the _m.bm file, transparent: no"},
        {"bitmap", "bits.xbm",
         "#define b_width 8\n#define b_height 1\nstatic char b_bits[] = "
         "{ 0x0f };\n",
         "", "XBM 8x1, image 68 bytes, mask 0 bytes, no mask, transparent: no"},
        {"not an icon", "notes.txt", "no icon here\n", "",
         "not recognised 0x0, image 0 bytes, mask 0 bytes, no mask, transparent: no, problem: "
         "not an X icon"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(c.file, c.text);
        // Cutting the last three characters removes ".pm", so "covered.pm" gets "covered_m.bm"
        // beside it. A case with a mask text must therefore use a name ending in .pm. The names
        // differ from case to case, so a mask file left by one cannot take effect in another.
        if (!c.maskText.empty())
            dir.write(c.file.substr(0, c.file.size() - 3) + "_m.bm", c.maskText);
        const ToolRun text = runIconTool({path});
        EXPECT_EQ(text.out, path + ": " + c.report + "\n") << c.what;
        const ToolRun json = runIconTool({"--json", path});
        // The JSON value is derived from the expected text line, so the two forms are held to the
        // same answer. The shortcut knows yes and no; a report of "unknown" would be taken for
        // false, so such a case does not belong in this table.
        const bool transparent = contains(c.report, "transparent: yes");
        EXPECT_TRUE(
            contains(json.out, std::string("\"transparent\":") + (transparent ? "true" : "false")))
            << c.what << ": " << json.out;
    }
}

// Opening a FIFO for reading waits until somebody opens it for writing, and here nobody does. The
// tool therefore has to look at the kind of file before it reads, in the plain listing as well as
// with JSON and with a sheet.
TEST(IconTool, NeverReadsWhatIsNotARegularFile) {
    test_support::ScratchDir dir;
    const std::string fifo = dir.pathOf("fifo.xpm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.pathOf("socket.xpm");
    // A socket node in the file system, as a bound local socket leaves one.
    ASSERT_EQ(mknod(socketPath.c_str(), S_IFSOCK | 0600, 0), 0);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"FIFO without a writer", fifo},
        {"character device", "/dev/null"},
        {"socket", socketPath},
    };
    for (const auto& c : cases) {
        // The empty string stands for the plain listing and adds no argument. --sheet is treated
        // apart below because it needs a file name after it.
        for (const char* mode : {"", "--json", "--sheet"}) {
            ToolInvocation invocation;
            invocation.arguments = {c.path};
            if (std::string(mode) == "--sheet")
                invocation.arguments.insert(invocation.arguments.end(),
                                            {"--sheet", dir.pathOf("sheet.png")});
            else if (*mode)
                invocation.arguments.push_back(mode);
            // Turns a tool that hangs into a failed check on `timedOut`, where the test run would
            // otherwise stand still.
            invocation.timeLimitSeconds = 20;
            const ToolRun run = runIconTool(invocation);
            EXPECT_FALSE(run.timedOut) << c.what << " " << mode;
            EXPECT_EQ(run.status, 1) << c.what << " " << mode;
            EXPECT_TRUE(contains(run.err, c.path + ": not recognised: not a regular file"))
                << c.what << " " << mode << ": " << run.err;
        }
    }
}

// A pixmap of 40 bytes whose header claims 1 x 400 000 000 pixels.
const std::string kHugeClaim = "\"1 400000000 1 1\",\n\"a c #F00\",\n\"a\",\n\"a\"\n";

// The file claims a height its bytes do not back up. The runs below check that the tool reports
// the claimed sizes and the missing rows, while its peak memory stays far below those sizes,
// whatever output is asked for.
TEST(IconTool, MemoryFollowsTheFileNotTheHeader) {
    // Holds the text to the size that the comments and the memory bound speak of, so that an edit
    // to the string cannot quietly change what is measured.
    ASSERT_EQ(kHugeClaim.size(), 40u);
    test_support::ScratchDir dir;
    const std::string file = dir.write("huge.xpm", kHugeClaim);
    // The file paints two rows of the height it claims: damaged, and said so each time.
    const std::string rowsMissing = "huge.xpm: damaged: pixel rows missing: 2 of 400000000 read";
    // The blocks go to /dev/null, so their 1.6 GB each pass through the tool without filling the
    // disk. The preview is refused because the icon is too large to draw, whereas the sheet is
    // still made and carries a mark in the icon's place.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string errPart;
    } cases[] = {
        {"listing", {file}, 1, rowsMissing},
        {"json", {file, "--json"}, 1, rowsMissing},
        {"blocks", {file, "--image", "/dev/null", "--mask=/dev/null"}, 1, rowsMissing},
        {"preview", {file, "--preview", dir.pathOf("p.png")}, 1, "too large to draw (1x400000000"},
        {"sheet", {file, "--sheet", dir.pathOf("s.png")}, 1, "marked in the sheet"},
        {"png", {file, "--png", dir.pathOf("i.png")}, 1, "nothing written to"},
    };
    // 64 MB above the file's 40 bytes; a copy of either block alone would be 1.6 GB.
    const long boundKb = 64 * 1024;
    for (const auto& c : cases) {
        const ToolRun run = runIconTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
        // Sanitizers and memory checkers use memory of their own, which would be counted in the
        // peak. The status and message checks above still run under them.
        if (!test_support::sanitizedBuild() && !test_support::underMemoryChecker()) {
            EXPECT_LT(run.peakRssKb, boundKb) << c.what;
        }
    }
    // The sizes are those the header implies: a row of one pixel takes 3 bytes, padded to 4, so
    // the image is 400 000 000 * 4 + 60 bytes and the mask 400 000 000 * 4 + 64.
    const ToolRun listing = runIconTool({file});
    // Pixels past the drawing limit are not read, so whether one is transparent is not known.
    EXPECT_EQ(listing.out, file + ": XPM 1x400000000, image 1600000060 bytes, mask 1600000064 "
                                  "bytes, mask from the pixmap, transparent: unknown, problem: "
                                  "pixel rows missing: 2 of 400000000 read\n");
    // A mask file as large costs no copy either.
    const std::string hugeWithMask = dir.write("huge.pm", kHugeClaim);
    // This mask declares as many rows as the pixmap and supplies one byte, so the mask file path
    // is put to the same test as the pixmap path above.
    dir.write("huge_m.bm", "#define m_width 1\n#define m_height 400000000\nstatic char m_bits[] "
                           "= { 0x01 };\n");
    const ToolRun opaqueListing = runIconTool({hugeWithMask});
    EXPECT_EQ(opaqueListing.out, hugeWithMask + ": XPM 1x400000000, image 1600000060 bytes, mask "
                                                "1600000064 bytes, mask from the _m.bm file, "
                                                "transparent: unknown, problem: pixel rows "
                                                "missing: 2 of 400000000 read\n");
    if (!test_support::sanitizedBuild() && !test_support::underMemoryChecker()) {
        EXPECT_LT(opaqueListing.peakRssKb, boundKb);
    }
    // The too-large icon's cell is marked: an orange frame.
    const DecodedPng sheet = readPngFile(dir.pathOf("s.png"));
    ASSERT_EQ(sheet.error, "");
    // Reads the sheet that the "sheet" case in the loop left behind. The first cell starts 12
    // pixels in from both edges; the probe lies 3 pixels inside its left side and halfway down its
    // 64 pixels, the same spot where the sheet test expects the grey frame of a file that is not
    // an icon.
    EXPECT_EQ(sheet.at(12 + 3, 12 + 32), 0xE09020u);
}

namespace {

// One run of the tool with standard input or output: its exit status, its standard
// output (exact, or only its beginning when outIsPrefix) and a part of its standard error
// (empty: nothing may be there).
struct StandardStreamsCase {
    const char* what;
    std::vector<std::string> arguments;
    // An empty text stands for a standard input that ends at once, as the "empty stdin" case
    // needs. Cases that name their icon by path leave it empty too.
    std::string input;
    int status;
    std::string out;
    bool outIsPrefix;
    std::string errPart;
};

// Built by a function since the expected bytes come from reading and decoding the example icons.
// The rule behind the table: when data goes to standard output, the report lines move to standard
// error, so that nothing is mixed into the data.
std::vector<StandardStreamsCase> standardStreamsCases() {
    const std::string folderText = test_support::readFile(example("folder.xpm"));
    const std::string medalText = test_support::readFile(example("medal.pm"));
    const std::string folderReport =
        "XPM 32x32, image 3132 bytes, mask 192 bytes, mask from the pixmap, transparent: yes\n";
    const Blocks folder = decodeHere(example("folder.xpm"));
    // Blocks contain zero bytes. Building the strings from iterators keeps the full length, so the
    // later comparison covers the entire block and does not end at the first zero.
    const std::string folderImage(folder.image.begin(), folder.image.end());
    const std::string folderMask(folder.mask.begin(), folder.mask.end());
    // The start of the PNG signature, which is enough to show that a picture arrived. The escape
    // ends at 'P' because that is not a hexadecimal digit. Cases using it set `outIsPrefix`, since
    // the rest of the picture is checked by the tests that decode one.
    const std::string png = "\x89PNG\r\n";
    return {
        {"icon from stdin", {"-"}, folderText, 0, "-: " + folderReport, false, ""},
        {"stdin has no mask file", {"-"}, medalText, 0, "-: XPM 32x32", true, ""},
        {"image to stdout",
         {example("folder.xpm"), "--image", "-"},
         "",
         0,
         folderImage,
         false,
         "folder.xpm: " + folderReport},
        {"mask to stdout",
         {"--mask=-", "-"},
         folderText,
         0,
         folderMask,
         false,
         "-: " + folderReport},
        {"preview to stdout",
         {example("folder.xpm"), "--preview", "-"},
         "",
         0,
         png,
         true,
         folderReport},
        {"sheet to stdout",
         {example("folder.xpm"), example("arrow.xbm"), "--sheet", "-"},
         "",
         0,
         png,
         true,
         "arrow.xbm: XBM"},
        {"json to stderr",
         {"-", "--json", "--image", "-"},
         folderText,
         0,
         folderImage,
         false,
         "{\"file\":\"-\",\"form\":\"XPM\""},
        {"quiet", {"-q", example("folder.xpm"), example("arrow.xbm")}, "", 0, "", false, ""},
        {"quiet without a mask",
         {"-q", example("arrow.xbm"), "--mask", "/dev/null"},
         "",
         1,
         "",
         false,
         "the icon has no mask block; nothing written to /dev/null"},
        {"quiet keeps errors",
         {"--quiet", example("folder.xpm"), "/nonexistent.xpm"},
         "",
         1,
         "",
         false,
         "/nonexistent.xpm: not recognised"},
        {"quiet with data", {"-q", "-", "--image", "-"}, folderText, 0, folderImage, false, ""},
        {"empty stdin", {"-"}, "", 1, "-: not recognised", true, "empty file"},
        {"two outputs to stdout",
         {"-", "--image", "-", "--mask", "-"},
         folderText,
         2,
         "",
         false,
         "only one output"},
        {"stdin twice", {"-", "-"}, folderText, 2, "", false, "standard input"},
    };
}

void expectRun(const StandardStreamsCase& c) {
    ToolInvocation invocation;
    invocation.arguments = c.arguments;
    invocation.input = c.input;
    const ToolRun run = runIconTool(invocation);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    // substr() copes with an output shorter than the expected beginning: it returns what there is,
    // and the comparison then fails and shows it.
    if (c.outIsPrefix)
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.what;
    else
        EXPECT_EQ(run.out, c.out) << c.what;
    if (c.errPart.empty())
        EXPECT_EQ(run.err, "") << c.what;
    else
        EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
}

} // namespace

TEST(IconTool, ReadsStandardInputAndWritesStandardOutput) {
    for (const StandardStreamsCase& c : standardStreamsCases())
        expectRun(c);
    // By name, medal.pm takes its mask from the file beside it. The same bytes on standard input
    // come without a folder to look in, so the report must not mention that file. The table checks
    // just the beginning of this line, which is why it is looked at again here.
    ToolInvocation medal;
    medal.arguments = {"-"};
    medal.input = test_support::readFile(example("medal.pm"));
    EXPECT_FALSE(contains(runIconTool(medal).out, "_m.bm"));
}

TEST(IconTool, JsonLinesReadBackWithPython) {
    if (std::string(PYTHON3).empty())
        GTEST_SKIP() << "needs python3";
    test_support::ScratchDir dir;
    // 0xE9 followed by a space is not valid UTF-8, and the quotes need escaping in JSON. The tool
    // has to put a replacement character in "file" and give the exact bytes in "file_hex" as well.
    const std::string oddName =
        dir.write("caf\xe9 \"q\".xpm", test_support::readFile(example("disk.xpm")));
    const std::string goodName =
        dir.write("gr\xc3\xbcn.xbm", test_support::readFile(example("arrow.xbm")));
    const ToolRun run = runIconTool(
        {"--json", example("medal.pm"), oddName, goodName, dir.pathOf("missing.xpm"), "/dev/null"});
    EXPECT_EQ(run.status, 1);
    // The expected text relies on Python's sorted keys, so the order in which the tool writes its
    // fields does not matter here. The hexadecimal field covers the entire path, folder included,
    // and is worked out from `d` because the scratch path is not fixed.
    const std::string d = dir.path() + "/";
    EXPECT_EQ(
        throughPythonJson(dir, run.out),
        "{\"complete\": true, \"file\": \"" + kExamples +
            "/medal.pm\", \"form\": \"XPM\", \"height\": 32, \"image_bytes\": 3132, "
            "\"mask\": \"mask file\", \"mask_bytes\": 192, \"transparent\": true, \"width\": 32}\n"
            "{\"complete\": true, \"file\": \"" +
            d + "caf\\ufffd \\\"q\\\".xpm\", \"file_hex\": \"" +
            [&] {
                std::string hex;
                char byte[3];
                // The loop variable has to be unsigned. With a signed char, 0xE9 would reach
                // snprintf as a negative int and print as ffffffe9, which is cut to "ff" by the
                // buffer of two digits and a NUL.
                for (unsigned char ch : d + "caf\xe9 \"q\".xpm") {
                    std::snprintf(byte, sizeof byte, "%02x", ch);
                    hex += byte;
                }
                return hex;
            }() +
            "\", \"form\": \"XPM\", \"height\": 48, \"image_bytes\": 6972, \"mask\": "
            "\"pixmap\", \"mask_bytes\": 448, \"transparent\": true, \"width\": 48}\n"
            "{\"complete\": true, \"file\": \"" +
            d +
            "gr\\u00fcn.xbm\", \"form\": \"XBM\", \"height\": 16, "
            "\"image_bytes\": 128, \"mask\": \"none\", \"mask_bytes\": 0, \"transparent\": false, "
            "\"width\": 16}\n"
            "{\"complete\": false, \"file\": \"" +
            d +
            "missing.xpm\", \"form\": null, \"height\": 0, "
            "\"image_bytes\": 0, \"mask\": \"none\", \"mask_bytes\": 0, \"problem\": \"cannot "
            "open: No such file or directory\", \"reason\": \"cannot open: No such file or "
            "directory\", \"transparent\": false, \"width\": 0}\n"
            "{\"complete\": false, \"file\": \"/dev/null\", \"form\": null, \"height\": 0, "
            "\"image_bytes\": 0, \"mask\": \"none\", \"mask_bytes\": 0, \"problem\": \"not "
            "a regular file\", \"reason\": \"not a regular file\", \"transparent\": false, "
            "\"width\": 0}\n");
}

// The pipelines the README shows, run through the shell as a user runs them.
TEST(IconTool, JsonLinesFeedJq) {
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so both that
    // and an empty string mean there is no jq to run.
    if (std::string(JQ).empty() || contains(JQ, "NOTFOUND"))
        GTEST_SKIP() << "needs jq";
    const std::string icons = "'" ICON_TOOL "' --json '" + kExamples + "'/*";
    const std::string jq = " | '" JQ "' ";
    const std::string e = kExamples + "/";
    const struct {
        std::string pipeline;
        std::string out;
    } cases[] = {
        {icons + jq + "-r 'select(.transparent) | .file'",
         e + "disk.xpm\n" + e + "document.xpm2\n" + e + "folder.xpm\n" + e + "medal.pm\n"},
        {icons + jq + "-c -s 'group_by(.form) | map({form: .[0].form, icons: length})'",
         "[{\"form\":\"XBM\",\"icons\":3},{\"form\":\"XPM\",\"icons\":3},"
         "{\"form\":\"XPM2\",\"icons\":1}]\n"},
        {icons + " /nonexistent.xpm 2>/dev/null" + jq +
             "-r 'select(.complete | not) | \"\\(.file): \\(.problem)\"'",
         "/nonexistent.xpm: cannot open: No such file or directory\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandOutput(c.pipeline), c.out) << c.pipeline;
}

// Options take their value after '=' or as the next argument, and giving one twice is an error
// even when the two spellings differ. The runs start in the scratch folder, which the cases with
// bare file names depend on.
TEST(IconTool, OptionsInBothFormsOnceEach) {
    test_support::ScratchDir dir;
    const std::string folder = example("folder.xpm");
    // A file whose name begins with a dash can be named after "--"; without that it is read as an
    // option. The cases use the bare name, because with a folder in front the dash would no longer
    // come first.
    const std::string dashName = dir.write("-dash.xpm", test_support::readFile(folder));
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string errPart;
    } cases[] = {
        {"value after =", {folder, "--image=" + dir.pathOf("a.bmp")}, 0, ""},
        {"value as the next argument", {folder, "--image", dir.pathOf("b.bmp")}, 0, ""},
        {"repeated option",
         {folder, "--image", dir.pathOf("c.bmp"), "--image=d.bmp"},
         2,
         "--image given more than once"},
        {"repeated flag", {folder, "--json", "--json"}, 2, "--json given more than once"},
        {"repeated quiet", {folder, "-q", "--quiet"}, 2, "-q/--quiet given more than once"},
        {"flag with a value", {folder, "--quiet=yes"}, 2, "--quiet takes no value"},
        {"missing value", {folder, "--sheet"}, 2, "--sheet"},
        {"bad cell", {folder, "--sheet", dir.pathOf("s.png"), "--cell", "9"}, 2, "--cell"},
        {"bad columns", {folder, "--sheet", dir.pathOf("s.png"), "--columns=none"}, 2, "--columns"},
        {"dash name after --", {"--", "-dash.xpm"}, 0, ""},
        {"dash name without --", {"-dash.xpm"}, 2, "unknown option -dash.xpm"},
        {"no-display accepted", {"--no-display", folder}, 0, ""},
    };
    for (const auto& c : cases) {
        ToolInvocation invocation;
        invocation.arguments = c.arguments;
        invocation.workingDirectory = dir.path();
        const ToolRun run = runIconTool(invocation);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        if (c.errPart.empty())
            EXPECT_EQ(run.err, "") << c.what;
        else
            EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
        // In this table a status of 2 stands for a command line error in each case, so the hint
        // and an empty standard output can be demanded without the extra condition that the exit
        // status test needs.
        if (c.status == 2) {
            EXPECT_TRUE(contains(run.err, "Try 'hierarchy-icon --help'")) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
        }
    }
    // Both spellings were given the same icon, so their files have to be equal. This catches a
    // form that is accepted but handled differently, which the status alone would not show.
    EXPECT_EQ(test_support::readFileBytes(dir.pathOf("a.bmp")),
              test_support::readFileBytes(dir.pathOf("b.bmp")));
}

TEST(IconTool, HelpAndManualPageNameTheSameOptions) {
    const std::string help = runIconTool({"--help"}).out;
    std::string manual = test_support::readFile(ICON_MAN_PAGE);
    // An unreadable or empty page would make each check below fail with a misleading message, so
    // the test stops here first.
    ASSERT_FALSE(manual.empty());
    // The manual writes a dash as "\-".
    for (size_t at; (at = manual.find("\\-")) != std::string::npos;)
        manual.replace(at, 2, "-");
    // "--display" and "--display=" are listed apart because mentionsOption treats them as two
    // different words, so each text has to show the bare form and the form with a value. "--" is
    // found where it stands by itself, as in "[--]", and not at the front of a long option.
    for (const char* option : {"--image", "--mask", "--preview", "--sheet", "--cell", "--columns",
                               "--json", "-q", "--quiet", "--display", "--display=", "--no-display",
                               "-r", "--recursive", "-V", "--version", "-h", "--help", "--"}) {
        EXPECT_TRUE(mentionsOption(help, option)) << "help lacks " << option;
        EXPECT_TRUE(mentionsOption(manual, option)) << "manual page lacks " << option;
    }
    for (const char* text :
         {"not a regular file", "file_hex", "16384", "standard output", "U+FFFD", "only with",
          "transparent", "(true or false", "opaque everywhere", "ellipsis", "release",
          "not an icon", "nothing", "byte order", "depth first", "bash-completion"})
        EXPECT_TRUE(contains(manual, text) && contains(help, text)) << text;
}

TEST(IconTool, NullDisplayUnlessOneIsAskedFor) {
    const std::string folder = example("folder.xpm");
    // Names a display with no server behind it. A run that tried to connect would end with status
    // 2, so a run that ends with 0 under this value shows that the tool left $DISPLAY alone.
    const char* unreachable = "unix:99999";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        // The value $DISPLAY has in the tool's environment; null means that it is not set.
        // "--display" takes a name just after '=', so in {"--display", folder} the folder icon
        // remains the icon and the name comes from here.
        const char* environment;
        std::string errPart; // empty: nothing on standard error, and the icon decoded
    } cases[] = {
        {"default ignores $DISPLAY", {folder}, unreachable, ""},
        {"--no-display", {"--no-display", folder}, unreachable, ""},
        // A display asked for and refused fails the run before any icon is read.
        {"--display uses $DISPLAY",
         {"--display", folder},
         unreachable,
         "cannot open display \"unix:99999\": no X server at that name"},
        {"--display without $DISPLAY", {"--display", folder}, nullptr, "$DISPLAY is not set"},
        {"--display=NAME",
         {"--display=unix:99998", folder},
         unreachable,
         "cannot open display \"unix:99998\""},
        {"quiet keeps the display error",
         {"-q", "--display", folder},
         unreachable,
         "cannot open display"},
    };
    // The listing of a run that is told not to use a display. The default has to print exactly the
    // same, whatever $DISPLAY says.
    const ToolRun reference = runIconTool({"--no-display", folder});
    for (const auto& c : cases) {
        const ToolRun run = runIconTool(c.arguments, c.environment);
        if (c.errPart.empty()) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
            EXPECT_EQ(run.err, "") << c.what;
            EXPECT_EQ(run.out, reference.out) << c.what;
        } else {
            EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
            EXPECT_TRUE(contains(run.err, c.errPart)) << c.what << ": " << run.err;
            // The command line was in order and the failure lies with the display, so the hint to
            // read the help must not appear.
            EXPECT_FALSE(contains(run.err, "Try")) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
        }
    }
}

// The sheet's geometry as the tool lays it out: 12-pixel gaps, a 14-pixel name band.
struct SheetGeometry {
    int cell, columns;
    // Each column takes the cell and one gap, after a first gap at the edge. With 3 columns of 64,
    // index 7 is in column 7 % 3 = 1 and starts at 12 + 76 = 88.
    int originX(int index) const { return 12 + (index % columns) * (cell + 12); }
    // A row also holds the name band, so rows are 64 + 14 + 12 = 90 apart. Index 7 with 3 columns
    // is in row 7 / 3 = 2 and starts at 12 + 180 = 192.
    int originY(int index) const { return 12 + (index / columns) * (cell + 14 + 12); }
    // The leading 12 makes up for the gap on the far side, since each column brings one gap with
    // it: 3 columns of 64 give 12 + 3 * 76 = 240.
    int width() const { return 12 + columns * (cell + 12); }
    int height(int rows) const { return 12 + rows * (cell + 14 + 12); }
};

// Eight arguments in three columns leave the ninth cell free, so one sheet shows enlarged,
// centred, masked and unrecognised icons and an unused cell. The missing file makes the status 1,
// yet the sheet is written in full.
TEST(IconTool, SheetOfFixedCellsWithNames) {
    test_support::ScratchDir dir;
    const std::string sheetPath = dir.pathOf("sheet.png");
    const ToolRun run = runIconTool(
        {"--sheet", sheetPath, "--columns", "3", example("arrow.xbm"), example("disk.xpm"),
         example("document.xpm2"), example("folder.xpm"), example("heart.xbm"), example("medal.pm"),
         example("medal_m.bm"), dir.pathOf("missing.xpm")});
    EXPECT_EQ(run.status, 1) << run.err;
    const DecodedPng sheet = readPngFile(sheetPath);
    ASSERT_EQ(sheet.error, "");
    // No --cell was given, so this also pins the default cell of 64 pixels.
    const SheetGeometry g{64, 3};
    EXPECT_EQ(sheet.width, g.width());
    EXPECT_EQ(sheet.height, g.height(3));
    EXPECT_TRUE(sheet.allOpaque);
    const uint32_t background = 0x40444C;
    EXPECT_EQ(sheet.at(0, 0), background);
    const struct {
        const char* what;
        int index;
        int x, y; // in the cell's square
        uint32_t colour;
    } probes[] = {
        // arrow, 16 x 16 enlarged 4 times to fill the square: icon pixel (1, 6) is set.
        {"arrow set bit", 0, 1 * 4 + 2, 6 * 4 + 2, 0x000000},
        {"arrow clear bit", 0, 2, 2, 0xFFFFFF},
        // folder, 32 x 32 enlarged twice: its outline at (2, 5), transparent corner.
        {"folder outline", 3, 2 * 2 + 1, 5 * 2 + 1, 0x7A4E00},
        {"folder transparent", 3, 0, 0, kLightSquare},
        // disk, 48 x 48: fits once, centred with 8 pixels around.
        {"disk margin", 1, 3, 32, background},
        {"disk pixel (3, 44)", 1, 8 + 3, 8 + 44, 0x101830},
        // the missing file: a grey frame (nothing red, unlike the red-cross icons of themes).
        {"not-an-icon frame", 7, 3, 32, 0x9098A0},
        {"not-an-icon inside", 7, 10, 10, background},
        // the ninth cell stays empty.
        {"empty cell", 8, 32, 32, background},
    };
    for (const auto& p : probes) {
        // Probe coordinates count from the corner of the cell's square, where the icon is centred.
        // For the disk the margin is (64 - 48) / 2 = 8, so its pixel (3, 44) is found at (11, 52)
        // in the square.
        const int x = g.originX(p.index) + p.x, y = g.originY(p.index) + p.y;
        EXPECT_EQ(sheet.at(x, y), p.colour) << p.what << std::hex << " got " << sheet.at(x, y);
    }
    // A name under every used cell, none under the empty one.
    for (int index = 0; index < 9; ++index) {
        // Counts the pixels in the name band that differ from the background. The letters
        // themselves are not checked, just that a used cell has more than a few such pixels and
        // that the free cell has none at all.
        int painted = 0;
        for (int y = g.originY(index) + 64; y < g.originY(index) + 64 + 14; ++y)
            for (int x = g.originX(index); x < g.originX(index) + 64; ++x)
                painted += sheet.at(x, y) != background;
        if (index < 8)
            EXPECT_GT(painted, 10) << "cell " << index;
        else
            EXPECT_EQ(painted, 0);
    }
}

TEST(IconTool, SheetLabelsKeepBothEndsOfLongNames) {
    test_support::ScratchDir dir;
    const std::string folder = test_support::readFile(example("folder.xpm"));
    // The first two names differ only in the middle and the third adds to the end of the first.
    // Shown in full they would not fit a 64-pixel cell, so the labels are shortened, and the
    // shortened labels still have to tell the files apart.
    const std::string names[] = {"filled-xterm_32x32.xpm", "filled-xterm_48x48.xpm",
                                 "filled-xterm_32x32.xpm.xpm", "f.xpm"};
    std::vector<std::string> arguments{"--sheet", dir.pathOf("labels.png"), "--columns", "4"};
    for (const std::string& name : names)
        arguments.push_back(dir.write(name, folder));
    const ToolRun run = runIconTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedPng sheet = readPngFile(dir.pathOf("labels.png"));
    ASSERT_EQ(sheet.error, "");
    const SheetGeometry g{64, 4};
    const uint32_t background = 0x40444C;
    // The band under each cell and the gaps beside it, as text rows.
    const auto band = [&](int index) {
        // Reduces the band to painted or not, row after row, so two labels can be compared as
        // strings. It takes in 6 pixels on both sides, half of each gap, so that a label wider
        // than its cell is captured too.
        std::string pixels;
        for (int y = g.originY(index) + 64; y < g.originY(index) + 64 + 14; ++y)
            for (int x = g.originX(index) - 6; x < g.originX(index) + 64 + 6; ++x)
                pixels += sheet.at(x, y) == background ? '.' : '#';
        return pixels;
    };
    // Same icon, names alike but at the end: the labels differ (cut at the end they would be
    // the same picture).
    EXPECT_NE(band(0), band(1));
    EXPECT_NE(band(0), band(2));
    EXPECT_NE(band(1), band(2));
    // The same name in two size folders: the labels carry the folders and differ.
    ASSERT_EQ(mkdir(dir.pathOf("16x16").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.pathOf("32x32").c_str(), 0755), 0);
    // The two size folders must exist before the icons are written into them. Both files have the
    // same name and content, so the folder part of the path is the one thing left that can make
    // the labels differ.
    const ToolRun sizes =
        runIconTool({"--sheet", dir.pathOf("sizes.png"), "--columns", "2",
                     dir.write("16x16/x.xpm", folder), dir.write("32x32/x.xpm", folder)});
    ASSERT_EQ(sizes.status, 0) << sizes.err;
    const DecodedPng sizesSheet = readPngFile(dir.pathOf("sizes.png"));
    // Still uses `g`, which describes four columns although this sheet has two. That works for
    // indices 0 and 1, which lie in the first row at the same places under either number of
    // columns; index 2 would be looked up in the wrong cell.
    const auto sizesBand = [&](int index) {
        std::string pixels;
        for (int y = g.originY(index) + 64; y < g.originY(index) + 64 + 14; ++y)
            for (int x = g.originX(index); x < g.originX(index) + 64; ++x)
                pixels += sizesSheet.at(x, y) == background ? '.' : '#';
        return pixels;
    };
    EXPECT_NE(sizesBand(0), sizesBand(1));
    // No label reaches the middle of the gap between two cells, so neighbours never touch.
    for (int index = 0; index < 4; ++index)
        for (int y = g.originY(index) + 64; y < g.originY(index) + 64 + 14; ++y) {
            // The two probes meet in the middle of a gap. Cell 0 covers 12 to 75 and cell 1 starts
            // at 88: the right-hand probe of cell 0 is at 12 + 64 + 5 = 81 and the left-hand probe
            // of cell 1 at 88 - 6 = 82.
            EXPECT_EQ(sheet.at(g.originX(index) - 6, y), background) << index;
            EXPECT_EQ(sheet.at(g.originX(index) + 64 + 5, y), background) << index;
        }
}

TEST(IconTool, SheetCellSizesAndColumns) {
    test_support::ScratchDir dir;
    const std::string disk = example("disk.xpm");
    // The row without options pins the automatic layout: 10 icons go into 4 columns and 3 rows.
    // Probes aim at disk pixel (20, 30): in a 64-pixel cell a margin of 8 is added, in a 96-pixel
    // cell the icon is doubled and the probe moves to (41, 61).
    const struct {
        std::vector<std::string> options;
        int icons;
        int cell, columns, rows;
        int probeX, probeY; // a pixel of the disk in the first cell's square
        uint32_t colour;
    } cases[] = {
        // 48 x 48 into 16: shrunk by a filter; into 96: enlarged twice; default: near square.
        {{"--cell", "16"}, 1, 16, 1, 1, 8, 8, 0},
        {{"--cell=96", "--columns=2"}, 5, 96, 2, 3, 20 * 2 + 1, 30 * 2 + 1, 0xFAFAF0},
        {{}, 10, 64, 4, 3, 8 + 20, 8 + 30, 0xFAFAF0},
        {{"--cell", "48"}, 1, 48, 1, 1, 20, 30, 0xFAFAF0},
    };
    for (const auto& c : cases) {
        // The parentheses choose the constructor that takes a count, so this is the same icon
        // repeated. The options follow the icons, which also shows that they are accepted after
        // them.
        std::vector<std::string> arguments(size_t(c.icons), disk);
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"--sheet", dir.pathOf("s.png")});
        const ToolRun run = runIconTool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedPng sheet = readPngFile(dir.pathOf("s.png"));
        ASSERT_EQ(sheet.error, "");
        const SheetGeometry g{c.cell, c.columns};
        EXPECT_EQ(sheet.width, g.width()) << c.cell;
        EXPECT_EQ(sheet.height, g.height(c.rows)) << c.cell;
        // A colour of 0 means that no pixel is checked. The case that shrinks 48 pixels to 16 uses
        // it, as its result depends on the filter.
        if (c.colour) {
            EXPECT_EQ(sheet.at(g.originX(0) + c.probeX, g.originY(0) + c.probeY), c.colour)
                << c.cell;
        }
    }
    // A sheet too large to make is a usage error, found before any icon is read.
    std::vector<std::string> many(40, disk);
    // 40 columns of 1024 pixels need 12 + 40 * 1036 = 41452 pixels, which is over the limit of
    // 32767. The height of a single row would be fine, so it is the width that is refused.
    many.insert(many.end(), {"--cell", "1024", "--columns", "40", "--sheet", dir.pathOf("t.png")});
    const ToolRun tooLarge = runIconTool(many);
    EXPECT_EQ(tooLarge.status, 2);
    EXPECT_TRUE(contains(tooLarge.err, "more than 32767 on a side")) << tooLarge.err;
    EXPECT_EQ(tooLarge.out, "");
}

TEST(IconTool, SheetOfTwoThousandIconsOpensInImageMagick) {
    if (std::string(IDENTIFY).empty() || contains(IDENTIFY, "NOTFOUND"))
        GTEST_SKIP() << "needs ImageMagick's identify";
    test_support::ScratchDir dir;
    std::vector<std::string> arguments{"-q", "--sheet", dir.pathOf("big.png")};
    const char* names[] = {"arrow.xbm", "disk.xpm", "document.xpm2", "folder.xpm", "heart.xbm"};
    // Five icons of different forms and sizes taken in turn, so the large sheet mixes enlarged and
    // centred pictures.
    for (int i = 0; i < 2000; ++i)
        arguments.push_back(example(names[i % 5]));
    const ToolRun run = runIconTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // A second, independent reader has to agree on the format and size. Its error output is folded
    // in, so a complaint about the file would spoil the comparison even if the size were printed.
    const std::string identified = commandOutput(std::string(IDENTIFY) + " -format '%m %w %h' " +
                                                 dir.pathOf("big.png") + " 2>&1");
    const DecodedPng sheet = readPngFile(dir.pathOf("big.png"));
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(identified,
              "PNG " + std::to_string(sheet.width) + " " + std::to_string(sheet.height));
    // Guards against a long strip. In 45 columns and 45 rows of default cells the sheet would be
    // 3432 x 4062, while a single row of 2000 icons would be 12 + 2000 * 76 = 152012 wide.
    EXPECT_LT(sheet.width, 5000);
    EXPECT_LT(sheet.height, 5000);
}

TEST(IconTool, AFolderStandsForItsEntriesSortedAndWithRForItsSubfolders) {
    test_support::ScratchDir dir;
    const std::string folder = test_support::readFile(example("folder.xpm"));
    ASSERT_EQ(mkdir(dir.pathOf("theme").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.pathOf("theme/sub").c_str(), 0755), 0);
    dir.write("theme/b.xpm", folder);
    dir.write("theme/B.xpm", folder);
    dir.write("theme/sub/c.xpm", folder);
    // A link back to a folder that is in the tree anyway. If -r followed it, c.xpm would be listed
    // a second time under theme/link and the exact comparison below would fail.
    ASSERT_EQ(symlink("sub", dir.pathOf("theme/link").c_str()), 0);
    const std::string t = dir.pathOf("theme");
    // Keeps just the paths of a listing: from each line it takes what stands before the first ":
    // ". Each line must contain that separator and end in a newline, because the position after
    // the newline is where the next round starts.
    const auto files = [](const std::string& out) {
        std::string names;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\n', at);
            names += out.substr(at, out.find(": ", at) - at) + "\n";
            at = end + 1;
        }
        return names;
    };
    const ToolRun flat = runIconTool({t});
    EXPECT_EQ(flat.status, 0) << flat.err;
    // Upper case comes before lower case, as byte order has it. The subfolder is passed over
    // without an error when -r is not given: the status is 0.
    EXPECT_EQ(files(flat.out), t + "/B.xpm\n" + t + "/b.xpm\n");
    const ToolRun deep = runIconTool({"-r", t, "--sheet", dir.pathOf("s.png")});
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(files(deep.out), t + "/B.xpm\n" + t + "/b.xpm\n" + t + "/sub/c.xpm\n");
    EXPECT_EQ(readPngFile(dir.pathOf("s.png")).error, "");
}

TEST(IconTool, ProgressOnlyOnATerminal) {
    test_support::ScratchDir dir;
    std::vector<std::string> arguments{"--sheet", dir.pathOf("s.png")};
    for (int i = 0; i < 30; ++i)
        arguments.push_back(example("folder.xpm"));
    // With standard error captured, a run of 30 icons must leave it empty although no -q was
    // given. This is the other half of the terminal run below.
    const ToolRun piped = runIconTool(arguments);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    // script(1) runs the tool on a pseudo-terminal and records what it shows.
    std::string command = "script -qec '" + std::string(ICON_TOOL);
    for (const std::string& argument : arguments)
        command += " " + argument;
    // The redirection inside the quotes belongs to the tool and removes its listing, so that what
    // reaches the pseudo-terminal is its standard error. The /dev/null after the quotes is the
    // file in which script would keep its record.
    command += " >/dev/null' /dev/null";
    const std::string shown = commandOutput(command);
    EXPECT_TRUE(contains(shown, "30 of 30 icons")) << shown;
}

TEST(IconTool, AFolderThatCannotBeReadIsAnError) {
    test_support::ScratchDir dir;
    const std::string folder = test_support::readFile(example("folder.xpm"));
    // The unprivileged user has to pass through the scratch folder to reach the theme, whatever
    // mode it was created with. Without this the run would fail at the wrong folder.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.pathOf("theme").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.pathOf("theme/locked").c_str(), 0755), 0);
    dir.write("theme/a.xpm", folder);
    dir.write("theme/z.xpm", folder);
    // Sets the modes outright, so that a strict umask cannot make the icons unreadable for the
    // other user and add errors beyond the one that is expected.
    ASSERT_EQ(chmod(dir.pathOf("theme/a.xpm").c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.pathOf("theme/z.xpm").c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.pathOf("theme/locked").c_str(), 0), 0);
    const std::string t = dir.pathOf("theme");
    // Permissions bind a real unprivileged user only; the check runs as one.
    const std::string failure = test_support::runUnprivileged([&]() -> std::string {
        // The body reports through its return value: an empty string is success, and anything else
        // says which check failed and what the tool printed. The expectation after the call turns
        // that into a test result.
        const ToolRun run = runIconTool({"-r", t});
        if (run.status != 1)
            return "status " + std::to_string(run.status) + ": " + run.err;
        // Compared as a whole, so the locked folder must be reported once and nothing else may be.
        // Its name lies between a.xpm and z.xpm, which makes the output check show that reading
        // went on after the failure.
        if (run.err != "hierarchy-icon: " + t +
                           "/locked: not recognised: cannot read the folder: Permission denied\n")
            return "stderr: " + run.err;
        // The folders around it are still read, in order.
        if (run.out.find(t + "/a.xpm: XPM") != 0 || !contains(run.out, t + "/z.xpm: XPM"))
            return "stdout: " + run.out;
        return "";
    });
    EXPECT_EQ(failure, "");
}

// A local display that refuses every client as a server at its limit of clients does: it
// reads the connection setup and answers it with a failed setup and the reason.
class RefusingDisplay {
public:
    // Display N is reached through the socket /tmp/.X11-unix/XN. The number is taken from the
    // process id and lies between 40000 and 59999, which keeps test processes running side by side
    // from easily choosing the same one.
    RefusingDisplay() : m_number(40000 + int(getpid() % 20000)) {
        // The result is not looked at: the folder usually exists already, and if it cannot be made
        // the bind below fails and ready() reports it.
        mkdir("/tmp/.X11-unix", 01777);
        m_path = "/tmp/.X11-unix/X" + std::to_string(m_number);
        // Close-on-exec keeps the listening socket out of the tool's process, which is started
        // while this object is alive.
        m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts out zeroed and the last byte is never written, so the path stays
        // terminated even if it were too long.
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        // A socket node left under the same name by an earlier process would make bind fail, even
        // with nobody listening on it.
        unlink(m_path.c_str());
        m_ready = m_socket >= 0 &&
                  bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(m_socket, 8) == 0;
        // The thread starts last, when the socket is listening. If the setup failed there is no
        // thread, and the destructor can tell from joinable().
        if (m_ready)
            m_refuser = std::thread([this] {
                while (!m_stop) {
                    const int client = accept(m_socket, nullptr, nullptr);
                    if (client < 0)
                        continue;
                    char request[1024];
                    // The flag is read again because the connection that woke accept() may be the
                    // destructor's own, which sends nothing and needs no answer. For a real client
                    // the setup request is read first and then refused.
                    if (!m_stop && recv(client, request, sizeof request, 0) > 0)
                        refuse(client);
                    close(client);
                }
            });
    }
    ~RefusingDisplay() {
        // The order matters: the flag is raised before the wake-up connection, so the loop sees it
        // as soon as accept() returns. The other way round the thread could go back into accept()
        // and the join would not return.
        m_stop = true;
        if (m_refuser.joinable()) {
            // Wakes the accept() with one last connection.
            const int wake = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
            (void)connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address);
            close(wake);
            // The join has to come before the socket is closed, since the thread still uses it,
            // and before the members go: destroying a thread that is still joinable ends the
            // program.
            m_refuser.join();
        }
        if (m_socket >= 0)
            close(m_socket);
        unlink(m_path.c_str());
    }
    bool ready() const { return m_ready; }
    std::string name() const { return "unix:" + std::to_string(m_number); }

private:
    // The failed setup: status 0, the reason's length, protocol 11.0, the length of the
    // padded reason in 4-byte units, the reason.
    static void refuse(int client) {
        // 33 characters, so the reply carries 33 as the reason's length, pads the text to 36 bytes
        // and gives 36 / 4 = 9 as the number of units. With the 8 bytes in front, 44 bytes are
        // sent.
        const std::string reason = "Maximum number of clients reached";
        // The braces make a string of six separate bytes, zeros included; a string literal would
        // end at the first zero. Numbers of two bytes are written low byte first, so 11, 0 is the
        // major version and 0, 0 the minor one.
        std::string reply{0, char(reason.size()), 11, 0, 0, 0};
        const size_t padded = (reason.size() + 3) / 4 * 4;
        reply += char(padded / 4);
        reply += char(0);
        reply += reason + std::string(padded - reason.size(), '\0');
        // A client that has already gone yields an error here, which is ignored. Without the flag
        // it would raise SIGPIPE and end the test program.
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int m_number;
    std::string m_path;
    int m_socket = -1;
    bool m_ready = false;
    // Written by the destructor and read by the thread, hence atomic. The thread also reads
    // m_socket, which is set before the thread starts and closed after it has been joined.
    std::atomic<bool> m_stop{false};
    std::thread m_refuser;
};

// Unlike a name with no server behind it, this display answers and gives a reason, which the tool
// has to pass on word for word. The name is given once on the command line and once through
// $DISPLAY, and both ways must end in the same message.
TEST(IconTool, ADisplayThatRefusesFailsTheRunAndSaysWhy) {
    RefusingDisplay refusing;
    if (!refusing.ready())
        GTEST_SKIP() << "cannot listen on a socket under /tmp/.X11-unix";
    const std::string name = refusing.name();
    test_support::ScratchDir dir;
    const std::string sheet = dir.pathOf("s.png");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--display=" + name, example("folder.xpm")},
          std::vector<std::string>{"--display", example("folder.xpm"), "--sheet", sheet}}) {
        // The name is put in $DISPLAY in both rounds. The first names the display itself, and the
        // second has a bare --display and depends on the variable.
        const ToolRun run = runIconTool(arguments, name.c_str());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "hierarchy-icon: cannot open display \"" + name +
                               "\": the X server refused the connection: Maximum number of "
                               "clients reached\n");
    }
    EXPECT_NE(access(sheet.c_str(), F_OK), 0) << "no output is written when the display fails";
}
