// Counted string buffers, written once over the character type. Out of memory is
// reported by the result: the producing functions return false and leave *out as it
// was.
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/text/ascii_characters.hpp"
#include "hierarchy/runtime/text/token_scan.hpp"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>

namespace {

using namespace com::dax::mirl::runtime::detail;
using namespace com::dax::mirl::runtime::text;
namespace runtime_text = com::dax::mirl::runtime::text;

// The one empty block of the 8-bit width. Its zero count of characters and zero first byte make it
// a complete terminated text, so producing an empty string needs no memory and cannot fail. Every
// holder of the empty string points here, so nothing may write to its buffer.
rtl_String emptyString = {kStaticCount, 0, {0}};
rtl_uString emptyUString = {kStaticCount, 0, {0}};

// The general template has no body: a block type works with the helpers below only if it has its
// own specialization returning its own static empty block.
template <class Data> Data* staticEmpty();
template <> rtl_String* staticEmpty<rtl_String>() {
    return &emptyString;
}
template <> rtl_uString* staticEmpty<rtl_uString>() {
    return &emptyUString;
}

template <class Data> void acquireData(Data* d) noexcept {
    acquireBlock(d);
}

// Must accept null, because replace() passes on whatever the out pointer held, and callers such as
// StringT::concat start with a null one.
template <class Data> void releaseData(Data* d) noexcept {
    releaseBlock(d);
}

// A zero-filled buffer of n characters plus the terminator; the empty text is shared.
// Null when memory is short.
template <class Data> Data* allocData(int32_t n) noexcept {
    using C = std::remove_extent_t<decltype(Data::buffer)>;
    // Catches negative lengths before the cast to size_t below, which would turn them into huge
    // sizes.
    if (n <= 0)
        return staticEmpty<Data>();
    size_t bytes = 0;
    // The size starts from the offset of the buffer, not from sizeof(Data), which would count the
    // declared one-element array as well. Five 8-bit characters need 8 + 6 = 14 bytes, five 16-bit
    // ones 8 + 12 = 20. Adding the terminator after the cast keeps n = INT32_MAX from overflowing
    // 32-bit arithmetic.
    if (!blockSize(offsetof(Data, buffer), static_cast<size_t>(n) + 1, sizeof(C), &bytes))
        return nullptr;
    // The zero fill supplies the terminator: the functions that fill the buffer write only the
    // characters and never add a final zero themselves.
    Data* d = allocateBlock<Data>(bytes, true);
    if (d != nullptr)
        d->length = n;
    return d;
}

// Stores a block whose reference the caller already owns; that reference passes to *out, so none
// is taken here. The old block is released last, which lets callers build the new text from the
// old one as long as they finish reading before this call.
template <class Data> void replace(Data** out, Data* fresh) noexcept {
    Data* old = *out;
    *out = fresh;
    releaseData(old);
}

// Shares `d` into *out; cannot fail.
template <class Data> bool share(Data** out, Data* d) noexcept {
    // Taken before replace() releases the old block. If *out already holds `d` with a count of 1,
    // releasing first would free the block that is about to be shared.
    acquireData(d);
    replace(out, d);
    return true;
}

// The characters are copied before *out is replaced, so `text` may point into the string that *out
// currently holds. Null text counts as length 0, whatever `n` says.
template <class Data, class C> bool fromRange(Data** out, const C* text, int32_t n) noexcept {
    Data* d = allocData<Data>(text ? n : 0);
    if (d == nullptr)
        return false;
    // With length 0, `d` is the shared empty block, which must not be written, and a negative `n`
    // would form an invalid range.
    if (d->length > 0)
        std::copy(text, text + n, d->buffer);
    replace(out, d);
    return true;
}

template <class Data> bool concat(Data** out, Data* a, Data* b) noexcept {
    // Covers two empty parts as well: the result is then `b`, itself empty.
    if (a->length == 0)
        return share(out, b);
    if (b->length == 0)
        return share(out, a);
    // Added in 64 bits so that the limit can be tested: 2,000,000,000 + 2,000,000,000 gives
    // 4,000,000,000, which is refused, where a 32-bit sum would overflow.
    int64_t total = int64_t(a->length) + b->length;
    if (total > INT32_MAX)
        return false;
    Data* d = allocData<Data>(static_cast<int32_t>(total));
    if (d == nullptr)
        return false;
    std::copy(a->buffer, a->buffer + a->length, d->buffer);
    std::copy(b->buffer, b->buffer + b->length, d->buffer + a->length);
    // Only now may the old string go, since *out can be `a` or `b` itself, as when a string is
    // appended to in place.
    replace(out, d);
    return true;
}

// The view goes by the stored length, so zero characters count as text. It takes no reference and
// is valid only while the block lives.
template <class Data, class C> std::basic_string_view<C> textOf(const Data* d) noexcept {
    return std::basic_string_view<C>(d->buffer, static_cast<size_t>(d->length));
}

template <class Data, class C> int32_t tokenCount(Data* d, C sep) {
    // At most length + 1, which fits unless the text is INT32_MAX separators.
    return static_cast<int32_t>(runtime_text::tokenCount(textOf<Data, C>(d), sep));
}

// The token is first found as a view into `d`, and a new block is made only for a proper part. For
// "a;b;" and ';', index 1 copies "b", while index 2 is empty and shares the static block.
template <class Data, class C> bool token(Data** out, Data* d, int32_t index, C sep) noexcept {
    const std::basic_string_view<C> t = runtime_text::tokenOf(textOf<Data, C>(d), index, sep);
    if (t.empty())
        return share(out, staticEmpty<Data>());
    if (t.size() == static_cast<size_t>(d->length))
        return share(out, d); // the whole text is its only token
    // The view still points into `d`, which *out may hold; fromRange() copies before it releases.
    return fromRange(out, t.data(), static_cast<int32_t>(t.size()));
}

template <class C> int32_t compare(const C* a, int32_t an, const C* b, int32_t bn) {
    using U = std::make_unsigned_t<C>;
    int32_t n = std::min(an, bn);
    for (int32_t i = 0; i < n; ++i) {
        // Plain char may be signed: byte E9 would then be -23 and sort before 'a' (97). As an
        // unsigned value it is 233 and sorts after it.
        if (a[i] != b[i])
            return U(a[i]) < U(b[i]) ? -1 : 1;
    }
    // Reached when the common part is equal: "ab" against "abc" compares two characters, then
    // gives -1 by length.
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

// The first (or with `last`, the final) place of t in s; -1 when there is none.
template <bool last, class C> int32_t find(const C* s, int32_t n, const C* t, int32_t tn) {
    // An empty `t` needs this test because the view searches would report a match for it. Together
    // the two conditions also rule out a zero or negative `n`, so both casts below get positive
    // values.
    if (tn <= 0 || n < tn)
        return -1;
    std::basic_string_view<C> v(s, static_cast<size_t>(n));
    std::basic_string_view<C> w(t, static_cast<size_t>(tn));
    // In "abab", "ab" is found at 0 by find() and at 2 by rfind().
    size_t i = last ? v.rfind(w) : v.find(w);
    return i == v.npos ? -1 : static_cast<int32_t>(i);
}

template <class C> int32_t indexOf(const C* s, int32_t n, const C* t, int32_t tn) {
    return find<false>(s, n, t, tn);
}

template <class C> int32_t lastIndexOf(const C* s, int32_t n, const C* t, int32_t tn) {
    return find<true>(s, n, t, tn);
}

// A fresh block into *out; false (and *out as it was) when there is none.
template <class Data> bool adoptFresh(Data** out, Data* fresh) noexcept {
    // Returning before replace() is what keeps the old string in *out on failure.
    if (fresh == nullptr)
        return false;
    replace(out, fresh);
    return true;
}

} // namespace

// The C functions that both widths have, once for each: `prefix` names the string
// functions (rtl_string, rtl_uString), `characters` those on plain character ranges
// (rtl_str, rtl_ustr). Data and C stand for types and prefix and characters are pasted into
// names, so none of them can take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RTL_STRING_FUNCTIONS(prefix, characters, Data, C)                                          \
    void prefix##_new(Data** out) {                                                                \
        replace(out, staticEmpty<Data>());                                                         \
    }                                                                                              \
    bool prefix##_new_WithLength(Data** out, int32_t n) {                                          \
        return adoptFresh(out, allocData<Data>(n));                                                \
    }                                                                                              \
    bool prefix##_newFromStr_WithLength(Data** out, const C* text, int32_t n) {                    \
        return fromRange(out, text, n);                                                            \
    }                                                                                              \
    bool prefix##_newConcat(Data** out, Data* a, Data* b) {                                        \
        return concat(out, a, b);                                                                  \
    }                                                                                              \
    void prefix##_assign(Data** target, Data* source) {                                            \
        share(target, source);                                                                     \
    }                                                                                              \
    void prefix##_acquire(Data* text) {                                                            \
        acquireData(text);                                                                         \
    }                                                                                              \
    void prefix##_release(Data* text) {                                                            \
        releaseData(text);                                                                         \
    }                                                                                              \
    int32_t prefix##_getTokenCount(Data* text, C sep) {                                            \
        return tokenCount(text, sep);                                                              \
    }                                                                                              \
    bool prefix##_getToken(Data** out, Data* text, int32_t index, C sep) {                         \
        return token(out, text, index, sep);                                                       \
    }                                                                                              \
    int32_t characters##_compare_WithLength(const C* a, int32_t an, const C* b, int32_t bn) {      \
        return compare(a, an, b, bn);                                                              \
    }                                                                                              \
    int32_t characters##_indexOfStr_WithLength(const C* s, int32_t n, const C* t, int32_t tn) {    \
        return indexOf(s, n, t, tn);                                                               \
    }
