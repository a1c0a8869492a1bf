// Why a stream did not open: openError() gives the error of the open, and the messages of
// the exceptions name the file and that reason, on real directories, permissions and a
// read-only mount.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/file_out_stream.hpp"
#include "support/fault_fs.hpp"
#include "support/file_bytes.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"
#include "support/unprivileged_run.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::hierarchy::FileOutStream;
using com::dax::mirl::io::NotConnectedException;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;

// The message of the exception that writing to `stream` raises; empty when none is.
std::string notConnectedMessage(FileOutStream& stream) {
    try {
        stream.writeBytes(Sequence<int8_t>(1));
    } catch (const NotConnectedException& e) {
        return e.Message.toUtf8();
    }
    return std::string();
}

std::string cannotOpen(const std::string& path, int errorNumber) {
    return path + ": cannot open for writing: " + std::strerror(errorNumber);
}

class OpenError : public ::testing::Test {
protected:
    ScratchDir m_dir;
};

// Each way an open fails, for both streams; the error stays after closing.
TEST_F(OpenError, TellsWhyTheFileDidNotOpen) {
    m_dir.write("file", "content");
    ASSERT_EQ(::mkdir(m_dir.pathOf("folder").c_str(), 0755), 0);
    struct Case {
        const char* why;
        std::string path;
        int inError;
        int outError;
    } cases[] = {
        {"opened", m_dir.pathOf("file"), 0, 0},
        {"missing file", m_dir.pathOf("missing"), ENOENT, 0},
        {"missing directory", m_dir.pathOf("absent/f"), ENOENT, ENOENT},
        {"a file as a directory", m_dir.pathOf("file/f"), ENOTDIR, ENOTDIR},
        {"a directory", m_dir.pathOf("folder"), 0, EISDIR},
        {"NUL in the name", m_dir.pathOf("file") + std::string("\0x", 2), EINVAL, EINVAL},
        {"empty name", "", ENOENT, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reference<FileInStream> in(new FileInStream(ostr(c.path)));
        EXPECT_EQ(in->openError(), c.inError);
        in->closeInput();
        EXPECT_EQ(in->openError(), c.inError);

        // The out stream goes second: it creates a missing file.
        Reference<FileOutStream> out(new FileOutStream(ostr(c.path)));
        EXPECT_EQ(out->openError(), c.outError);
        if (c.outError != 0) {
            EXPECT_EQ(notConnectedMessage(*out.get()), cannotOpen(c.path, c.outError));
        }
        out->closeOutput();
        EXPECT_EQ(out->openError(), c.outError);
        EXPECT_EQ(notConnectedMessage(*out.get()), c.outError != 0
                                                       ? cannotOpen(c.path, c.outError)
                                                       : c.path + ": the stream is closed");
    }
}

// Permissions apply to an unprivileged user only: the check runs as one.
TEST_F(OpenError, TellsThatTheFileMayNotBeOpened) {
    const std::string locked = m_dir.write("locked", "secret");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(m_dir.path().c_str(), 0755), 0);
    const std::string failure = test_support::runUnprivileged([&]() -> std::string {
        Reference<FileInStream> in(new FileInStream(ostr(locked)));
        if (in->openError() != EACCES)
            return "in: " + std::to_string(in->openError());
        Reference<FileOutStream> out(new FileOutStream(ostr(locked)));
        if (out->openError() != EACCES)
            return "out: " + std::to_string(out->openError());
        const std::string message = notConnectedMessage(*out.get());
        if (message != cannotOpen(locked, EACCES))
            return "message: " + message;
        return std::string();
    });
    EXPECT_EQ(failure, "");
    // The owner gives itself back read permission, which root does not need, to show that
    // the refused opens truncated nothing.
    ASSERT_EQ(::chmod(locked.c_str(), 0400), 0);
    EXPECT_EQ(test_support::readFile(locked), "secret");
}

TEST_F(OpenError, TellsOfAReadOnlyFileSystem) {
    m_dir.write("kept", "old");
    std::string whyNot;
    auto mounted = test_support::ReadOnlyBind::mount(m_dir.path(), whyNot);
    if (!mounted)
        GTEST_SKIP() << whyNot;
    const std::string path = mounted->path() + "/kept";
    Reference<FileOutStream> out(new FileOutStream(ostr(path)));
    EXPECT_EQ(out->openError(), EROFS);
    EXPECT_EQ(notConnectedMessage(*out.get()), cannotOpen(path, EROFS));
    Reference<FileInStream> in(new FileInStream(ostr(path)));
    EXPECT_EQ(in->openError(), 0);
}

// The name is read as UTF-8, so that a message prints as the name was written; a byte
// that is not UTF-8 shows as U+FFFD rather than cutting the message.
TEST_F(OpenError, MessagesShowTheNameAsUtf8) {
    const std::string name = m_dir.pathOf("m\xC3\xA4ngel/\xE4-f");
    Reference<FileOutStream> out(new FileOutStream(ostr(name)));
    EXPECT_EQ(notConnectedMessage(*out.get()),
              cannotOpen(m_dir.pathOf("m\xC3\xA4ngel/\xEF\xBF\xBD-f"), ENOENT));
}

} // namespace
