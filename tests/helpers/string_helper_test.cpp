/*
 * Checks that normalizeWhitespace folds each whitespace run to one space, trims the ends, stops at
 * a NUL and, when asked, leaves quoted stretches alone. A table fixes the expected texts, a second
 * test looks at whether the string block is shared, and a third compares random inputs with a
 * plain reference folding.
 */
#include "hierarchy/helpers/string_helper.hpp"
#include "support/runtime_strings.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using rtl::OString;
using test_support::ostr;
using test_support::plainText;

// input is a std::string so that a case can carry a NUL, which needs the constructor taking a
// length.
struct WhitespaceCase {
    std::string input;
    bool quotation;
    std::string expected;
};

TEST(NormalizeWhitespace, FoldsRunsAndQuotations) {
    // An unclosed quotation runs to the end of the text, but one final space is still trimmed: "a
    // 'b" with two spaces after it keeps one, while a final tab stays.
    const WhitespaceCase cases[] = {
        {"", false, ""},
        {"", true, ""},
        {"   ", false, ""},
        {"   ", true, ""},
        {"  a \t b  ", false, "a b"},
        {"  a \t b  ", true, "a b"},
        {"a\n\nb", false, "a b"},
        {"a\v\f\rb", true, "a b"},
        {"x  'a   b'  y", true, "x 'a   b' y"},
        {"x  'a   b'  y", false, "x 'a b' y"},
        {"x  `a   b`  y", true, "x `a   b` y"},
        {"x  \"a  'b\"  y", true, "x \"a  'b\" y"},
        {"a  'b   c", true, "a 'b   c"},
        {"it's   here", true, "it's   here"},
        {"a 'b  ", true, "a 'b "},
        {"a 'b\t", true, "a 'b\t"},
        {"' x'", true, "' x'"},
        {"'  '", true, "'  '"},
        {"'  ", true, "' "},
        {"\xe0\xa0 \x80", false, "\xe0\xa0 \x80"},
        {std::string("\0ab", 3), false, ""},
        {std::string("a  b\0  c", 8), false, "a b"},
        {std::string("'a \0 b'", 7), true, "'a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainText(string_helper::normalizeWhitespace(ostr(c.input), c.quotation)),
                  c.expected)
            << "input «" << c.input << "» quotation " << c.quotation;
    }
}

TEST(NormalizeWhitespace, ReturnsTheInputWhenNothingChanges) {
    for (const char* s : {"abc", "a b c", "\"a c #FFFFFF\",", "x 'a   b' y"}) {
        OString in(s);
        OString out = string_helper::normalizeWhitespace(in, true);
        // The last text has a run of spaces, but inside quotes, so it counts as unchanged too.
        EXPECT_EQ(out.get(), in.get()) << s;
    }
    OString changed("a  b");
    EXPECT_NE(string_helper::normalizeWhitespace(changed, false).get(), changed.get());
}

// The folding written step by step, with a scratch buffer, as a reference.
std::string referenceFold(const std::string& input, bool quotation) {
    // Everything from the first NUL on is ignored, even when it falls inside a quotation.
    size_t end = input.find('\0');
    if (end == std::string::npos)
        end = input.size();
    auto ws = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    std::string out;
    size_t i = 0;
    while (i < end) {
        if (ws(input[i])) {
            out += ' ';
            while (i < end && ws(input[i]))
                ++i;
        }
        while (i < end && !ws(input[i])) {
            char c = input[i];
            // A quote opens a quotation even in mid-word, as in "it's", and only the same
            // character closes it, so the other kinds are copied as text.
            if (quotation && (c == '`' || c == '\'' || c == '"')) {
                out += input[i++];
                while (i < end && input[i] != c)
                    out += input[i++];
                if (i < end)
                    out += input[i++];
            } else {
                out += input[i++];
            }
        }
    }
    // Folding leaves at most one space at each end, so one removal per end is enough. Text of
    // spaces alone is emptied here, hence the second emptiness check.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.front() == ' ')
        out.erase(0, 1);
    return out;
}

TEST(NormalizeWhitespace, AgreesWithTheStepwiseFoldingOnRandomText) {
    std::mt19937 rng(12345);
    // Doubled spaces, all three quotes, a NUL and a byte above 127 make short texts reach the rare
    // combinations.
    const char alphabet[] = {' ', ' ', '\t', '\n', 'a', 'b', '\'', '"', '`', '\0', '\x80'};
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 14, ' ');
        for (char& c : s)
            c = alphabet[rng() % sizeof alphabet];
        bool quotation = rng() & 1;
        ASSERT_EQ(plainText(string_helper::normalizeWhitespace(ostr(s), quotation)),
                  referenceFold(s, quotation))
            << "input of length " << s.size() << " quotation " << quotation;
    }
}

} // namespace
