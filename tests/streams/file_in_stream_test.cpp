// FileInStream as a byte stream: reading, positioning with 32-bit offsets, measuring,
// the closed and never-opened states, and reads far larger than the file.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/measurement_conditions.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::io::IOException;
using com::dax::mirl::lang::IllegalArgumentException;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;
using test_support::sequenceOf;
using test_support::stringOf;

class FileInStreamTest : public ::testing::Test {
protected:
    // Puts the bytes into the file "in" of the scratch directory, replacing what an earlier call
    // left there, and opens a new stream on it.
    Reference<FileInStream> open(const std::string& bytes) {
        return new FileInStream(ostr(m_dir.write("in", bytes)));
    }
    ScratchDir m_dir;
};

TEST_F(FileInStreamTest, PathThatDoesNotExistGivesAClosedStream) {
    Reference<FileInStream> stream(new FileInStream(ostr(m_dir.pathOf("missing/file"))));
    // The content is a marker: a stream that is not open returns 0 and leaves the caller's
    // sequence alone, whereas an open one at its end empties it.
    Sequence<int8_t> data = sequenceOf("keep");
    EXPECT_EQ(stream->readBytes(data, 4), 0);
    EXPECT_EQ(stringOf(data), "keep");
    EXPECT_EQ(stream->readSomeBytes(data, 4), 0);
    EXPECT_EQ(stringOf(data), "keep");
    // Moving a stream that never opened is ignored without an exception, and the position stays 0.
    stream->skipBytes(3);
    stream->seek(2);
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(stream->getLength(), 0);
    EXPECT_EQ(stream->getPosition(), 0);
    EXPECT_EQ(stream->readLine().getLength(), 0);
    stream->closeInput();
}