// NOLINTEND(bugprone-macro-parentheses)

extern "C" {

// Expanded inside extern "C" so that the pasted names get the linkage their header declares. The
// bodies call the templates above, which deduce the width from the pointer types.
RTL_STRING_FUNCTIONS(rtl_string, rtl_str, rtl_String, char)
RTL_STRING_FUNCTIONS(rtl_uString, rtl_ustr, rtl_uString, char16_t)

// The 8-bit forms only.
bool rtl_string_newFromStr(rtl_String** out, const char* text) {
    return fromRange(out, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}
bool rtl_string_newToLowerCase(rtl_String** out, rtl_String* text) {
    const char* b = text->buffer;
    const char* e = b + text->length;
    const char* firstUpper = std::find_if(b, e, [](char c) { return isAsciiUpper(c); });
    // An empty text also ends here, as its range has no letters, so the allocation below always
    // has a positive length and never yields the shared empty block.
    if (firstUpper == e)
        return share(out, text);
    rtl_String* d = allocData<rtl_String>(text->length);
    if (d == nullptr)
        return false;
    std::transform(b, e, d->buffer, [](char c) { return lowerAscii(c); });
    replace(out, d);
    return true;
}
int32_t rtl_str_lastIndexOfStr_WithLength(const char* s, int32_t n, const char* t, int32_t tn) {
    return lastIndexOf(s, n, t, tn);
}

// The 16-bit form only.
bool rtl_uString_newFromWStr(rtl_uString** out, const wchar_t* text) {
    // Two passes, counting the units first, so that the one allocation is the block.
    auto isPair = [](uint32_t cp) { return cp > 0xFFFF && cp <= 0x10FFFF; };
    // Counted in 64 bits, as a text can need up to two units per character and the total is
    // checked only after the loop.
    int64_t units = 0;
    for (const wchar_t* p = text; p && *p; ++p)
        units += isPair(static_cast<uint32_t>(*p)) ? 2 : 1;
    if (units > INT32_MAX)
        return false;
    // Null or empty text gives 0 units and so the shared empty block; the filling loop then does
    // not run, which leaves that block unwritten.
    rtl_uString* d = allocData<rtl_uString>(static_cast<int32_t>(units));
    if (d == nullptr)
        return false;
    char16_t* q = d->buffer;
    // Must write exactly as many units as the first pass counted, or the buffer would be overrun
    // or left partly zero. Both passes decide by isPair() for that reason; a value past U+10FFFF
    // takes one unit in each.
    for (const wchar_t* p = text; p && *p; ++p) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): wchar_t holds a 32-bit code point here
        auto cp = static_cast<uint32_t>(*p);
        // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its low ten bits,
        // 0x200, give DE00.
        if (isPair(cp)) {
            cp -= 0x10000;
            *q++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *q++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *q++ = static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    replace(out, d);
    return true;
}
}

namespace rtl {

OString toAsciiLowerCase(const OString& text) {
    // Starts as null because the C function releases what the out pointer held. On failure it
    // stays null, so the exception leaves no block behind.
    rtl_String* d = nullptr;
    com::dax::mirl::runtime::requireAllocated(rtl_string_newToLowerCase(&d, text.get()));
    return OString::adopt(d);
}

OUString fromWide(const wchar_t* text) {
    rtl_uString* d = nullptr;
    com::dax::mirl::runtime::requireAllocated(rtl_uString_newFromWStr(&d, text));
    // The new block's single reference passes to the string; acquiring another would keep the
    // block from ever being freed.
    return OUString::adopt(d);
}

} // namespace rtl
