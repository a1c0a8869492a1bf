// rtl::OString and rtl::OUString made from the standard strings and views, and their
// text handed back as a view: the whole text, zero characters included.
#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

using rtl::OString;
using rtl::OUString;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Taken by const reference, as the library's functions take their strings.
int32_t lengthOf(const OString& s) {
    return s.getLength();
}
int32_t lengthOf16(const OUString& s) {
    return s.getLength();
}

} // namespace

TEST(StandardStrings, EightBitTextKeepsItsWholeLength) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", "notes.txt"},          {"empty", ""},
        {"NUL inside", "victim\0.bak"s}, {"NUL at the end", "name\0"s},
        {"only NULs", "\0\0\0"s},        {"bytes above 127", "\xe4\xff"},
    };
    for (const auto& c : cases) {
        const OString fromString = c.text;
        const OString fromView = std::string_view(c.text);
        EXPECT_EQ(fromString.getLength(), static_cast<int32_t>(c.text.size())) << c.what;
        EXPECT_EQ(fromString.view(), c.text) << c.what;
        EXPECT_EQ(fromView, fromString) << c.what;
        EXPECT_EQ(lengthOf(c.text), static_cast<int32_t>(c.text.size())) << c.what;
        EXPECT_EQ(std::string(fromString.view()), c.text) << c.what; // the way back
        EXPECT_EQ(fromString.getStr()[fromString.getLength()], '\0') << c.what;
    }
    // A view of part of a text takes that part only.
    EXPECT_EQ(OString("path/file"sv.substr(5)), OString("file"));
}

TEST(StandardStrings, SixteenBitTextKeepsItsWholeLength) {
    const std::u16string cases[] = {u"p\u00e4th", u"", u"a\0b"s, u"\U0001F600"};
    for (const std::u16string& text : cases) {
        const OUString fromString = text;
        const OUString fromView = std::u16string_view(text);
        EXPECT_EQ(fromString.getLength(), static_cast<int32_t>(text.size()));
        EXPECT_EQ(fromString.view(), text);
        EXPECT_EQ(fromView, fromString);
        EXPECT_EQ(lengthOf16(text), static_cast<int32_t>(text.size()));
    }
    static_assert(std::is_same_v<decltype(OUString().view()), std::u16string_view>);
    static_assert(std::is_same_v<decltype(OString().view()), std::string_view>);
}

TEST(StandardStrings, EachWidthPicksItsOwnOverload) {
    // The helpers are overloaded on both widths; a standard string of either width goes to
    // its own without a cast.
    EXPECT_EQ(file_helper::basename("/usr/lib/libx.so"s), OString("libx.so"));
    EXPECT_EQ(file_helper::basename(u"/usr/lib/libx.so"s), OUString(u"libx.so"));
    EXPECT_EQ(file_helper::normalizeFileName("a//b/./c"sv), OString("a/b/c"));
    EXPECT_EQ(file_helper::normalizeFileName(u"a//b/./c"sv), OUString(u"a/b/c"));
    static_assert(!std::is_convertible_v<std::u16string, OString>);
    static_assert(!std::is_convertible_v<std::string, OUString>);
}

TEST(StandardStrings, TextTooLongForTheRuntimeIsRefusedNotCut) {
    // The runtime counts in 32 bits; a longer text would wrap to a short length. The views
    // lie over an inaccessible mapping: it costs no memory, and nothing may read it.
    const size_t mapped = (size_t{1} << 32) + 16;
    void* area =
        ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    const char* narrow = static_cast<const char*>(area);
    EXPECT_THROW(OString{std::string_view(narrow, size_t{1} << 31)}, std::bad_alloc);
    EXPECT_THROW(OString{std::string_view(narrow, (size_t{1} << 32) + 5)}, std::bad_alloc);
    const char16_t* wide = static_cast<const char16_t*>(area);
    EXPECT_THROW(OUString{std::u16string_view(wide, size_t{1} << 31)}, std::bad_alloc);
    ::munmap(area, mapped);
}
