// Line reading of FileInStream: the line rules, the returned bytes and the position
// after every call, at the edges of the stream's read-ahead buffer and of 256-byte
// blocks, with zero bytes anywhere, and mixed with the other reading operations.
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;

struct Line {
    std::string text;
    int64_t positionAfter;
    bool operator==(const Line& o) const {
        return text == o.text && positionAfter == o.positionAfter;
    }
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    out << '"';
    for (unsigned char c : line.text) {
        if (c >= 0x20 && c < 0x7F)
            out << c;
        else
            out << "\\x" << std::hex << int(c) << std::dec;
    }
    return out << "\"@" << line.positionAfter;
}

// The line text of a readLine result, checking that it ends with exactly one 0 byte.
std::string lineText(const Sequence<int8_t>& result) {
    EXPECT_GT(result.getLength(), 0);
    EXPECT_EQ(result[result.getLength() - 1], 0);
    return test_support::lineOf(result);
}

// Every line of the stream with the position after it, until the empty result.
std::vector<Line> readAllLines(FileInStream& stream) {
    std::vector<Line> lines;
    for (;;) {
        Sequence<int8_t> result = stream.readLine();
        if (result.getLength() == 0)
            break;
        lines.push_back({lineText(result), stream.getPosition()});
    }
    return lines;
}

// The line rules, byte by byte: a line ends at CR, LF or CR LF.
std::vector<Line> expectedLines(const std::string& bytes) {
    std::vector<Line> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        std::string text = bytes.substr(start, i - start);
        if (i < bytes.size()) {
            const bool crLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
            i += crLf ? 2 : 1;
        }
        lines.push_back({text, static_cast<int64_t>(i)});
    }
    return lines;
}

class LineReading : public ::testing::Test {
protected:
    std::vector<Line> linesOf(const std::string& bytes) {
        Reference<FileInStream> stream(new FileInStream(ostr(m_dir.write("lines", bytes))));
        return readAllLines(*stream.get());
    }
    ScratchDir m_dir;
};

