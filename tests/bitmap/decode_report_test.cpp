// The decode report through the public API: small icon files, each damaged in one way,
// and the report the holder gives for each; files that are not regular files, missing
// ones and failing reads on a real file system; a ".pm" pixmap with its "_m.bm" mask; and
// the line of English that describeDecodeReport makes of a report.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/bitmap/decode_report.hpp"
#include "support/fault_fs.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

using namespace com::dax::mirl::hierarchy;
using com::dax::mirl::uno::Reference;
using test_support::ostr;
using test_support::ScratchDir;

// Decodes without a display, so the colour names in these files have to resolve with a null one.
// The path goes over as a whole string, embedded NUL included, which FilesThatCannotBeRead relies
// on.
DecodeReport reportOf(const std::string& path) {
    Reference<VOVArurevIdorav> holder(new VOVArurevIdorav(nullptr, ostr(path)));
    return holder->getDecodeReport();
}

// Compares the problem and the two counts only; systemError, limit and looksLike are left to the
// caller. With the defaults it also demands that a problem without counts leaves both at 0.
void expectReport(const DecodeReport& got, DecodeProblem problem, int32_t expected = 0,
                  int32_t found = 0) {
    EXPECT_EQ(got.problem, problem) << describeDecodeReport(got);
    EXPECT_EQ(got.expected, expected);
    EXPECT_EQ(got.found, found);
}

// A quoted pixmap: its values line, then `body`.
std::string quotedPixmap(const std::string& values, const std::string& body) {
    // The closing brace is not added here: a body that ends without it stands for a file cut off
    // at that point.
    return "/* XPM */\nstatic char *icon[] = {\n\"" + values + "\",\n" + body;
}

// What the two counts mean depends on the problem: lines or rows wanted and read for the missing
// kinds, width and height for TooLarge, rows wanted and short lines met for ShortRows.
struct DamagedIcon {
    const char* name;
    std::string content;
    DecodeProblem problem;
    int32_t expected;
    int32_t found;
};

} // namespace

