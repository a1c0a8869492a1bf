/*
 * Checks the 8-bit and 16-bit runtime strings on small literal texts: construction, comparison,
 * tokens, searching and moves. Where sharing matters, the tests compare the pointers from get(),
 * since equal text alone would not show that a buffer was reused. The C-style search and compare
 * functions take explicit lengths, while the string classes carry their own. Each test builds its
 * own strings, so the tests need no particular order.
 */
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

#include <gtest/gtest.h>

#include <string>

using rtl::OString;
using rtl::OUString;

TEST(Strings, ConstructionKeepsZeroBytesAndShares) {
    OString a("ab\0cd", 5);
    EXPECT_EQ(a.getLength(), 5);
    // The explicit 5 matters: built from the pointer alone, the std::string would stop at the zero
    // byte after "ab".
    EXPECT_EQ(std::string(a.getStr(), 5), std::string("ab\0cd", 5));
    EXPECT_EQ(a.getStr()[5], '\0');
    OString b = a;
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(OString("abc").getLength(), 3);
    EXPECT_TRUE(OString().isEmpty());
    EXPECT_TRUE(OString(nullptr, 0).isEmpty());
    OUString u(u"p\u00e4th");
    EXPECT_EQ(u.getLength(), 4);
    EXPECT_EQ(u[1], u'\u00e4');
}

TEST(Strings, EqualityOrderAndConcatenation) {
    EXPECT_EQ(OString("abc"), OString("abc"));
    EXPECT_NE(OString("abc"), OString("abd"));
    // A trailing zero byte counts as text, so lengths 2 and 3 make these unequal.
    EXPECT_NE(OString("ab"), OString("ab\0", 3));
    EXPECT_LT(OString("ab"), OString("abc"));
    // Byte E4 is 228 unsigned but -28 as a signed char, which would sort it before 'a' at 97.
    EXPECT_LT(OString("a"), OString("\xe4")); // unsigned comparison
    EXPECT_EQ(OString("ab") + OString("cd"), OString("abcd"));
    OString s("x");
    EXPECT_EQ((OString() + s).get(), s.get()); // concatenation with empty shares
    EXPECT_EQ(OUString(u"a") + OUString(u"b"), OUString(u"ab"));
    EXPECT_EQ(rtl::fromWide(L"a\U0001F600"), OUString(u"a\U0001F600"));
}

TEST(Strings, TokenRule) {
    struct Case {
        const char* text;
        char sep;
        int32_t count;
        std::vector<std::string> tokens; // tokens 0..count, the last one past the end
    } cases[] = {
        {"", '/', 0, {""}},
        {"a", '/', 1, {"a", ""}},
        {"a/b/", '/', 3, {"a", "b", "", ""}},
        {"/", '/', 2, {"", "", ""}},
        {"//x", '/', 3, {"", "", "x", ""}},
        {"a b  c", ' ', 4, {"a", "b", "", "c", ""}},
    };
    // "a/b/" has two separators and so three tokens, the last one empty. Index 3 is past the end
    // and gives an empty string too, so only the count tells the two apart.
    for (const auto& c : cases) {
        OString t(c.text);
        EXPECT_EQ(t.getTokenCount(c.sep), c.count) << c.text;
        for (size_t i = 0; i < c.tokens.size(); ++i)
            EXPECT_EQ(std::string(t.getToken(int32_t(i), c.sep).getStr()), c.tokens[i])
                << c.text << " token " << i;
        EXPECT_TRUE(t.getToken(-1, c.sep).isEmpty());
        EXPECT_TRUE(t.getToken(1000, c.sep).isEmpty());
    }
    OUString u(u"a/b/");
    EXPECT_EQ(u.getTokenCount(u'/'), 3);
    EXPECT_EQ(u.getToken(1, u'/'), OUString(u"b"));
    EXPECT_TRUE(u.getToken(2, u'/').isEmpty());
    EXPECT_EQ(OUString().getTokenCount(u'/'), 0);
}

TEST(Strings, SearchCompareAndLowerCase) {
    const char* s = "c red c blue";
    // In "c red c blue" the pattern "c " stands at 0 and 6, which the forward and backward
    // searches return in turn.
    EXPECT_EQ(rtl_str_indexOfStr_WithLength(s, 12, "c ", 2), 0);
    EXPECT_EQ(rtl_str_lastIndexOfStr_WithLength(s, 12, "c ", 2), 6);
    EXPECT_EQ(rtl_str_lastIndexOfStr_WithLength(s, 12, "xy", 2), -1);
    // With a text length of 1 the two-byte pattern cannot fit, even though the memory behind it
    // would match.
    EXPECT_EQ(rtl_str_indexOfStr_WithLength(s, 1, "c ", 2), -1);
    EXPECT_EQ(rtl_str_compare_WithLength("none", 4, "none", 4), 0);
    EXPECT_LT(rtl_str_compare_WithLength("non", 3, "none", 4), 0);
    EXPECT_EQ(rtl::toAsciiLowerCase(OString("NoNe \xc4X")), OString("none \xc4x"));
    OString lower("already");
    // Text with nothing to lower comes back as the same buffer, not as an equal copy.
    EXPECT_EQ(rtl::toAsciiLowerCase(lower).get(), lower.get());
    EXPECT_EQ(OString("abcabc").indexOf(OString("ca")), 2);
    EXPECT_TRUE(OString("folder.pm").endsWith(OString(".pm")));
    EXPECT_FALSE(OString("pm").endsWith(OString(".pm")));
    EXPECT_EQ(OString("abcdef").copy(2, 3), OString("cde"));
    // Only one character is left from index 2, so the count of 10 is cut to 1; a start past the
    // end gives an empty string.
    EXPECT_EQ(OString("abc").copy(2, 10), OString("c"));
    EXPECT_TRUE(OString("abc").copy(5, 1).isEmpty());
}

TEST(Strings, MoveLeavesAnEmptyString) {
    OString a("text");
    OString b(std::move(a));
    EXPECT_TRUE(a.isEmpty()); // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(b, OString("text"));
    // A moved-from string can be assigned again. Both strings then hold the same text, and moving
    // one into the other must not lose it.
    a = b;
    b = std::move(a);
    EXPECT_EQ(b, OString("text"));
}