TEST_F(LineReading, LineRulesOnSmallFiles) {
    struct Case {
        std::string bytes;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"abc\n", {{"abc", 4}}},
        {"\n\n", {{"", 1}, {"", 2}}},
        {"a\r\nb", {{"a", 3}, {"b", 4}}},
        {"a\rb", {{"a", 2}, {"b", 3}}},
        {"a\n\rb", {{"a", 2}, {"", 3}, {"b", 4}}},
        {"a\r\r\nb\r", {{"a", 2}, {"", 4}, {"b", 6}}},
        {"\r", {{"", 1}}},
        {"\r\n", {{"", 2}}},
        {"no terminator", {{"no terminator", 13}}},
        {std::string("a\0b\nc\0", 6), {{std::string("a\0b", 3), 4}, {std::string("c\0", 2), 6}}},
        {std::string("\0\0\r\0", 4), {{std::string("\0\0", 2), 3}, {std::string("\0", 1), 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(linesOf(c.bytes), c.lines);
    }
}

// Terminator patterns placed so that they straddle each block edge a reader could
// have: the 256-byte blocks, the stream's own read-ahead buffer, and its second fill.
TEST_F(LineReading, TerminatorsAtBlockEdges) {
    const size_t edges[] = {256, 512, FileInStream::readAheadSize, 2 * FileInStream::readAheadSize};
    const std::string patterns[] = {"\r\n", "\rx", "\n\r", "\r", "\n", "\r\r", "\n\n", "\r\n\r\n"};
    for (size_t edge : edges) {
        for (const std::string& pattern : patterns) {
            for (int shift = -3; shift <= 2; ++shift) {
                // Short lines first, so the edge falls inside a line, not at a file edge.
                std::string bytes;
                while (bytes.size() + 40 < edge + shift)
                    bytes += std::string(37, static_cast<char>('a' + bytes.size() % 26)) + "\n";
                bytes.resize(edge + shift, 'q');
                bytes += pattern + "tail\nend";
                SCOPED_TRACE("edge " + std::to_string(edge) + " shift " + std::to_string(shift) +
                             " pattern " + ::testing::PrintToString(pattern));
                EXPECT_EQ(linesOf(bytes), expectedLines(bytes));
            }
        }
    }
}

// Lines of every length up to beyond two 128-byte steps of the terminator search, one
// after the other, so that each ends at another offset of the bytes searched at once, and
// the search window runs past the data's end for the last ones.
TEST_F(LineReading, LinesOfEveryLengthAroundTheSearchWindow) {
    for (const std::string& ending : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
        std::string bytes;
        for (size_t length = 0; length <= 300; ++length)
            bytes += std::string(length, static_cast<char>('a' + length % 26)) + ending;
        bytes += "last";
        SCOPED_TRACE(::testing::PrintToString(ending));
        EXPECT_EQ(linesOf(bytes), expectedLines(bytes));
    }
}

// A zero byte at every offset of a line that shares a block with its terminator, and of
// a line that crosses the edge of the read-ahead buffer, is kept with all that follows.
TEST_F(LineReading, ZeroBytesAtEveryAlignmentAreKept) {
    struct Layout {
        size_t lead; // bytes of earlier lines, so the tested line starts here
        size_t length;
    };
    const Layout layouts[] = {{0, 300}, {200, 120}, {FileInStream::readAheadSize - 150, 300}};
    for (const Layout& layout : layouts) {
        std::string lead(layout.lead ? layout.lead - 1 : 0, 'L');
        if (layout.lead)
            lead += '\n';
        for (size_t zeroAt = 0; zeroAt < layout.length; ++zeroAt) {
            std::string text(layout.length, 'z');
            text[zeroAt] = '\0';
            const std::string bytes = lead + text + "\r\nnext\n";
            SCOPED_TRACE("lead " + std::to_string(layout.lead) + " zero at " +
                         std::to_string(zeroAt));
            const std::vector<Line> lines = linesOf(bytes);
            ASSERT_EQ(lines, expectedLines(bytes));
        }
    }
}

TEST_F(LineReading, LongLinesComeBackWhole) {
    const size_t lengths[] = {600, FileInStream::readAheadSize,
                              3 * FileInStream::readAheadSize + 7};
    for (size_t length : lengths) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>(1 + i % 250 + (i % 250 >= 9 ? 4 : 0)); // never CR or LF
        for (const std::string& ending : {std::string("\r\n"), std::string("\r"), std::string()}) {
            const std::string bytes = text + ending + "x";
            SCOPED_TRACE(std::to_string(length) + " " + ::testing::PrintToString(ending));
            EXPECT_EQ(linesOf(bytes), expectedLines(bytes));
        }
    }
}

TEST_F(LineReading, FilesOfLoneCarriageReturnsAndMixedEndings) {
    std::string crOnly, mixed;
    const char* endings[] = {"\n", "\r\n", "\r", "\n\r"};
    for (int i = 0; i < 40000; ++i) {
        crOnly += std::string(i % 17, 'c') + "\r";
        mixed += std::string(i % 23, 'm') + endings[i % 4];
    }
    EXPECT_EQ(linesOf(crOnly), expectedLines(crOnly));
    EXPECT_EQ(linesOf(mixed), expectedLines(mixed));
}

TEST_F(LineReading, EndOfFileClosedStreamAndRewind) {
    Reference<FileInStream> stream(new FileInStream(ostr(m_dir.write("f", "one\ntwo"))));
    EXPECT_EQ(lineText(stream->readLine()), "one");
    EXPECT_EQ(lineText(stream->readLine()), "two");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stream->readLine().getLength(), 0);
    EXPECT_EQ(stream->getPosition(), 7);

    stream->seek(0);
    EXPECT_EQ(lineText(stream->readLine()), "one");
    EXPECT_EQ(stream->getPosition(), 4);

    stream->closeInput();
    EXPECT_EQ(stream->readLine().getLength(), 0);
    EXPECT_EQ(stream->getPosition(), 4);

    Reference<FileInStream> missing(new FileInStream(ostr(m_dir.pathOf("does-not-exist"))));
    EXPECT_EQ(missing->readLine().getLength(), 0);
    EXPECT_EQ(missing->getPosition(), 0);
}

