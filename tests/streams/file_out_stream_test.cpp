// FileOutStream: writing, positioning, truncation, the closed state, and failures of the
// file system reported as io::IOException.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/file_out_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/file_bytes.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileOutStream;
using com::dax::mirl::io::IOException;
using com::dax::mirl::io::NotConnectedException;
using com::dax::mirl::lang::IllegalArgumentException;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;
using test_support::sequenceOf;

// A write to the closed `stream` raises NotConnectedException with `message`, from the
// stream.
void expectNotConnected(FileOutStream& stream, const std::string& message) {
    try {
        stream.writeBytes(sequenceOf("x"));
        // Reached only if the write returned normally. Without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const NotConnectedException& e) {
        EXPECT_EQ(e.Message.toUtf8(), message);
        // An object with several interface bases has an XInterface part for each, at different
        // addresses. The comparison therefore goes through XOutputStream, the same part the
        // exception's Context has to refer to.
        com::dax::mirl::io::XOutputStream* asOutput = &stream;
        EXPECT_EQ(e.Context.get(), static_cast<com::dax::mirl::uno::XInterface*>(asOutput));
    }
}

class FileOutStreamTest : public ::testing::Test {
protected:
    ScratchDir m_dir;
};

TEST_F(FileOutStreamTest, PathInMissingDirectoryGivesAClosedStream) {
    const std::string path = m_dir.pathOf("missing/out");
    Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
    // The constructor does not raise when the file cannot be opened; it keeps the error number,
    // and the first write reports it together with the path.
    EXPECT_EQ(stream->openError(), ENOENT);
    expectNotConnected(*stream.get(), path + ": cannot open for writing: " + std::strerror(ENOENT));
    // Only the write raises on a stream that never opened; these calls pass without effect.
    stream->flush();
    stream->closeOutput();
    stream->seek(3);
    EXPECT_EQ(stream->getLength(), 0);
    EXPECT_EQ(stream->getPosition(), 0);
}

TEST_F(FileOutStreamTest, WritesPositionsAndOverwrites) {
    const std::string path = m_dir.write("out", "old content to be truncated");
    Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
    // Opening alone empties the file, before anything is written.
    EXPECT_EQ(test_support::readFile(path), "");
    stream->writeBytes(sequenceOf("abc"));
    EXPECT_EQ(stream->getPosition(), 3);
    EXPECT_EQ(stream->getLength(), 3);
    stream->writeBytes(Sequence<int8_t>());
    EXPECT_EQ(stream->getPosition(), 3);
    // Writing in the middle replaces bytes and does not cut the file: "abc" becomes "aXc", so the
    // length stays 3 while the position is 2.
    stream->seek(1);
    stream->writeBytes(sequenceOf("X"));
    EXPECT_EQ(stream->getPosition(), 2);
    EXPECT_EQ(stream->getLength(), 3);
    // Asked again because getLength must not move the position.
    EXPECT_EQ(stream->getPosition(), 2);
    // Cut to 32 bits this would be 3, a valid position, so it must be refused and not wrapped.
    EXPECT_THROW(stream->seek(0x100000000LL + 3), IllegalArgumentException);
    EXPECT_EQ(stream->getPosition(), 2);
    stream->seek(3);
    // The explicit length keeps the null byte, at which a plain C string would end.
    stream->writeBytes(sequenceOf(std::string("d\0e", 3)));
    EXPECT_THROW(stream->seek(-1), IllegalArgumentException);
    EXPECT_EQ(stream->getPosition(), 6);
    // Small writes may still wait in the stream's buffer, so it is flushed before the file is read
    // by another way.
    stream->flush();
    EXPECT_EQ(test_support::readFile(path), std::string("aXcd\0e", 6));
    stream->closeOutput();
    EXPECT_EQ(stream->getPosition(), 6);
    EXPECT_EQ(stream->getLength(), 0);
    expectNotConnected(*stream.get(), path + ": the stream is closed");
    // Closing is not a failure to open, so the error number stays 0 although writes are refused
    // now.
    EXPECT_EQ(stream->openError(), 0);
    EXPECT_EQ(stream->getPosition(), 6);
    stream->closeOutput();
    stream->flush();
}

