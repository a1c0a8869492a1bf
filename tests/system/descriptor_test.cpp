// The descriptor owner: closes what it holds exactly once, hands it on when moved, and
// reports the error of an explicit close.
#include "hierarchy/system/descriptor.hpp"
#include "support/open_descriptors.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <utility>

using com::dax::mirl::hierarchy::detail::Descriptor;
using test_support::openDescriptors;

namespace {

int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

TEST(Descriptor, ClosesOnceThroughEveryPath) {
    const int before = openDescriptors();
    int raw = -1;
    {
        Descriptor a(openNull());
        ASSERT_TRUE(a.valid());
        raw = a.get();
        Descriptor b(std::move(a));
        // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state is what is tested
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), raw);
        Descriptor c(openNull());
        c = std::move(b); // closes what c held, takes b's
        EXPECT_EQ(c.get(), raw);
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    EXPECT_FALSE(isOpen(raw));
    EXPECT_EQ(openDescriptors(), before);

    Descriptor kept(openNull());
    const int released = kept.release();
    EXPECT_FALSE(kept.valid());
    EXPECT_TRUE(isOpen(released)); // no longer owned
    kept.reset(released);
    kept.reset();
    EXPECT_FALSE(isOpen(released));
}

TEST(Descriptor, ExplicitCloseReportsItsError) {
    Descriptor fd(openNull());
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd.valid());
    EXPECT_EQ(fd.close(), 0); // nothing left to close
    Descriptor bad(1 << 20);  // no such descriptor
    EXPECT_EQ(bad.close(), EBADF);
}