// The other operations see the stream exactly where the last line ended, although the
// stream has read further ahead.
TEST_F(LineReading, OtherOperationsContinueAfterTheLine) {
    const std::string bytes = "first\r\nsecond\rthird\nfourth";
    Reference<FileInStream> stream(new FileInStream(ostr(m_dir.write("f", bytes))));
    EXPECT_EQ(lineText(stream->readLine()), "first");
    EXPECT_EQ(stream->available(), static_cast<int32_t>(bytes.size()) - 7);
    EXPECT_EQ(stream->getLength(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(stream->getPosition(), 7);

    Sequence<int8_t> data;
    ASSERT_EQ(stream->readBytes(data, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getConstArray()), 3), "sec");
    EXPECT_EQ(lineText(stream->readLine()), "ond");

    stream->skipBytes(2);
    EXPECT_EQ(lineText(stream->readLine()), "ird");
    stream->skipBytes(-3);
    EXPECT_EQ(stream->getPosition(), 17);
    EXPECT_EQ(lineText(stream->readLine()), "rd");

    stream->seek(14);
    EXPECT_EQ(lineText(stream->readLine()), "third");
    EXPECT_EQ(lineText(stream->readLine()), "fourth");
    EXPECT_EQ(stream->available(), 0);
    ASSERT_EQ(stream->readBytes(data, 10), 0);
    EXPECT_EQ(data.getLength(), 0);
}

void append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The end of the file is what a read the caller asked for found: never the stream's own
// read-ahead. A file that grows after a read that ended exactly at its end, or after a
// line, goes on; a read that came back short ends the data until the stream is moved.
TEST_F(LineReading, AGrowingFileGoesOnAfterReadsThatDidNotComeBackShort) {
    const std::string path = m_dir.write("growing", "abc");
    Reference<FileInStream> stream(new FileInStream(ostr(path)));
    Sequence<int8_t> data;
    ASSERT_EQ(stream->readBytes(data, 3), 3);
    append(path, "new line\n");
    EXPECT_EQ(lineText(stream->readLine()), "new line");
    EXPECT_EQ(stream->getPosition(), 12);

    // A line whose CR ended the data: the look-ahead for its LF found nothing.
    append(path, "cr\r");
    EXPECT_EQ(lineText(stream->readLine()), "cr");
    append(path, "\nafter\n");
    EXPECT_EQ(lineText(stream->readLine()), "");
    EXPECT_EQ(lineText(stream->readLine()), "after");

    // A last line without terminator, then more.
    append(path, "tail");
    EXPECT_EQ(lineText(stream->readLine()), "tail");
    append(path, "-more\n");
    EXPECT_EQ(lineText(stream->readLine()), "-more");
    EXPECT_EQ(stream->getPosition(), 32);

    // readBytes that came back short and readLine that found nothing mark the end; it
    // stays until a move.
    EXPECT_EQ(stream->readBytes(data, 10), 0);
    append(path, "late\n");
    EXPECT_EQ(stream->readLine().getLength(), 0);
    stream->seek(32);
    EXPECT_EQ(lineText(stream->readLine()), "late");
    EXPECT_EQ(stream->readLine().getLength(), 0);
    append(path, "later\n");
    EXPECT_EQ(stream->readLine().getLength(), 0);
    stream->skipBytes(0);
    EXPECT_EQ(lineText(stream->readLine()), "later");
}

// A FIFO gives its lines as they arrive: readLine returns a line once its terminator
// has been read, while the writer is still open and has written nothing more.
TEST_F(LineReading, AFifoDeliversEachLineWhileTheWriterIsStillOpen) {
    const std::string path = m_dir.pathOf("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::promise<void> lineRead;
    std::future<void> lineReadSeen = lineRead.get_future();
    std::atomic<bool> writerClosed{false};
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        const std::string first = "first\r\n";
        ssize_t written = ::write(fd, first.data(), first.size());
        // Waits for the reader; the bound keeps a reader that waits for more data
        // from hanging the test.
        lineReadSeen.wait_for(std::chrono::seconds(20));
        const std::string second = "second\n";
        written += ::write(fd, second.data(), second.size());
        (void)written;
        writerClosed = true;
        ::close(fd);
    });
    Reference<FileInStream> stream(new FileInStream(ostr(path)));
    EXPECT_EQ(lineText(stream->readLine()), "first");
    EXPECT_FALSE(writerClosed.load()) << "readLine waited for the writer to close";
    EXPECT_EQ(stream->getPosition(), 7);
    lineRead.set_value();
    EXPECT_EQ(lineText(stream->readLine()), "second");
    EXPECT_EQ(stream->readLine().getLength(), 0);
    writer.join();
}

} // namespace
