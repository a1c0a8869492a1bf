/*
 * Checks the path functions of file_helper: normalizing, erasing tokens, splitting into directory
 * and file, taking the extension, and decoding a hex digit. Apart from the hex digit test, the
 * tests run once for char and once for char16_t, from one set of narrow literals. Two slow
 * reference functions restate erasing and normalizing token by token, the second built on the
 * first. The tables hold helper and reference to the same expected text, which is what lets the
 * random tests use the reference where no expected text is written down.
 */
#include "hierarchy/helpers/file_helper.hpp"
#include "support/runtime_strings.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using rtl::OString;
using rtl::OUString;
using test_support::plainText;
using test_support::runtimeString;

// ---- The stepwise rules, written out directly on the runtime's token functions. ----

template <class C>
rtl::StringT<C> referenceEraseToken(const rtl::StringT<C>& text, C sep, int first, int count) {
    // The count shrinks by the tokens that would lie before the text, so it must be adjusted while
    // first is still negative. With first -1 and count 2, one token goes; with -3 and 2 the count
    // becomes -1, the range test below never holds, and the text stays whole.
    if (first < 0) { // only the tokens from 0 to first + count - 1 go
        count = first + count;
        first = 0;
    }
    const int n = text.getTokenCount(sep);
    rtl::StringT<C> result;
    for (int i = 0; i < n; ++i) {
        // Reaching the first erased token jumps past all of them at once, and the token landed on
        // is appended in the same pass. In "a/b/c" with first 1 and count 1, i goes from 1 to 2
        // and "c" follows "a/".
        if (first <= i && i <= first + count)
            i += count;
        result += text.getToken(i, sep);
        // The separator belongs to the token before it, so erasing the last token leaves one
        // behind: "a/b/c" without token 2 is "a/b/".
        if (i < n - 1)
            result += rtl::StringT<C>(&sep, 1);
    }
    return result;
}

// Walks the components with i while n holds how many are left to look at. Both must be kept in
// step with each erasure, because the path is rewritten in place and n is not counted again.
template <class C> rtl::StringT<C> referenceNormalize(rtl::StringT<C> path) {
    const rtl::StringT<C> twoSlashes = runtimeString<C>("//");
    const rtl::StringT<C> dot = runtimeString<C>(".");
    const rtl::StringT<C> dotdot = runtimeString<C>("..");
    // Each pass drops one slash of a pair, so longer runs shrink until none is left. Afterwards an
    // empty token can only stand at the start, meaning the root, or at the end, meaning a trailing
    // slash.
    for (int32_t at; (at = path.indexOf(twoSlashes)) >= 0;)
        path = at == 0 ? path.copy(1) : path.copy(0, at) + path.copy(at + 1);
    int n = path.getTokenCount(C('/'));
    if (n <= 0)
        return path;
    int i = 0;
    while (i < n) {
        rtl::StringT<C> component = path.getToken(i, C('/'));
        if (component == dot) {
            // i stays put, since the next component has moved into this place.
            path = referenceEraseToken(path, C('/'), i, 1);
            n -= 1;
        } else if (component == dotdot) {
            // A ".." that was kept cannot be cancelled by the next one, so "../../a" keeps both,
            // while "a/../../b" loses "a" with the first and keeps the second.
            if (i == 0 || path.getToken(i - 1, C('/')) == dotdot) {
                ++i; // nothing ordinary to remove in a relative path: it stays
            } else if (i == 1 && path.getToken(0, C('/')).isEmpty()) {
                // Only the ".." goes; erasing the empty token before it as well would turn "/../a"
                // into the relative "a".
                path = referenceEraseToken(path, C('/'), 1, 1); // right after the root
                n -= 1;
            } else {
                path = referenceEraseToken(path, C('/'), i - 1, 2);
                n -= 2;
                // Two tokens are gone, so the component after the ".." now sits one place earlier:
                // in "a/b/../c", i goes from 2 to 1, where "c" now is.
                i -= 1;
            }
        } else {
            ++i;
        }
    }
    return path;
}

// ---- Tables of cases, run in both widths. ----

template <class C> class PathHelpers : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(PathHelpers, Widths);

