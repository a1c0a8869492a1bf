// Hostile path strings through the path helpers, in 8 and 16 bits: paths of a megabyte,
// of 100 000 components, made only of separators or of long chains of "..". Each case
// runs in a child process within 10 s and 64 MB and must give its exact result.
#include "hierarchy/helpers/file_helper.hpp"
#include "support/bounded_run.hpp"
#include "support/runtime_strings.hpp"

#include <gtest/gtest.h>

#include <string>

using test_support::runtimeString;

namespace {

// Compares lengths first, so the loop never indexes past either string. Going through unsigned
// char zero-extends each expected byte: 0xE9 becomes the 16-bit unit 0x00E9, where a signed char
// would give 0xFFE9.
template <class C> bool same(const rtl::StringT<C>& got, const std::string& expected) {
    if (got.getLength() != static_cast<int32_t>(expected.size()))
        return false;
    for (int32_t i = 0; i < got.getLength(); ++i)
        if (got[i] != C(static_cast<unsigned char>(expected[static_cast<size_t>(i)])))
            return false;
    return true;
}

std::string repeat(const std::string& piece, size_t count) {
    std::string s;
    s.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        s += piece;
    return s;
}

// The expected directory, file, extension and erased text belong to the path as given, not to its
// normalized form. One pair of directory and file serves splitfilename, dirname and basename, so
// the three must agree.
struct PathCase {
    std::string name;
    std::string path;
    std::string normalized;
    std::string directory;
    std::string file;
    std::string extension;
    // Tokens count from 0 and a leading separator makes token 0 empty, so erasing token 1 of
    // "/name" leaves "/". The range may start below 0: first -5 with count 10 spans tokens -5 to 4
    // and removes only the five that exist, 0 to 4.
    int eraseFirst;
    int eraseCount;
    std::string erased;
};

// GoogleTest prints the parameter through this; without it the raw bytes of the struct would be
// dumped.
std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << c.name;
}

// Runs the helpers on one path in one character width and returns the names of those that differ,
// so an empty result is a pass. The strings themselves stay out of the message, as they can be a
// megabyte long.
template <class C> std::string verdict(const PathCase& c) {
    const rtl::StringT<C> p = runtimeString<C>(c.path);
    std::string failures;
    if (!same(file_helper::normalizeFileName(p), c.normalized))
        failures += "normalizeFileName; ";
    rtl::StringT<C> directory, file;
    file_helper::splitfilename(p, directory, file);
    if (!same(directory, c.directory) || !same(file, c.file))
        failures += "splitfilename; ";
    if (!same(file_helper::basename(p), c.file))
        failures += "basename; ";
    if (!same(file_helper::dirname(p), c.directory))
        failures += "dirname; ";
    if (!same(file_helper::getExtension(p), c.extension))
        failures += "getExtension; ";
    if (!same(file_helper::eraseToken(p, C('/'), c.eraseFirst, c.eraseCount), c.erased))
        failures += "eraseToken; ";
    return failures;
}

const size_t kMegabyte = 1u << 20;
// Must stay even and at least 10: the cases halve it to pair each "a/" with one "../", and
// subtract up to 5 from that half in unsigned arithmetic.
const size_t kComponents = 100000;

std::vector<PathCase> cases() {
    const std::string longName = repeat("x", kMegabyte);
    const std::string manyComponents = repeat("a/", kComponents - 1) + "b.c";
    // Splitting skips trailing separators and drops just one before the last name: "a//a//" gives
    // directory "a/" and file "a". Normalizing "x/../../" gives "../", since the first ".."
    // cancels x and the second has nothing left to cancel; after a leading "/" such surplus
    // parents vanish.
    return {
        {"OnlySeparators", repeat("/", kMegabyte), "/", "", "", "", 0, 1,
         repeat("/", kMegabyte - 1)},
        {"OneComponentOfAMegabyte", "/" + longName + ".ext", "/" + longName + ".ext", "",
         longName + ".ext", "ext", 1, 1, "/"},
        {"OnlyDots", repeat(".", kMegabyte), repeat(".", kMegabyte), "", repeat(".", kMegabyte), "",
         0, 0, repeat(".", kMegabyte)},
        {"HundredThousandComponents", manyComponents, manyComponents,
         repeat("a/", kComponents - 2) + "a", "b.c", "c", 50000, 1,
         repeat("a/", kComponents - 2) + "b.c"},
        {"RunsOfSeparatorsBetweenComponents", repeat("a//", kComponents), repeat("a/", kComponents),
         repeat("a//", kComponents - 2) + "a/", "a", "", 0, 1,
         "/" + repeat("a//", kComponents - 1)},
        {"EveryComponentClimbedOut",
         repeat("a/", kComponents / 2) + repeat("../", kComponents / 2) + "z", "z",
         repeat("a/", kComponents / 2) + repeat("../", kComponents / 2 - 1) + "..", "z", "", -5, 10,
         repeat("a/", kComponents / 2 - 5) + repeat("../", kComponents / 2) + "z"},
        {"MoreParentsThanComponentsRelative", "x/" + repeat("../", kComponents),
         repeat("../", kComponents - 1), "x/" + repeat("../", kComponents - 2) + "..", "..", "", 0,
         2, repeat("../", kComponents - 1)},
        {"MoreParentsThanComponentsAbsolute", "/" + repeat("../", kComponents) + "z", "/z",
         "/" + repeat("../", kComponents - 1) + "..", "z", "", 1, kComponents, "/z"},
        {"DotComponentsOnly", repeat("/.", kComponents), "/", repeat("/.", kComponents - 1), ".",
         "", 0, 0, repeat("/.", kComponents)},
    };
}

class HostilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostilePath, EightBitHelpersGiveExactResultsWithinBounds) {
    const test_support::Bound bound{10, 64};
    const test_support::Outcome outcome =
        test_support::runBounded([&] { return verdict<char>(GetParam()); }, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

// The same bound holds although each character now takes two bytes.
TEST_P(HostilePath, SixteenBitHelpersGiveExactResultsWithinBounds) {
    const test_support::Bound bound{10, 64};
    const test_support::Outcome outcome =
        test_support::runBounded([&] { return verdict<char16_t>(GetParam()); }, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Paths, HostilePath, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PathCase>& testInfo) {
                             return testInfo.param.name;
                         });

} // namespace
