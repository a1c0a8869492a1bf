// The icon line source against FileInStream::readLine: on every hostile input of the
// table, the same lines (bytes, zero bytes included, and number); and a file that shrinks
// or grows after it was measured.
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/whole_file_lines.hpp"
#include "hierarchy/system/descriptor.hpp"
#include "support/byte_sequences.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::hierarchy::WholeFileLines;
using com::dax::mirl::uno::Sequence;
using test_support::ScratchDir;
using test_support::writeFile;

// Collects what readLine gives until the end of the file, as the reference for the other line
// source.
std::vector<std::string> readLineLines(const std::string& path) {
    FileInStream stream(rtl::OString(path.c_str()));
    std::vector<std::string> lines;
    for (;;) {
        const Sequence<int8_t> line = stream.readLine();
        // Length 0 means the end of the file. An empty line still carries its closing 0 byte, so
        // it has length 1 and is kept as an empty string.
        if (line.getLength() == 0)
            return lines;
        lines.push_back(test_support::lineOf(line));
    }
}

com::dax::mirl::hierarchy::detail::Descriptor openForReading(const std::string& path) {
    return com::dax::mirl::hierarchy::detail::Descriptor(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// Copies each view into a string of its own, so the result does not depend on the source's buffer.
// The error check after the loop tells a real end from a failed read; it is an EXPECT, so the
// caller still compares the lines.
std::vector<std::string> sourceLines(WholeFileLines& source) {
    std::vector<std::string> lines;
    std::string_view line;
    while (source.nextLine(line))
        lines.emplace_back(line);
    EXPECT_EQ(source.readError(), 0);
    return lines;
}

// The length comes from the caller and is not measured here, so a test can state one that differs
// from the file's real size.
std::vector<std::string> sourceLines(const std::string& path, int64_t length) {
    WholeFileLines source(openForReading(path), length);
    return sourceLines(source);
}

struct HostileInput {
    const char* name;
    std::string bytes;
};

std::vector<HostileInput> hostileInputs() {
    const size_t edge = FileInStream::readAheadSize;
    const size_t window = WholeFileLines::kWindowSize;
    // Inputs holding zero bytes pass an explicit length, since a plain literal would stop at the
    // first one: a, NUL, b, LF, NUL, LF, NUL makes 7. The edge cases use edge - 1 or window - 1
    // filler bytes, which puts the CR or LF at the last position of the first buffer or window and
    // the next byte at the start of the following one. Both sizes come from the classes
    // themselves, so the cases move along when a size changes.
    return {
        {"empty", ""},
        {"lone CR", "\r"},
        {"lone LF", "\n"},
        {"CR LF", "\r\n"},
        {"LF CR ends two lines", "a\n\rb"},
        {"CR at the end", "a\rb\r"},
        {"no final terminator", "a\nlast"},
        {"NULs within and between lines", std::string("a\0b\n\0\n\0", 7)},
        {"NUL before CR LF", std::string("x\0\r\ny", 5)},
        {"CR at a buffer edge", std::string(edge - 1, 'a') + "\rb"},
        {"CR LF split at a buffer edge", std::string(edge - 1, 'a') + "\r\nb"},
        {"LF at a buffer edge", std::string(edge - 1, 'a') + "\n\r"},
        {"very long line", std::string(3 * edge + 17, 'q') + "\r\r\n"},
        {"long line of NULs", std::string(edge + 5, '\0')},
        {"many empty lines", std::string(1000, '\r') + std::string(1000, '\n')},
        {"CR at the window's edge", std::string(window - 1, 'w') + "\r" + std::string(window, 'x')},
        {"CR LF split at the window's edge", std::string(window - 1, 'w') + "\r\nz"},
        {"lone CR at the end of a long file", std::string(2 * window - 1, 'w') + "\r"},
        {"lines over several windows", std::string(5 * window / 3, 'v') + "\n" +
                                           std::string(window, '\0') + "\r\n\r" +
                                           std::string(3 * window, 'u')},
    };
}

TEST(WholeFileLines, GivesReadLinesLinesForHostileInputs) {
    ScratchDir dir;
    const std::string path = dir.path() + "/lines";
    for (const HostileInput& input : hostileInputs()) {
        SCOPED_TRACE(input.name);
        writeFile(path, input.bytes);
        const auto length = static_cast<int64_t>(input.bytes.size());
        // The stated length is the file's real size here, so both readers see the same bytes and
        // no table of expected lines is needed.
        EXPECT_EQ(sourceLines(path, length), readLineLines(path));
    }
}

TEST(WholeFileLines, ReadsOnlyTheMeasuredBytesOfAFileThatGrew) {
    ScratchDir dir;
    const std::string path = dir.path() + "/grown";
    // The first line takes bytes 0 to 3, the second 4 to 8 with its CR LF, and the third starts at
    // 9. A length of 11 therefore keeps two bytes of it, and a length of 8 stops between CR and
    // LF.
    writeFile(path, "one\ntwo\r\nthree\rfour");
    // Measured at 11 bytes, grown since: the lines end inside "three".
    EXPECT_EQ(sourceLines(path, 11), (std::vector<std::string>{"one", "two", "th"}));
    // Measured before a CR LF's LF was written: the CR ends the line as readLine's does.
    EXPECT_EQ(sourceLines(path, 8), (std::vector<std::string>{"one", "two"}));
}

TEST(WholeFileLines, ReadsWhatIsLeftOfAFileThatShrank) {
    ScratchDir dir;
    const std::string path = dir.path() + "/shrunk";
    writeFile(path, "one\ntwo\nthree\n");
    // Opened before the truncation, so the source works on a descriptor whose file shrinks under
    // it.
    com::dax::mirl::hierarchy::detail::Descriptor file = openForReading(path);
    ASSERT_EQ(::truncate(path.c_str(), 6), 0);
    // 14 is the size before the truncation (4 + 4 + 6 bytes), while only 6 bytes are left.
    // sourceLines also expects no read error, so running out of bytes early has to count as an
    // ordinary end.
    WholeFileLines source(std::move(file), 14);
    EXPECT_EQ(sourceLines(source), (std::vector<std::string>{"one", "tw"}));
}

} // namespace
