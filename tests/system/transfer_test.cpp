// Reading and writing whole runs: a run ends at its length, at the end of the data or at an
// error, never at a short transfer; a positioned write leaves the descriptor's offset.
#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/transfer.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

using com::dax::mirl::hierarchy::detail::Descriptor;
using com::dax::mirl::hierarchy::detail::readAll;
using com::dax::mirl::hierarchy::detail::writeAll;
using test_support::ScratchDir;

namespace {

std::string numbered(size_t length) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

} // namespace

// A pipe hands its data over in pieces: reading and writing go on until the whole run
// is through, and a reader stops at the end of the data.
TEST(Transfer, ARunThroughAPipeArrivesWhole) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Descriptor reader(ends[0]), writer(ends[1]);
    const std::string sent = numbered(1 << 20); // far more than the pipe holds
    int writeError = -1;
    size_t written = 0;
    std::thread sender([&] {
        writeError = writeAll(writer.get(), sent.data(), sent.size(), written);
        writer.reset();
    });
    std::string got(sent.size() + 10, '\0');
    size_t count = 0;
    EXPECT_EQ(readAll(reader.get(), &got[0], got.size(), count), 0);
    sender.join();
    EXPECT_EQ(writeError, 0);
    EXPECT_EQ(written, sent.size());
    ASSERT_EQ(count, sent.size()); // stopped at the end, short of the length asked for
    EXPECT_TRUE(got.compare(0, count, sent) == 0);
}

TEST(Transfer, APositionedWriteLeavesTheDescriptorsOffset) {
    ScratchDir dir;
    const std::string path = dir.write("file", "0123456789");
    Descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(file.valid());
    ASSERT_EQ(::lseek(file.get(), 2, SEEK_SET), 2);
    size_t written = 0;
    EXPECT_EQ(writeAll(file.get(), "abc", 3, written, 6), 0);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(::lseek(file.get(), 0, SEEK_CUR), 2);
    EXPECT_EQ(writeAll(file.get(), "XY", 2, written), 0);
    std::string content(12, '\0');
    size_t count = 0;
    EXPECT_EQ(readAll(file.get(), &content[0], content.size(), count), 0);
    EXPECT_EQ(count, 6u); // from offset 4 to the end
    ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(readAll(file.get(), &content[0], content.size(), count), 0);
    EXPECT_EQ(content.substr(0, count), "01XY45abc9");
}

TEST(Transfer, ErrorsAreReportedWithWhatWentThrough) {
    ScratchDir dir;
    const std::string path = dir.write("file", "content");
    Descriptor readOnly(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    size_t written = 7;
    EXPECT_EQ(writeAll(readOnly.get(), "x", 1, written), EBADF);
    EXPECT_EQ(written, 0u);
    char buffer[4];
    size_t got = 9;
    EXPECT_EQ(readAll(-1, buffer, sizeof buffer, got), EBADF);
    EXPECT_EQ(got, 0u);
    // /dev/full takes nothing: ENOSPC.
    Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (full.valid()) {
        EXPECT_EQ(writeAll(full.get(), "x", 1, written), ENOSPC);
    }
}