TEST(DecodeReport, EachDamageOfAnIconIsToldWithItsCounts) {
    // Two colour lines with one character per pixel, to go with values that end in "2 1"; the
    // blank is the transparent key. row4 below fits width 4 only.
    const std::string colours = "\"  c None\",\n\"x c black\",\n";
    const std::string row4 = "\"xx  \",\n";
    // For ShortRows, found counts the short lines, not the rows filled: stripped_plain.xpm fills
    // one row of 3 and skips two lines, so it gives 3 and 2. stripped_quoted.xpm also lacks a line
    // altogether, yet the short line decides the problem. In huge.xbm the width 4000000000 does
    // not fit an int32_t and is told as INT32_MAX. A row of values_cut.xbm takes two values, so
    // three values complete one row.
    const DamagedIcon cases[] = {
        {"complete.xpm", quotedPixmap("4 2 2 1", colours + row4 + row4 + "};\n"),
         DecodeProblem::None, 0, 0},
        {"complete_plain.xpm", "! XPM2\n2 2 1 1\nx c red\nxx\nxx\n", DecodeProblem::None, 0, 0},
        // Cut right after the colours: not one pixel row.
        {"cut_after_colours.xpm", quotedPixmap("32 32 2 1", colours), DecodeProblem::RowsMissing,
         32, 0},
        {"header_only.xpm", "\"4 4 1 1\"\n", DecodeProblem::ColoursMissing, 1, 0},
        {"colours_cut.xpm", quotedPixmap("2 2 4 1", "\"a c red\",\n\"b c blue\",\n"),
         DecodeProblem::ColoursMissing, 4, 2},
        {"rows_cut.xpm", quotedPixmap("4 5 2 1", colours + row4 + row4), DecodeProblem::RowsMissing,
         5, 2},
        // Trailing blanks (the transparent key) stripped from the lines of the plain form:
        // the two short lines are skipped, the rows they were meant for stay unfilled.
        {"stripped_plain.xpm", "! XPM2\n4 3 2 1\n  c None\nx c black\nxxxx\nxx\nx\n",
         DecodeProblem::ShortRows, 3, 2},
        {"stripped_quoted.xpm", quotedPixmap("4 3 2 1", colours + "\"xx\",\n" + row4 + "};\n"),
         DecodeProblem::ShortRows, 3, 1},
        // A short line among enough full ones leaves no row unfilled: nothing is missing.
        {"stray_short_line.xpm", quotedPixmap("4 1 2 1", colours + "\"x\",\n" + row4 + "};\n"),
         DecodeProblem::None, 0, 0},
        {"huge.xpm", "\"100000 100000 1 1\"\n", DecodeProblem::TooLarge, 100000, 100000},
        {"huge.xbm", "#define a_width 4000000000\n#define a_height 20\n", DecodeProblem::TooLarge,
         INT32_MAX, 20},
        {"complete.xbm",
         "#define a_width 16\n#define a_height 2\n"
         "static char a_bits[] = {0x01, 0x02, 0x03, 0x04};\n",
         DecodeProblem::None, 0, 0},
        // Three values of a 16 x 3 bitmap: one complete row, half of the next.
        {"values_cut.xbm",
         "#define a_width 16\n#define a_height 3\n"
         "static char a_bits[] = {0x01, 0x02, 0x03",
         DecodeProblem::RowsMissing, 3, 1},
        {"no_values.xbm", "#define a_width 8\n#define a_height 3\n", DecodeProblem::RowsMissing, 3,
         0},
        {"text.txt", "just some words\nand more\n", DecodeProblem::NotAnIcon, 0, 0},
        {"empty.xpm", "", DecodeProblem::Empty, 0, 0},
    };
    ScratchDir dir;
    for (const DamagedIcon& icon : cases) {
        SCOPED_TRACE(icon.name);
        const DecodeReport report = reportOf(dir.write(icon.name, icon.content));
        expectReport(report, icon.problem, icon.expected, icon.found);
        EXPECT_EQ(report.complete(), icon.problem == DecodeProblem::None);
        // The limit is filled in for TooLarge alone; elsewhere it has to stay 0, so that a reader
        // can't take it for part of another problem.
        EXPECT_EQ(report.limit, icon.problem == DecodeProblem::TooLarge ? INT32_MAX : 0);
        EXPECT_EQ(report.systemError, 0);
        // Holds for text.txt too: it is NotAnIcon, but its words match no known signature.
        EXPECT_EQ(report.looksLike, ImageKind::Unknown);
    }
}

TEST(DecodeReport, AFileThatIsNotAnIconIsToldByItsSignature) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes. Built from a plain literal, the ICO content would end
    // before its first byte and the file would be empty, which is a different problem. The second
    // SVG case has a byte order mark, white space and an XML declaration before its element; the
    // last two cases are content that must not be mistaken for a known kind.
    const std::pair<std::string, ImageKind> cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, ImageKind::Png},
        {"GIF89a\x10\0\x10\0"s, ImageKind::Gif},
        {"GIF87a"s, ImageKind::Gif},
        {"\xff\xd8\xff\xe0\0\x10JFIF"s, ImageKind::Jpeg},
        {"BM\x3e\0\0\0"s, ImageKind::Bmp},
        {"\0\0\1\0\1\0\x10\x10"s, ImageKind::Ico},
        {"II*\0\x08\0\0\0"s, ImageKind::Tiff},
        {"MM\0*\0\0\0\x08"s, ImageKind::Tiff},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"s, ImageKind::Svg},
        {"\xef\xbb\xbf\n  <?xml version=\"1.0\"?>\n<svg/>\n"s, ImageKind::Svg},
        {"<html></html>\n"s, ImageKind::Unknown},
        {"\0\0\0\0"s, ImageKind::Unknown},
    };
    ScratchDir dir;
    int n = 0;
    for (const auto& [content, kind] : cases) {
        SCOPED_TRACE(n);
        // The names have no extension, so only the content can tell the kind. The trace above has
        // taken n before it is incremented here, so trace 3 belongs to file3.
        const DecodeReport report = reportOf(dir.write("file" + std::to_string(n++), content));
        expectReport(report, DecodeProblem::NotAnIcon);
        EXPECT_EQ(report.looksLike, kind);
    }
}

