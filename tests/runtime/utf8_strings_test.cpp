#include "hierarchy/runtime/rtl/oustring.hpp"

#include "support/utf8_reference.hpp"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

using rtl::OUString;

namespace {

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string hex(const OUString& text) {
    std::string out;
    char unit[8];
    for (char16_t c : text.view()) {
        std::snprintf(unit, sizeof unit, "%s%04X", out.empty() ? "" : " ", unsigned(c));
        out += unit;
    }
    return out;
}

// glibc's converter as a third opinion on well-formed text; it refuses ill-formed text
// instead of replacing, so it is asked only about what it accepts. Empty when it refuses.
bool iconvToUtf16(std::string_view bytes, std::u16string& out) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input(bytes);
    std::string output(input.size() * 2 + 4, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* to = output.data();
    size_t outLeft = output.size();
    const size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1))
        return false;
    const size_t units = (output.size() - outLeft) / 2;
    out.clear();
    for (size_t i = 0; i < units; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(output[2 * i]) |
                                     static_cast<unsigned char>(output[2 * i + 1]) << 8);
    return true;
}

} // namespace

// Well-formed text of every length class converts exactly, both ways.
TEST(Utf8Strings, WellFormedSequencesConvertBothWays) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"", u""},
        {"plain ASCII", u"plain ASCII"},
        {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)}, // a NUL stays
        {"\x7F", u"\u007F"},                                            // last 1-byte
        {"\xC2\x80", u"\u0080"},                                        // first 2-byte
        {"p\xC3\xA4th", u"p\u00E4th"},
        {"\xDF\xBF", u"\u07FF"},             // last 2-byte
        {"\xE0\xA0\x80", u"\u0800"},         // first 3-byte
        {"\xE2\x82\xAC", u"\u20AC"},         // euro sign
        {"\xED\x9F\xBF", u"\uD7FF"},         // just below the surrogates
        {"\xEE\x80\x80", u"\uE000"},         // just above them
        {"\xEF\xBF\xBD", u"\uFFFD"},         // the replacement itself
        {"\xEF\xBF\xBF", u"\uFFFF"},         // last 3-byte
        {"\xF0\x90\x80\x80", u"\U00010000"}, // first 4-byte: a surrogate pair
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // D83D DE00
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"}, // last code point
        {"x\xE6\x97\xA5\xF0\x9F\x98\x80y", u"x\u65E5\U0001F600y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.utf8));
        const OUString fromBytes = OUString::fromUtf8(c.utf8);
        EXPECT_EQ(hex(fromBytes), hex(OUString(c.utf16)));
        EXPECT_EQ(hex(OUString(c.utf16).toUtf8()), hex(c.utf8));
    }
}

// Each maximal ill-formed subpart is one U+FFFD, and what follows it is read anew.
TEST(Utf8Strings, IllFormedSubpartsBecomeOneReplacementEach) {
    struct Case {
        const char* why;
        std::string_view utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"lone continuation", "\x80", u"\uFFFD"},
        {"continuations in a row",
         "a\x80\xBF"
         "b",
         u"a\uFFFD\uFFFDb"},
        {"C0 and C1 never lead", "\xC0\xAF\xC1\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong 3-byte NUL", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong 3-byte slash", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong 4-byte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded low surrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80",
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF after F4", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5 to FF never lead", "\xF5\xF8\xFC\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"2-byte cut by the end", "a\xC3", u"a\uFFFD"},
        {"3-byte cut by the end", "a\xE2\x82", u"a\uFFFD"},
        {"4-byte cut by the end", "a\xF0\x9F\x98", u"a\uFFFD"},
        {"3-byte cut by ASCII",
         "\xE2\x82"
         "a",
         u"\uFFFDa"},
        {"4-byte cut by a new lead", "\xF0\x9F\xC3\xA4", u"\uFFFD\u00E4"},
        {"cut 4-byte then cut 3-byte",
         "\xF1\x80\x80\xE1\x80"
         "c",
         u"\uFFFD\uFFFDc"},
        {"mixed subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(hex(OUString::fromUtf8(c.utf8)), hex(OUString(c.utf16)));
        // The reference agrees, so the random comparison below rests on a checked oracle.
        EXPECT_EQ(hex(utf8_reference::normalized(c.utf8)), hex(OUString(c.utf16).toUtf8()));
    }
}

// A surrogate without its partner is U+FFFD; a proper pair is one 4-byte sequence.
TEST(Utf8Strings, UnpairedSurrogatesBecomeReplacements) {
    struct Case {
        const char* why;
        std::u16string utf16;
        std::string_view utf8;
    } cases[] = {
        {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"lone high before ASCII", u"\xD83Dz", "\xEF\xBF\xBDz"},
        {"lone low", u"\xDE00z", "\xEF\xBF\xBDz"},
        {"low before high", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs then a low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"high before a NUL", std::u16string(u"\xD800\0", 2),
         std::string_view("\xEF\xBF\xBD\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(hex(OUString(c.utf16).toUtf8()), hex(c.utf8));
    }
}

// Random byte strings, weighted towards the bytes that matter to the decoder: the round
// trip gives what the independent reference reads, and glibc's converter agrees on every
// text it accepts.
TEST(Utf8Strings, RoundTripMatchesReferenceOnRandomBytes) {
    static const unsigned char interesting[] = {
        0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
        0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(20261221);
    std::uniform_int_distribution<size_t> pick(0, sizeof interesting - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> length(0, 12);
    int iconvAccepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes += static_cast<char>(round % 2 ? interesting[pick(random)] : anyByte(random));
        SCOPED_TRACE(hex(bytes));
        const OUString text = OUString::fromUtf8(bytes);
        const std::string back = text.toUtf8();
        ASSERT_EQ(hex(back), hex(utf8_reference::normalized(bytes)));
        // What comes back is well-formed: it converts to itself.
        ASSERT_EQ(OUString::fromUtf8(back), text);
        std::u16string byIconv;
        if (iconvToUtf16(bytes, byIconv)) {
            ++iconvAccepted;
            ASSERT_EQ(hex(text), hex(OUString(byIconv)));
            ASSERT_EQ(back, bytes);
        }
    }
    EXPECT_GT(iconvAccepted, 100); // the comparison with iconv did happen
}

// Every code point passes through UTF-16 and back unchanged.
TEST(Utf8Strings, EveryScalarValueRoundTrips) {
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string bytes = utf8_reference::encode({cp});
        const OUString text = OUString::fromUtf8(bytes);
        ASSERT_EQ(text.getLength(), cp > 0xFFFF ? 2 : 1) << cp;
        ASSERT_EQ(text.toUtf8(), bytes) << cp;
    }
}