TYPED_TEST(PathHelpers, NormalizeFileNameExamples) {
    using C = TypeParam;
    // A final "." or ".." leaves the slash before it, as in "a/b/." to "a/b/", yet a relative path
    // whose components all cancel becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"a//b///c", "a/b/c"},
        {"//a", "/a"},
        {"/a/./b", "/a/b"},
        {"./a", "a"},
        {"a/b/../c", "a/c"},
        {"a/b/../../c", "c"},
        {"/a/b/../../c", "/c"},
        {"/a/..", "/"},
        {"a/b/.", "a/b/"},
        {"a/b/..", "a/"},
        {"a/b/", "a/b/"},
        {"/", "/"},
        {".../x", ".../x"},
        {"", ""},
        {"../a", "../a"},
        {"../../a", "../../a"},
        {"a/../../b", "../b"},
        {"/../a", "/a"},
        {"/..", "/"},
        {"/a/../..", "/"},
        {"a/..", ""},
        {".", ""},
        {"./", ""},
        {"./.", ""},
        {"/./", "/"},
        {"..", ".."},
        {"../", "../"},
        {"../x/..", "../"},
        {".x/./..", ""},
        {"////", "/"},
        {"a/./b/./", "a/b/"},
    };
    for (const auto& c : cases) {
        auto in = runtimeString<C>(c.first);
        EXPECT_EQ(plainText(file_helper::normalizeFileName(in)), c.second) << "«" << c.first << "»";
        EXPECT_EQ(plainText(referenceNormalize(in)), c.second) << "reference, «" << c.first << "»";
    }
}

TYPED_TEST(PathHelpers, NormalizeFileNameSharesAnUnchangedPath) {
    using C = TypeParam;
    for (const char* s : {"a/b/c", "/usr/lib/", "/", "../a", "../../x/y", ".../.x/..a", "a"}) {
        auto in = runtimeString<C>(s);
        // Comparing the get() pointers demands the very same string block, not just equal text,
        // when there is nothing to normalize.
        EXPECT_EQ(file_helper::normalizeFileName(in).get(), in.get()) << s;
    }
}

TYPED_TEST(PathHelpers, NormalizeFileNameAgreesWithTheStepwiseRuleOnRandomPaths) {
    using C = TypeParam;
    // Dots, near-dots such as "..." and an empty part are mixed in so that cancelling, keeping and
    // slash folding meet in one path.
    const std::vector<std::string> parts = {"a", "bc", ".", "..", "...", ".x", "", "x.", "d"};
    // The fixed seed makes a failing path come up again on the next run.
    std::mt19937 rng(20261220);
    for (int round = 0; round < 30000; ++round) {
        std::string path = (rng() % 3 == 0) ? std::string(1 + rng() % 3, '/') : "";
        int components = static_cast<int>(rng() % 9);
        for (int k = 0; k < components; ++k) {
            if (k > 0)
                path += std::string(1 + (rng() % 4 == 0 ? rng() % 3 : 0), '/');
            path += parts[rng() % parts.size()];
        }
        if (rng() % 4 == 0)
            path += '/';
        auto in = runtimeString<C>(path);
        ASSERT_EQ(plainText(file_helper::normalizeFileName(in)), plainText(referenceNormalize(in)))
            << "«" << path << "»";
    }
}

TYPED_TEST(PathHelpers, EraseTokenExamplesAndNegativeFirst) {
    using C = TypeParam;
    struct Case {
        const char* text;
        int first, count;
        const char* expected;
    };
    // The cases include a first beyond the last token, a count running past the end, and zero or
    // negative counts, which erase nothing.
    const Case cases[] = {
        {"a/b/c", 1, 1, "a/c"},
        {"a/b/c", 0, 1, "b/c"},
        {"a/b/c", 2, 1, "a/b/"},
        {"a/b/c", 1, 5, "a/"},
        {"a/b/c", 0, 0, "a/b/c"},
        {"a/b/c", 7, 1, "a/b/c"},
        {"", 0, 1, ""},
        {"", -1, 2, ""},
        {"a/b/c", -1, 2, "b/c"},
        {"a/b/c", -1, 1, "a/b/c"},
        {"a/b/c", -3, 2, "a/b/c"},
        {"a/b/c", 1, -1, "a/b/c"},
        {"a/b/c", 0, 3, ""},
        {"a/b/c", 3, 1, "a/b/c"},
        {"/a//b/", 2, 2, "/a/"},
    };
    for (const auto& c : cases) {
        auto in = runtimeString<C>(c.text);
        EXPECT_EQ(plainText(file_helper::eraseToken(in, C('/'), c.first, c.count)), c.expected)
            << "«" << c.text << "» " << c.first << " " << c.count;
        EXPECT_EQ(plainText(referenceEraseToken(in, C('/'), c.first, c.count)), c.expected)
            << "reference, «" << c.text << "» " << c.first << " " << c.count;
    }
    std::mt19937 rng(7);
    // The comma is listed twice so that about half the characters are separators, giving many
    // empty tokens.
    const char alphabet[] = {'a', 'b', ',', ','};
    for (int round = 0; round < 5000; ++round) {
        std::string s(rng() % 8, 'a');
        for (char& ch : s)
            ch = alphabet[rng() % sizeof alphabet];
        // first ranges from -4 to 5 and count from -2 to 5, against texts of at most 8 tokens, so
        // both ends are overrun.
        int first = static_cast<int>(rng() % 10) - 4;
        int count = static_cast<int>(rng() % 8) - 2;
        auto in = runtimeString<C>(s);
        ASSERT_EQ(plainText(file_helper::eraseToken(in, C(','), first, count)),
                  plainText(referenceEraseToken(in, C(','), first, count)))
            << "«" << s << "» " << first << " " << count;
    }
}

