// Opening a regular file already checked: only a regular file (links followed) is opened,
// and what is not one is refused by its status, before any open could block or have an
// effect of its own.
#include "hierarchy/system/regular_file_open.hpp"
#include "support/open_descriptors.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using com::dax::mirl::hierarchy::detail::Descriptor;
using com::dax::mirl::hierarchy::detail::kNotARegularFile;
using com::dax::mirl::hierarchy::detail::openRegularFile;
using test_support::openDescriptors;
using test_support::ScratchDir;

TEST(OpenRegularFile, OpensARegularFileThroughLinksForReading) {
    ScratchDir dir;
    const std::string file = dir.write("icon.xpm", "twelve bytes");
    ASSERT_EQ(::symlink("icon.xpm", dir.pathOf("link").c_str()), 0);
    for (const std::string& path : {file, dir.pathOf("link")}) {
        SCOPED_TRACE(path);
        Descriptor opened;
        struct stat status {};
        ASSERT_EQ(openRegularFile(path.c_str(), opened, status), 0);
        ASSERT_TRUE(opened.valid());
        EXPECT_EQ(status.st_size, 12);
        const int flags = ::fcntl(opened.get(), F_GETFL);
        EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
        EXPECT_NE(flags & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(opened.get(), F_GETFD) & FD_CLOEXEC, 0);
        char first = 0;
        EXPECT_EQ(::read(opened.get(), &first, 1), 1);
        EXPECT_EQ(first, 't');
    }
}

// A FIFO without a writer would block a plain open for reading, and opening a device or
// socket may have effects of its own: none of them is opened.
TEST(OpenRegularFile, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.pathOf("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.pathOf("directory").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("missing", dir.pathOf("dangling").c_str()), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.pathOf("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        int expected;
    };
    const Case cases[] = {
        {dir.pathOf("fifo"), kNotARegularFile}, {dir.pathOf("directory"), kNotARegularFile},
        {socketPath, kNotARegularFile},         {"/dev/null", kNotARegularFile},
        {dir.pathOf("missing"), ENOENT},        {dir.pathOf("dangling"), ENOENT},
        {dir.pathOf("fifo") + "/x", ENOTDIR},
    };
    const int before = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Descriptor opened(::open("/dev/null", O_RDONLY | O_CLOEXEC)); // dropped on failure
        struct stat status {};
        EXPECT_EQ(openRegularFile(c.path.c_str(), opened, status), c.expected);
        EXPECT_FALSE(opened.valid());
        EXPECT_EQ(openDescriptors(), before);
    }
    ::close(listener);
}