TEST_F(FileInStreamTest, ReadCountsAndResults) {
    // One read: the count asked for, the count returned, the whole content of the sequence
    // afterwards and the position, which adds up over the steps of a case.
    struct Step {
        int32_t count;
        int32_t expected;
        std::string bytes;
        int64_t positionAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first case the count 10 meets a file of four bytes, so the read gives 4 and "abcd",
    // and the next one gives 0 with the position still 4. The smallest int is spelled as a
    // difference because 2147483648 does not fit an int before the minus is applied.
    const Case cases[] = {
        {"more than the file", {{10, 4, "abcd", 4}, {10, 0, "", 4}}},
        {"exact then end", {{4, 4, "abcd", 4}, {1, 0, "", 4}}},
        {"piecewise", {{1, 1, "a", 1}, {2, 2, "bc", 3}, {5, 1, "d", 4}}},
        {"zero empties the sequence", {{0, 0, "", 0}, {2, 2, "ab", 2}}},
        {"negative empties the sequence", {{-1, 0, "", 0}, {-2147483647 - 1, 0, "", 0}}},
        {"largest count on a short file", {{2147483647, 4, "abcd", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reference<FileInStream> stream = open("abcd");
        for (const Step& step : c.steps) {
            // Filled beforehand so that a read of 0 bytes has something to empty.
            Sequence<int8_t> data = sequenceOf("previous");
            EXPECT_EQ(stream->readBytes(data, step.count), step.expected);
            EXPECT_EQ(stringOf(data), step.bytes);
            EXPECT_EQ(stream->getPosition(), step.positionAfter);
        }
    }
}

// Reads of every size, across the edges of the read-ahead buffer and far beyond it,
// deliver the file's bytes in order and nothing else.
TEST_F(FileInStreamTest, MixedReadSizesDeliverTheFileInOrder) {
    // The fixed seed gives the same content on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The 123 extra bytes keep the end of the file off a buffer edge.
    std::string content(5 * FileInStream::readAheadSize + 123, '\0');
    for (char& c : content)
        c = static_cast<char>(random());
    Reference<FileInStream> stream = open(content);
    // Small reads in between shift the large ones away from the buffer edges. The last count takes
    // whatever the others left, so the delivered bytes can be compared with the whole content.
    const int32_t sizes[] = {1, 100, 70000, 3, 131072, 65536, 65535, 200000, 0x7FFF, 1, 0x7FFFFFFF};
    std::string delivered;
    for (int32_t size : sizes) {
        Sequence<int8_t> data;
        const int32_t got = stream->readBytes(data, size);
        // The sequence is cut to what was read and does not keep the length asked for.
        EXPECT_EQ(got, data.getLength());
        delivered += stringOf(data);
        EXPECT_EQ(stream->getPosition(), static_cast<int64_t>(delivered.size()));
        EXPECT_EQ(stream->available(), static_cast<int32_t>(content.size() - delivered.size()));
    }
    EXPECT_EQ(delivered, content);
}

// A huge count on a short file must not reserve memory for the count: in a child
// process whose address space is limited to far less than 2 GiB, the read succeeds.
TEST_F(FileInStreamTest, LargestCountAllocatesOnlyWhatTheFileHolds) {
    if (test_support::sanitizerReservesAddressSpace())
        GTEST_SKIP() << "sanitizers reserve address space of their own";
    const std::string path = m_dir.write("small", "wxyz");
    // The limit applies to a whole process, so it is set in a child and cannot hinder the tests
    // that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened before the limit is set, so that the read alone is put to the test.
        Reference<FileInStream> stream(new FileInStream(ostr(path)));
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Room for what the process uses now plus a margin well below 2 GiB.
        limit.rlim_cur = 1024UL * 1024 * 1024;
        // The hard limit stays as getrlimit reported it; only the soft one is replaced.
        setrlimit(RLIMIT_AS, &limit);
        Sequence<int8_t> data;
        int32_t got = -1;
        try {
            // A block of nearly 2 GiB cannot be had under a limit of 1 GiB. The failed allocation
            // would raise and end the child with status 3; wrong bytes end it with 4.
            got = stream->readBytes(data, 0x7FFFFFFF);
        } catch (...) {
            _exit(3);
        }
        // _exit leaves at once, so the child neither returns into the test framework nor flushes
        // output buffers it inherited from the parent.
        _exit(got == 4 && stringOf(data) == "wxyz" ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status and fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileInStreamTest, SeekGoesToPositionsAndRefusesWhatIsNone) {
    struct Case {
        int64_t location;
        int64_t position; // after seeking from position 3
        bool refused;     // lang::IllegalArgumentException, the position stays
    };
    const Case cases[] = {
        {5, 5, false},
        {0, 0, false},
        {10, 10, false},                   // the end
        {12, 12, false},                   // past the end, as the file system allows
        {0x7FFFFFFFLL, 0x7FFFFFFF, false}, // the largest position
        {0x80000000LL, 3, true},           // one past it
        {0x100000005LL, 3, true},          // no wrapping to 5
        {-1, 3, true},
        {INT64_MIN, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Reference<FileInStream> stream = open("0123456789");
        // Starting from 3 tells a refused seek, which stays at 3, from one that went to 0 or to a
        // cut-off value.
        stream->skipBytes(3);
        bool refused = false;
        try {
            stream->seek(c.location);
        } catch (const IllegalArgumentException& e) {
            refused = true;
            // Argument positions count from 0, so this names the location.
            EXPECT_EQ(e.ArgumentPosition, 0);
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(stream->getPosition(), c.position);
        EXPECT_EQ(stream->getLength(), 10);
        // Past the end nothing is available, and the count does not go negative: position 12 in
        // ten bytes gives 0, position 5 gives 5.
        EXPECT_EQ(stream->available(), c.position < 10 ? 10 - c.position : 0);
        Sequence<int8_t> data;
        const std::string rest =
            c.position < 10 ? std::string("0123456789").substr(c.position) : "";
        // Measuring must not move the stream: this read has to start at the position checked
        // above, after getLength and available were called.
        EXPECT_EQ(stream->readBytes(data, 20), static_cast<int32_t>(rest.size()));
        EXPECT_EQ(stringOf(data), rest);
    }
}

TEST_F(FileInStreamTest, SkipMovesBothWaysAndRefusesTheBeginning) {
    Reference<FileInStream> stream = open("0123456789");
    Sequence<int8_t> data;
    stream->readBytes(data, 4);
    stream->skipBytes(-2);
    EXPECT_EQ(stream->getPosition(), 2);
    // From 2, going back 3 would end at -1, before the start of the file. The skip is refused as a
    // whole and does not stop at 0.
    EXPECT_THROW(stream->skipBytes(-3), IOException);
    EXPECT_EQ(stream->getPosition(), 2);
    stream->skipBytes(5);
    EXPECT_EQ(stream->getPosition(), 7);
    EXPECT_EQ(stream->available(), 3);
    // Asked again because available must leave the position as it was.
    EXPECT_EQ(stream->getPosition(), 7);
    stream->readBytes(data, 1);
    EXPECT_EQ(stringOf(data), "7");
    stream->skipBytes(0);
    // Of the five bytes asked for, two are left after position 8.
    stream->readBytes(data, 5);
    EXPECT_EQ(stringOf(data), "89");
}

TEST_F(FileInStreamTest, ClosedStreamKeepsItsPosition) {
    Reference<FileInStream> stream = open("0123456789");
    Sequence<int8_t> data;
    stream->readBytes(data, 6);
    stream->closeInput();
    // The stream remembers its position, while available and getLength answer 0 once the file is
    // closed.
    EXPECT_EQ(stream->getPosition(), 6);
    EXPECT_EQ(stream->available(), 0);
    EXPECT_EQ(stream->getLength(), 0);
    data = sequenceOf("kept");
    EXPECT_EQ(stream->readBytes(data, 2), 0);
    EXPECT_EQ(stringOf(data), "kept");
    // On a closed stream both calls are ignored; they neither raise nor change the remembered 6.
    stream->seek(1);
    stream->skipBytes(1);
    EXPECT_EQ(stream->getPosition(), 6);
    // A second close has no effect.
    stream->closeInput();
    EXPECT_EQ(stream->getPosition(), 6);
}

} // namespace
