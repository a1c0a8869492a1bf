// Hostile trees for the file-system operations: directories 5 000 levels deep (paths far
// beyond the system's limit), cycles of symbolic links, and a tree copy with only 32
// file descriptors. Each gives a status number (0 or a positive error number) in a child
// process within its bound, never a crash, and leaves no descriptor open.
#include "support/bounded_run.hpp"
#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/helpers/file_system.hpp"
#include "support/open_descriptors.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using test_support::Bound;
using test_support::ScratchDir;

// Makes `depth` nested directories named "d" under `root`, with a small file "f" at
// every level, walking with relative names so that the depth is not limited by the
// length of a path.
void makeDeepTree(const std::string& root, int depth) {
    ::mkdir(root.c_str(), 0700);
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < depth && current >= 0; ++level) {
        const int file = ::openat(current, "f", O_WRONLY | O_CREAT, 0600);
        if (file >= 0) {
            (void)::write(file, "x", 1);
            ::close(file);
        }
        ::mkdirat(current, "d", 0700);
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY);
        ::close(current);
        current = next;
    }
    if (current >= 0)
        ::close(current);
}

// The depth of the chain of "d" directories under `root`.
int treeDepth(const std::string& root) {
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    while (current >= 0) {
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY);
        ::close(current);
        current = next;
        if (next >= 0)
            ++depth;
    }
    return depth;
}

using test_support::openDescriptors;

std::string statusProblem(const char* what, long status) {
    if (status < 0)
        return std::string(what) + " returned a negative status " + std::to_string(status) + "; ";
    return std::string();
}

const Bound kTreeBound{60, 128};

TEST(HostileTree, CopyAndDeleteOfATree5000LevelsDeepReportAStatus) {
    ScratchDir dir;
    const std::string source = dir.pathOf("deep");
    makeDeepTree(source, 5000);
    ASSERT_EQ(treeDepth(source), 5000);
    const test_support::Outcome outcome = test_support::runBounded(
        [&] {
            const long copied = file_helper::copyPath(rtl::OString(dir.pathOf("copy").c_str()),
                                                      rtl::OString(source.c_str()), false);
            const long deleted = file_helper::deletePath(rtl::OString(source.c_str()));
            const long deletedCopy =
                file_helper::deletePath(rtl::OString(dir.pathOf("copy").c_str()));
            return statusProblem("copyPath", copied) + statusProblem("deletePath", deleted) +
                   statusProblem("deletePath of the copy", deletedCopy);
        },
        kTreeBound);
    EXPECT_TRUE(test_support::withinBound(outcome, kTreeBound)) << describe(outcome, kTreeBound);
}

// Deep, but every path still fits the system's limit: both must succeed completely.
TEST(HostileTree, CopyAndDeleteOfATree1500LevelsDeepSucceed) {
    ScratchDir dir;
    const std::string source = dir.pathOf("s");
    const std::string copy = dir.pathOf("c");
    makeDeepTree(source, 1500);
    const test_support::Outcome outcome = test_support::runBounded(
        [&] {
            std::string problems;
            const long copied = file_helper::copyPath(rtl::OString(copy.c_str()),
                                                      rtl::OString(source.c_str()), false);
            if (copied != 0)
                problems += "copyPath returned " + std::to_string(copied) + "; ";
            if (treeDepth(copy) != 1500)
                problems += "the copy is " + std::to_string(treeDepth(copy)) + " levels deep; ";
            const long deleted = file_helper::deletePath(rtl::OString(source.c_str()));
            if (deleted != 0 || ::access(source.c_str(), F_OK) == 0)
                problems += "deletePath returned " + std::to_string(deleted) + "; ";
            return problems;
        },
        kTreeBound);
    EXPECT_TRUE(test_support::withinBound(outcome, kTreeBound)) << describe(outcome, kTreeBound);
}

TEST(HostileTree, ResolveLinkEndsOnCyclesAndLongChains) {
    ScratchDir dir;
    const std::string self = dir.pathOf("self");
    const std::string a = dir.pathOf("a");
    const std::string b = dir.pathOf("b");
    ASSERT_EQ(::symlink(self.c_str(), self.c_str()), 0);
    ASSERT_EQ(::symlink("b", a.c_str()), 0);
    ASSERT_EQ(::symlink("a", b.c_str()), 0);
    // A chain of 100 links ending in a regular file: longer than any step limit.
    dir.write("end", "x");
    std::string next = "end";
    for (int k = 0; k < 100; ++k) {
        const std::string name = "chain" + std::to_string(k);
        ASSERT_EQ(::symlink(next.c_str(), dir.pathOf(name).c_str()), 0);
        next = name;
    }
    const std::string chainStart = dir.pathOf(next);
    const Bound bound{10, 64};
    const test_support::Outcome outcome = test_support::runBounded(
        [&] {
            std::string problems;
            for (const std::string& start : {self, a, b, chainStart}) {
                const rtl::OString got = file_helper::resolveLink(rtl::OString(start.c_str()));
                if (got.isEmpty())
                    problems += "empty result for " + start + "; ";
            }
            return problems;
        },
        bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

// With RLIMIT_NOFILE at 32, a copy and a delete of a tree 64 levels deep, with from none
// to a few descriptors left free: each call reports a status (an error number when it
// could not finish), and afterwards exactly the same descriptors are open as before.
TEST(HostileTree, TreeCopyUnderADescriptorLimitLeaksNoDescriptor) {
    ScratchDir dir;
    const std::string source = dir.pathOf("tree");
    makeDeepTree(source, 64);
    const Bound bound{30, 64};
    const test_support::Outcome outcome = test_support::runBounded(
        [&] {
            struct rlimit limit {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 32;
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                return std::string("setrlimit failed");
            // Only descriptors below the limit can be used: move nothing, just count.
            std::string problems;
            for (int left = 0; left <= 8; ++left) {
                std::vector<int> held;
                while (openDescriptors() < 32 - left) {
                    const int fd = ::open("/dev/null", O_RDONLY);
                    if (fd < 0)
                        break;
                    held.push_back(fd);
                }
                const int before = openDescriptors();
                const std::string copy = dir.pathOf("copy" + std::to_string(left));
                const long copied = file_helper::copyPath(rtl::OString(copy.c_str()),
                                                          rtl::OString(source.c_str()), false);
                const int afterCopy = openDescriptors();
                if (copied < 0 || (copied == 0 && treeDepth(copy) != 64))
                    problems += "copy with " + std::to_string(left) + " free: status " +
                                std::to_string(copied) + " but depth " +
                                std::to_string(treeDepth(copy)) + "; ";
                if (left == 0 && copied == 0)
                    problems += "copy without a free descriptor reported success; ";
                const long deleted = file_helper::deletePath(rtl::OString(copy.c_str()));
                const int afterDelete = openDescriptors();
                if (deleted < 0)
                    problems += "negative delete status; ";
                if (afterCopy != before || afterDelete != before)
                    problems += "with " + std::to_string(left) +
                                " free: " + std::to_string(before) + " descriptors before, " +
                                std::to_string(afterCopy) + " after the copy, " +
                                std::to_string(afterDelete) + " after the delete; ";
                for (int fd : held)
                    ::close(fd);
            }
            return problems;
        },
        bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

} // namespace