// Runs `body` in a child process whose files may grow to `limit` bytes, with the signal
// for exceeding it ignored so that the write reports the failure instead; the child's
// exit status tells what it found.
int inChildWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Sets the soft and the hard limit alike. They end with the child and do not touch the
        // parent.
        rlimit size{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            _exit(90);
        // Statuses from 90 up stand for trouble around the body and lie apart from the small
        // values the body returns, so the two cannot be confused.
        int status = 91;
        try {
            status = body();
        } catch (...) {
            status = 92;
        }
        _exit(status);
    }
    int status = 0;
    // waitpid is called only if fork succeeded. The -1 returned here cannot be an exit status,
    // which lies between 0 and 255.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(FileOutStreamTest, FailedWritesRaiseIOException) {
    const std::string expectedEnd = std::string(": ") + std::strerror(EFBIG);
    // The outcome travels as the exit status of the child, because a failed expectation there
    // would be recorded in the child's memory and never reach the parent.
    enum Outcome { Raised = 0, NotRaised = 1, WrongPosition = 2, WrongText = 3, StillOpen = 4 };
    struct Case {
        const char* name;
        std::function<void(FileOutStream&)> failingStep;
        int64_t expectedPosition;
    };
    // Whatever the step, the position afterwards is what the file holds: 1000 bytes.
    const std::string big(100000, 'b'); // larger than the stream's buffer: written at once
    const std::string small(3000, 's'); // waits in the stream's buffer
    // The file may grow to 1000 bytes, so the system stores that many and refuses the rest with
    // EFBIG. The stream must count the part that went in, which gives 1000 in each case.
    const Case cases[] = {
        {"short write", [&](FileOutStream& s) { s.writeBytes(sequenceOf(big)); }, 1000},
        {"buffered, then a write that does not fit",
         [&](FileOutStream& s) {
             // This write succeeds, since the bytes are merely buffered; the failure comes with
             // the next step that has to empty the buffer.
             s.writeBytes(sequenceOf(small));
             s.writeBytes(sequenceOf(big));
         },
         1000},
        {"flush",
         [&](FileOutStream& s) {
             s.writeBytes(sequenceOf(small));
             s.flush();
         },
         1000},
        {"seek",
         [&](FileOutStream& s) {
             s.writeBytes(sequenceOf(small));
             // The pending bytes go out before the move. When that fails the move does not happen,
             // so the position is 1000 and not 0.
             s.seek(0);
         },
         1000},
        {"length",
         [&](FileOutStream& s) {
             s.writeBytes(sequenceOf(small));
             // The length includes buffered bytes, so they are written first and the failure
             // surfaces in a mere query.
             s.getLength();
         },
         1000},
        {"close",
         [&](FileOutStream& s) {
             s.writeBytes(sequenceOf(small));
             s.closeOutput();
         },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file per case, so the size checked at the end comes from this case alone.
        const std::string path = m_dir.pathOf(std::string("limited-") + c.name);
        const int outcome = inChildWithFileSizeLimit(1000, [&]() {
            Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
            try {
                c.failingStep(*stream.get());
                return int(NotRaised);
            } catch (const NotConnectedException&) {
                // The stream was open when the step ran, so an exception for a closed stream is
                // the wrong failure and counts as none.
                return int(NotRaised);
            } catch (const IOException& e) {
                // Checked before the stream is closed below, so it is the state the failed step
                // left behind.
                if (stream->getPosition() != c.expectedPosition)
                    return int(WrongPosition);
                if (e.Message.toUtf8() != path + expectedEnd)
                    return int(WrongText);
            }
            // Closing gives up the file even when it fails.
            try {
                stream->closeOutput();
            } catch (const IOException&) {
            }
            try {
                // Whether or not the close raised, the stream must now count as closed. Another
                // kind of IOException would leave the body and end the child with status 92.
                stream->writeBytes(sequenceOf("x"));
                return int(StillOpen);
            } catch (const NotConnectedException&) {
            }
            return int(Raised);
        });
        EXPECT_EQ(outcome, Raised);
        // Read by the parent after the child has ended: exactly the bytes that fit the limit are
        // in the file.
        EXPECT_EQ(test_support::readFile(path).size(), 1000u);
    }
}

} // namespace
