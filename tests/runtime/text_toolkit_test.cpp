// The shared ASCII classes and the token rule: the classes agree with the C library in
// the C locale for every byte, and tokens follow the rule for both widths.
#include "hierarchy/runtime/text/ascii_characters.hpp"
#include "hierarchy/runtime/text/token_scan.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>
#include <string_view>

using namespace com::dax::mirl::runtime::text;

TEST(AsciiCharacters, AgreeWithTheCLibraryInTheCLocaleForEveryByte) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(isAsciiSpace(c), std::isspace(b) != 0) << "byte " << b;
        EXPECT_EQ(isAsciiUpper(c), std::isupper(b) != 0) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(lowerAscii(c)), std::tolower(b)) << "byte " << b;
    }
}

TEST(TokenScan, FollowsTheTokenRule) {
    struct Case {
        std::string_view text;
        int64_t index;
        std::string_view token;
    };
    const Case cases[] = {
        {"", 0, ""},         {"a", 0, "a"},
        {"a", 1, ""},        {"a,b", 0, "a"},
        {"a,b", 1, "b"},     {"a,b", 2, ""},
        {"a,b", -1, ""},     {",", 0, ""},
        {",", 1, ""},        {"a,,c", 1, ""},
        {"a,,c", 2, "c"},    {"ab,cd,", 2, ""},
        {"ab,cd,", 1, "cd"}, {"no separator", 0, "no separator"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tokenOf(c.text, c.index, ','), c.token)
            << "\"" << c.text << "\" token " << c.index;
    }
    // Counts: 0 for the empty text, else one more than the separators.
    EXPECT_EQ(tokenCount(std::string_view(""), ','), 0);
    EXPECT_EQ(tokenCount(std::string_view("a"), ','), 1);
    EXPECT_EQ(tokenCount(std::string_view(",,"), ','), 3);
    EXPECT_EQ(tokenCount(std::u16string_view(u"p\u00e4/th/"), u'/'), 3);
    EXPECT_EQ(tokenOf(std::u16string_view(u"p\u00e4/th"), 0, u'/'), u"p\u00e4");
    // A token is a part of the text it came from, never a copy.
    const std::string_view text = "x y z";
    EXPECT_EQ(tokenOf(text, 2, ' ').data(), text.data() + 4);
}