TEST(DecodeReport, FilesThatCannotBeRead) {
    ScratchDir dir;
    expectReport(reportOf(dir.path()), DecodeProblem::NotARegularFile);
    const std::string fifo = dir.pathOf("fifo.xpm");
    // Nothing ever writes to this FIFO. An ordinary blocking open for reading would wait for a
    // writer, so the test finishes only if the holder recognises the file type without such a
    // wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    expectReport(reportOf(fifo), DecodeProblem::NotARegularFile);

    const DecodeReport missing = reportOf(dir.pathOf("missing.xpm"));
    expectReport(missing, DecodeProblem::CannotOpen);
    EXPECT_EQ(missing.systemError, ENOENT);
    // icon.xpm itself exists, and the path differs from it only by a NUL at the end. Cut at the
    // NUL, the path would open that file and the report would be ColoursMissing; ENOENT shows that
    // the whole name counts.
    const DecodeReport withNul =
        reportOf(dir.write("icon.xpm", "\"1 1 1 1\"\n") + std::string(1, '\0'));
    expectReport(withNul, DecodeProblem::CannotOpen);
    EXPECT_EQ(withNul.systemError, ENOENT);
}

TEST(DecodeReport, AFailingReadIsToldWhereverItHappens) {
    ScratchDir backing;
    // The values line of this pixmap ends after 45 bytes and the two defines of the bitmap below
    // after 37. The fault positions 50, 50 and 40 therefore lie past the headers, while position 0
    // fails at the very start.
    const std::string pixmap = quotedPixmap("2 2 1 1", "\"a c #ff0000\",\n\"aa\",\n\"aa\"\n};\n");
    const std::string bitmap = "#define a_width 8\n#define a_height 2\n"
                               "static char a_bits[] = {0x01, 0x02};\n";
    backing.write("in_header.xpm", pixmap);
    backing.write("in_body.xpm", pixmap);
    backing.write("in_body.xbm", bitmap);
    // A complete pixmap whose mask file fails part way.
    backing.write("masked.pm", pixmap);
    backing.write("masked_m.bm", bitmap);
    test_support::FaultRules rules;
    rules.readErrors = {
        {"in_header.xpm", 0}, {"in_body.xpm", 50}, {"in_body.xbm", 50}, {"masked_m.bm", 40}};
    std::string whyNot;
    // Gives null where the faulty file system cannot be mounted, with the reason in whyNot; the
    // test is then skipped, not failed.
    auto mount = test_support::FaultMount::mount(backing.path(), rules, whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    for (const char* name : {"in_header.xpm", "in_body.xpm", "in_body.xbm", "masked.pm"}) {
        SCOPED_TRACE(name);
        // The path must lead through the mount, as the same files read without error in the
        // backing directory. For masked.pm the pixmap reads completely and the error comes from
        // masked_m.bm.
        const DecodeReport report = reportOf(mount->path() + "/" + name);
        expectReport(report, DecodeProblem::ReadError);
        EXPECT_EQ(report.systemError, EIO);
        EXPECT_EQ(describeDecodeReport(report), std::string("read failed: ") + std::strerror(EIO));
    }
}

// The mask has 4 rows and the pixmap 2, so the expected count shows which of the two files a
// report speaks of.
TEST(DecodeReport, APixmapsOwnProblemsComeBeforeItsMaskFiles) {
    ScratchDir dir;
    const std::string colours = "\"a c red\",\n";
    const std::string complete =
        quotedPixmap("8 2 1 1", colours + "\"aaaaaaaa\",\n\"aaaaaaaa\"\n};\n");
    const std::string cut = quotedPixmap("8 2 1 1", colours + "\"aaaaaaaa\",\n");
    const std::string maskHeader = "#define m_width 8\n#define m_height 4\n";
    // At width 8 each row is one value, so three values fill 3 of the 4 rows.
    const std::string shortMask = maskHeader + "static char m_bits[] = {0x01, 0x02, 0x03";
    const std::string wholeMask = maskHeader + "static char m_bits[] = {1, 2, 3, 4};\n";

    // The mask is written before the pixmap is decoded, since the holder looks for it beside the
    // .pm file under the same stem.
    dir.write("short_m.bm", shortMask);
    const DecodeReport maskCut = reportOf(dir.write("short.pm", complete));
    // The mask file's rows: 3 of its 4.
    expectReport(maskCut, DecodeProblem::RowsMissing, 4, 3);

    dir.write("both_m.bm", shortMask);
    // Both files are cut here, and the counts 2 and 1 are the pixmap's; the mask's would be 4 and
    // 3.
    expectReport(reportOf(dir.write("both.pm", cut)), DecodeProblem::RowsMissing, 2, 1);

    dir.write("whole_m.bm", wholeMask);
    // A mask of 8 x 4 over a pixmap of 8 x 2 is no problem in itself.
    expectReport(reportOf(dir.write("whole.pm", complete)), DecodeProblem::None);

    // A mask file without data values leaves the pixmap's own mask: no problem.
    dir.write("bare_m.bm", maskHeader);
    expectReport(reportOf(dir.write("bare.pm", complete)), DecodeProblem::None);
    // An empty file is a problem when it is the icon, but not when it is only the mask.
    dir.write("empty_m.bm", "");
    expectReport(reportOf(dir.write("empty.pm", complete)), DecodeProblem::None);
}

TEST(DecodeReport, DescriptionsForPeople) {
    // Fields not set here keep their defaults, so each description is tested without decoding a
    // file.
    const auto report = [](DecodeProblem problem, int32_t expected, int32_t found) {
        DecodeReport r;
        r.problem = problem;
        r.expected = expected;
        r.found = found;
        return r;
    };
    DecodeReport png = report(DecodeProblem::NotAnIcon, 0, 0);
    png.looksLike = ImageKind::Png;
    DecodeReport huge = report(DecodeProblem::TooLarge, 32768, 32768);
    // Differs from the INT32_MAX that decoding reports above, so the text must take the limit from
    // the report and not from a constant.
    huge.limit = 268435456;
    DecodeReport missing = report(DecodeProblem::CannotOpen, 0, 0);
    missing.systemError = ENOENT;
    // The sentences put found before expected, except for TooLarge, where expected is the width
    // and comes first. An image kind is named only when looksLike holds one.
    const std::pair<DecodeReport, std::string> cases[] = {
        {DecodeReport(), "complete"},
        {report(DecodeProblem::RowsMissing, 32, 0), "pixel rows missing: 0 of 32 read"},
        {report(DecodeProblem::ColoursMissing, 4, 1), "colour lines missing: 1 of 4 read"},
        {report(DecodeProblem::ShortRows, 64, 12), "short pixel lines: 12 of 64 rows"},
        {png, "not an X icon: a PNG image"},
        {report(DecodeProblem::NotAnIcon, 0, 0), "not an X icon"},
        {huge, "32768x32768 pixels pass the limit of 268435456 bytes per block"},
        {missing, std::string("cannot open: ") + std::strerror(ENOENT)},
        {report(DecodeProblem::NotARegularFile, 0, 0), "not a regular file"},
        {report(DecodeProblem::Empty, 0, 0), "empty file"},
    };
    for (const auto& [r, text] : cases)
        EXPECT_EQ(describeDecodeReport(r), text);
}