TYPED_TEST(PathHelpers, SplitFileNameBasenameDirname) {
    using C = TypeParam;
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    };
    // Trailing slashes are ignored before the split, and just one slash is removed at it: "a//b"
    // gives "a/". The root is not kept, so "/file" has an empty directory.
    const Case cases[] = {
        {"/usr/lib/file", "/usr/lib", "file"},
        {"/usr/lib/", "/usr", "lib"},
        {"a/b//", "a", "b"},
        {"file", "", "file"},
        {"/file", "", "file"},
        {"/", "", ""},
        {"", "", ""},
        {"a//b", "a/", "b"},
        {"///", "", ""},
        {"./x/../y", "./x/..", "y"},
    };
    for (const auto& c : cases) {
        auto in = runtimeString<C>(c.path);
        // Both outputs start with text, so an empty result has to be written and not merely left
        // alone.
        rtl::StringT<C> directory = runtimeString<C>("old"), file = runtimeString<C>("old");
        file_helper::splitfilename(in, directory, file);
        EXPECT_EQ(plainText(directory), c.directory) << "«" << c.path << "»";
        EXPECT_EQ(plainText(file), c.file) << "«" << c.path << "»";
        EXPECT_EQ(plainText(file_helper::dirname(in)), c.directory) << "«" << c.path << "»";
        EXPECT_EQ(plainText(file_helper::basename(in)), c.file) << "«" << c.path << "»";
    }
    // The path may be passed as one of its own outputs.
    auto path = runtimeString<C>("/a/b");
    rtl::StringT<C> file;
    // The file part must come from the original path: taken after the directory was stored into
    // the same variable, it would be cut from "/a".
    file_helper::splitfilename(path, path, file);
    EXPECT_EQ(plainText(path), "/a");
    EXPECT_EQ(plainText(file), "b");
}

TYPED_TEST(PathHelpers, GetExtension) {
    using C = TypeParam;
    // Only a dot inside the last component counts, and not one that begins it, so "dir.d/file" and
    // ".profile" have no extension. A trailing slash is ignored, as "x/y.c/" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"dir/file.txt", "txt"}, {"a.tar.gz", "gz"}, {".profile", ""}, {"file", ""},
        {"file.", ""},           {"dir.d/file", ""}, {"", ""},         {".a.b", "b"},
        {"x/y.c/", "c"},         {"..", ""},         {".", ""},        {"/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(file_helper::getExtension(runtimeString<C>(c.first))), c.second)
            << "«" << c.first << "»";
}

TEST(GetHexDigit, DecodesEveryByte) {
    for (int b = 0; b < 256; ++b) {
        // Where char is signed, bytes from 128 up become negative here, and they too must give -1.
        char c = static_cast<char>(b);
        int expected = -1;
        if (b >= '0' && b <= '9')
            expected = b - '0';
        else if (b >= 'a' && b <= 'f')
            expected = b - 'a' + 10;
        else if (b >= 'A' && b <= 'F')
            expected = b - 'A' + 10;
        EXPECT_EQ(file_helper::getHexDigit(c), expected) << b;
    }
    EXPECT_EQ(file_helper::getHexDigit('7'), 7);
    EXPECT_EQ(file_helper::getHexDigit('F'), 15);
    EXPECT_EQ(file_helper::getHexDigit(' '), -1);
}

} // namespace
