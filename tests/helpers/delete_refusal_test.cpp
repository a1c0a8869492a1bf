// deletePath refuses a path ending in "." or ".." and the root directory, with EINVAL and
// before anything is removed: run from a working directory inside a small tree, and, for
// the root, in a child process shut into a scratch directory with chroot (needs root).
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"
#include "support/bounded_run.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace fs_test;

// Changes the working directory for its lifetime, and goes back on the way out.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& directory)
        : m_previous(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        m_entered = m_previous >= 0 && ::chdir(directory.c_str()) == 0;
    }
    ~WorkingDirectory() {
        if (m_previous >= 0) {
            if (::fchdir(m_previous) != 0)
                ADD_FAILURE() << "cannot go back to the previous working directory";
            ::close(m_previous);
        }
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    bool entered() const { return m_entered; }

private:
    int m_previous;
    bool m_entered = false;
};

// A small tree under `base`: work/ holds a file and dir/, which holds a file and sub/,
// which holds a file.
void makeTree(const std::string& base) {
    makeDir(base);
    makeDir(base + "/work");
    writeFile(base + "/work/w", "w");
    makeDir(base + "/work/dir");
    writeFile(base + "/work/dir/d", "d");
    makeDir(base + "/work/dir/sub");
    writeFile(base + "/work/dir/sub/s", "s");
}

class DeleteRefusal : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        makeTree(path("tree"));
    }
};

TEST_F(DeleteRefusal, ALastComponentDotOrDotDotRemovesNothing) {
    struct Case {
        const char* workingDirectory; // within the tree
        const char* path;
    };
    const Case cases[] = {
        {"work/dir/sub", "."},
        {"work/dir/sub", "./"},
        {"work/dir/sub", ".."},
        {"work/dir/sub", "../"},
        {"work", "dir/."},
        {"work", "dir/sub/.."},
        {"work", "dir/sub/./"},
        {"work", "dir/..//"},
        {"work", "./dir/sub/../.."},
        {"work", "missing/.."},
        {"work/dir/sub", "../.././//"},
    };
    // Each case on a tree of its own, so that one removal cannot hide another.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("deletePath(\"") + c.path + "\") in " + c.workingDirectory);
        const std::string base = path("case" + std::to_string(++number));
        makeTree(base);
        const Snapshot before = snapshot(base);
        WorkingDirectory inside(base + "/" + c.workingDirectory);
        ASSERT_TRUE(inside.entered()) << std::strerror(errno);
        EXPECT_EQ(file_helper::deletePath(ostr(c.path)), EINVAL);
        EXPECT_EQ(describe(snapshot(base)), describe(before));
    }
    // The same through an absolute path.
    const Snapshot before = snapshot(path("tree"));
    EXPECT_EQ(file_helper::deletePath(ostr(path("tree/work/dir/."))), EINVAL);
    EXPECT_EQ(describe(snapshot(path("tree"))), describe(before));
}

TEST_F(DeleteRefusal, AFinalSeparatorOrALinkToDotDotIsNoRefusal) {
    WorkingDirectory inside(path("tree/work"));
    ASSERT_TRUE(inside.entered()) << std::strerror(errno);
    // A link whose target is ".." goes as a link; its target stays.
    makeLink("..", "up");
    EXPECT_EQ(file_helper::deletePath(ostr("up")), 0);
    EXPECT_FALSE(exists("up"));
    EXPECT_TRUE(exists("w"));

    EXPECT_EQ(file_helper::deletePath(ostr("dir/sub//")), 0);
    EXPECT_FALSE(exists("dir/sub"));
    EXPECT_TRUE(exists("dir/d"));
    EXPECT_EQ(file_helper::deletePath(ostr("dir/")), 0);
    EXPECT_FALSE(exists("dir"));
    EXPECT_TRUE(exists("w"));
}

// In a child shut into work/ of the tree: every spelling of the root is refused, and a
// link to the root goes as a link. The child calls nothing before it has checked that
// its root is the tree.
TEST_F(DeleteRefusal, TheRootDirectoryRemovesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "chroot needs root";
    const std::string jail = path("tree/work");
    makeLink("/", jail + "/to-root");
    const struct stat jailStatus = lstatOf(jail);
    const Snapshot before = snapshot(jail);

    const test_support::Outcome outcome = test_support::runBounded(
        [&]() -> std::string {
            if (::chroot(jail.c_str()) != 0)
                return std::string("skip: chroot: ") + std::strerror(errno);
            struct stat root;
            if (::chdir("/") != 0 || ::stat("/", &root) != 0 || root.st_dev != jailStatus.st_dev ||
                root.st_ino != jailStatus.st_ino)
                return "the root after chroot is not the scratch tree";
            std::string failures;
            for (const char* spelling : {"/", "//", "/.", "/..", "///", "/dir/..", "/to-root/"}) {
                const long status = file_helper::deletePath(ostr(spelling));
                if (status != EINVAL)
                    failures += std::string(spelling) + " gave " + std::to_string(status) + "; ";
            }
            if (::access("/dir/sub/s", F_OK) == 0) {
                const long status = file_helper::deletePath(ostr("/to-root"));
                if (status != 0 || ::access("/to-root", F_OK) == 0 || ::access("/w", F_OK) != 0)
                    failures += "the link to the root gave " + std::to_string(status) + "; ";
            }
            return failures;
        },
        test_support::Bound{});
    if (outcome.failure.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << outcome.failure;
    EXPECT_TRUE(outcome.exitedCleanly && outcome.failure.empty())
        << test_support::describe(outcome, test_support::Bound{});
    const Snapshot after = snapshot(jail);
    // Only the link is gone, which also moved the tree's modification time.
    Snapshot expected = before;
    expected.erase("to-root");
    if (after.count(".") != 0)
        expected["."].mtime = after.at(".").mtime;
    EXPECT_EQ(describe(after), describe(expected));
}

} // namespace
