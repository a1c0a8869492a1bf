// Hostile trees for the file-system operations: directories thousands of levels deep
// (paths far beyond the system's limit), copies and removals with few descriptors left,
// and cycles of symbolic links. Each case runs in a child process within its bound, gives
// exactly the status it names, never a crash, and leaves no descriptor open.
#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/helpers/file_system.hpp"
#include "support/bounded_run.hpp"
#include "support/deep_tree.hpp"
#include "support/open_descriptors.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::Bound;
using test_support::openDescriptors;
using test_support::ScratchDir;

struct DeepTreeCase {
    const char* name;
    int depth;
    // With a value, RLIMIT_NOFILE is lowered to the descriptors open plus 16 and all of
    // them but `freeDescriptors` are taken before the operations run.
    int freeDescriptors;
    long copyStatus;   // of copyPath from the tree to a new place
    long deleteStatus; // of deletePath of the tree, after the copy
};

std::ostream& operator<<(std::ostream& out, const DeepTreeCase& c) {
    return out << c.name;
}

constexpr int kAllFree = -1;

// A copy needs four descriptors at once: a source and a destination directory, the
// file read and the file written; with both directories open but no room for a file, the
// file cannot be opened, which is status 2. A removal needs two: a directory and the one
// it enters.
const DeepTreeCase kDeepTrees[] = {
    {"1500 levels, every path within the system's limit", 1500, kAllFree, 0, 0},
    {"5000 levels, paths beyond the system's limit", 5000, kAllFree, 0, 0},
    {"10000 levels with 16 descriptors", 10000, 16, 0, 0},
    {"64 levels with no descriptor free", 64, 0, EMFILE, EMFILE},
    {"64 levels with one descriptor free", 64, 1, EMFILE, EMFILE},
    {"64 levels with two descriptors free", 64, 2, 2, 0},
    {"64 levels with three descriptors free", 64, 3, 2, 0},
    {"64 levels with four descriptors free", 64, 4, 0, 0},
    {"64 levels with eight descriptors free", 64, 8, 0, 0},
};

class DeepTree : public ::testing::TestWithParam<DeepTreeCase> {};

// The copy is complete when it reports 0, and a removal that reports 0 leaves nothing;
// a removal that fails leaves every level of the tree.
TEST_P(DeepTree, CopyAndDeleteGiveTheirExactStatus) {
    const DeepTreeCase& c = GetParam();
    ScratchDir dir;
    const std::string source = dir.pathOf("tree"), copy = dir.pathOf("copy");
    ASSERT_TRUE(test_support::makeDeepTree(source, c.depth));
    const Bound bound{60, 128};
    const test_support::Outcome outcome = test_support::runBounded(
        [&]() -> std::string {
            std::vector<int> held;
            if (c.freeDescriptors != kAllFree) {
                struct rlimit limit {};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = rlim_t(openDescriptors()) + 16;
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                    return "setrlimit failed";
                for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                    held.push_back(fd);
                for (int k = 0; k < c.freeDescriptors && !held.empty(); ++k) {
                    ::close(held.back());
                    held.pop_back();
                }
            }
            const int before = openDescriptors();
            const long copied = file_helper::copyPath(rtl::OString(copy.c_str()),
                                                      rtl::OString(source.c_str()), false);
            const int afterCopy = openDescriptors();
            const long deleted = file_helper::deletePath(rtl::OString(source.c_str()));
            const int afterDelete = openDescriptors();
            for (int fd : held)
                ::close(fd);

            std::string problems;
            if (copied != c.copyStatus || deleted != c.deleteStatus)
                problems += "copy status " + std::to_string(copied) + ", delete status " +
                            std::to_string(deleted) + "; ";
            const test_support::DeepTreeShape copyShape = test_support::measureDeepTree(copy);
            if (copied == 0 && (copyShape.depth != c.depth || !copyShape.complete))
                problems += "the copy is " + std::to_string(copyShape.depth) + " levels deep" +
                            (copyShape.complete ? "" : " and lacks files") + "; ";
            if (deleted == 0 && ::access(source.c_str(), F_OK) == 0)
                problems += "the tree is still there; ";
            if (deleted != 0 && test_support::measureDeepTree(source).depth != c.depth)
                problems += "a failed delete removed levels; ";
            if (afterCopy != before || afterDelete != before)
                problems += std::to_string(before) + " descriptors before, " +
                            std::to_string(afterCopy) + " after the copy, " +
                            std::to_string(afterDelete) + " after the delete; ";
            return problems;
        },
        bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

INSTANTIATE_TEST_SUITE_P(Trees, DeepTree, ::testing::ValuesIn(kDeepTrees));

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
            // Each stops after 40 links: a cycle of two where it began, the chain at its
            // 40th link.
            const std::pair<std::string, std::string> ends[] = {
                {self, self}, {a, a}, {b, b}, {chainStart, dir.pathOf("chain59")}};
            std::string problems;
            for (const auto& [start, end] : ends) {
                const rtl::OString got = file_helper::resolveLink(rtl::OString(start.c_str()));
                if (std::string(got.view()) != end)
                    problems += start + " gave " + std::string(got.view()) + "; ";
            }
            return problems;
        },
        bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

} // namespace
