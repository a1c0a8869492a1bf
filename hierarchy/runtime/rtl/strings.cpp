// Counted string buffers, written once over the character type.
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <cstdlib>
#include <new>
#include <string_view>

namespace {

// Counts at or above this mark belong to the static empty strings, which are never
// counted or freed.
constexpr int32_t kStaticCount = 0x40000000;

rtl_String emptyString = {kStaticCount, 0, {0}};
rtl_uString emptyUString = {kStaticCount, 0, {0}};

template <class Data> Data* staticEmpty();
template <> rtl_String* staticEmpty<rtl_String>() {
    return &emptyString;
}
template <> rtl_uString* staticEmpty<rtl_uString>() {
    return &emptyUString;
}

template <class Data> void acquireData(Data* d) noexcept {
    if (__atomic_load_n(&d->refCount, __ATOMIC_RELAXED) < kStaticCount)
        __atomic_fetch_add(&d->refCount, 1, __ATOMIC_RELAXED);
}

template <class Data> void releaseData(Data* d) noexcept {
    if (d == nullptr || __atomic_load_n(&d->refCount, __ATOMIC_RELAXED) >= kStaticCount)
        return;
    if (__atomic_sub_fetch(&d->refCount, 1, __ATOMIC_ACQ_REL) == 0)
        std::free(d);
}

// A zero-filled buffer of n characters plus the terminator; the empty text is shared.
template <class Data> Data* allocData(int32_t n) {
    using C = std::remove_extent_t<decltype(Data::buffer)>;
    if (n <= 0)
        return staticEmpty<Data>();
    size_t bytes = offsetof(Data, buffer) + (static_cast<size_t>(n) + 1) * sizeof(C);
    auto* d = static_cast<Data*>(std::calloc(1, bytes));
    if (d == nullptr)
        throw std::bad_alloc();
    d->refCount = 1;
    d->length = n;
    return d;
}

template <class Data> void replace(Data** out, Data* fresh) noexcept {
    Data* old = *out;
    *out = fresh;
    releaseData(old);
}

template <class Data, class C> void fromRange(Data** out, const C* text, int32_t n) {
    Data* d = allocData<Data>(text ? n : 0);
    if (d->length > 0)
        std::copy(text, text + n, d->buffer);
    replace(out, d);
}

template <class Data> void concat(Data** out, Data* a, Data* b) {
    if (a->length == 0) {
        acquireData(b);
        replace(out, b);
        return;
    }
    if (b->length == 0) {
        acquireData(a);
        replace(out, a);
        return;
    }
    int64_t total = int64_t(a->length) + b->length;
    if (total > INT32_MAX)
        throw std::bad_alloc();
    Data* d = allocData<Data>(static_cast<int32_t>(total));
    std::copy(a->buffer, a->buffer + a->length, d->buffer);
    std::copy(b->buffer, b->buffer + b->length, d->buffer + a->length);
    replace(out, d);
}

template <class Data, class C> int32_t tokenCount(Data* d, C sep) {
    if (d->length == 0)
        return 0;
    return 1 + static_cast<int32_t>(std::count(d->buffer, d->buffer + d->length, sep));
}

template <class Data, class C> void token(Data** out, Data* d, int32_t index, C sep) {
    const C* p = d->buffer;
    const C* end = p + d->length;
    if (index < 0 || d->length == 0) {
        replace(out, staticEmpty<Data>());
        return;
    }
    for (int32_t i = 0; i < index; ++i) {
        p = std::find(p, end, sep);
        if (p == end) {
            replace(out, staticEmpty<Data>());
            return;
        }
        ++p;
    }
    const C* q = std::find(p, end, sep);
    if (p == d->buffer && q == end) {
        acquireData(d);
        replace(out, d);
        return;
    }
    fromRange(out, p, static_cast<int32_t>(q - p));
}

template <class C> int32_t compare(const C* a, int32_t an, const C* b, int32_t bn) {
    using U = std::make_unsigned_t<C>;
    int32_t n = std::min(an, bn);
    for (int32_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return U(a[i]) < U(b[i]) ? -1 : 1;
    }
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

template <class C> int32_t indexOf(const C* s, int32_t n, const C* t, int32_t tn) {
    if (tn <= 0 || n < tn)
        return -1;
    std::basic_string_view<C> v(s, static_cast<size_t>(n));
    size_t i = v.find(std::basic_string_view<C>(t, static_cast<size_t>(tn)));
    return i == v.npos ? -1 : static_cast<int32_t>(i);
}

template <class C> int32_t lastIndexOf(const C* s, int32_t n, const C* t, int32_t tn) {
    if (tn <= 0 || n < tn)
        return -1;
    std::basic_string_view<C> v(s, static_cast<size_t>(n));
    size_t i = v.rfind(std::basic_string_view<C>(t, static_cast<size_t>(tn)));
    return i == v.npos ? -1 : static_cast<int32_t>(i);
}

} // namespace

extern "C" {

void rtl_string_new(rtl_String** out) {
    replace(out, staticEmpty<rtl_String>());
}
void rtl_string_new_WithLength(rtl_String** out, int32_t n) {
    replace(out, allocData<rtl_String>(n));
}
void rtl_string_newFromStr(rtl_String** out, const char* text) {
    fromRange(out, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}
void rtl_string_newFromStr_WithLength(rtl_String** out, const char* text, int32_t n) {
    fromRange(out, text, n);
}
void rtl_string_newConcat(rtl_String** out, rtl_String* a, rtl_String* b) {
    concat(out, a, b);
}
void rtl_string_newToLowerCase(rtl_String** out, rtl_String* text) {
    const char* b = text->buffer;
    const char* e = b + text->length;
    const char* firstUpper = std::find_if(b, e, [](char c) { return c >= 'A' && c <= 'Z'; });
    if (firstUpper == e) {
        acquireData(text);
        replace(out, text);
        return;
    }
    rtl_String* d = allocData<rtl_String>(text->length);
    std::transform(b, e, d->buffer, [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    replace(out, d);
}
void rtl_string_assign(rtl_String** target, rtl_String* source) {
    acquireData(source);
    replace(target, source);
}
void rtl_string_acquire(rtl_String* text) {
    acquireData(text);
}
void rtl_string_release(rtl_String* text) {
    releaseData(text);
}
int32_t rtl_string_getTokenCount(rtl_String* text, char sep) {
    return tokenCount(text, sep);
}
void rtl_string_getToken(rtl_String** out, rtl_String* text, int32_t index, char sep) {
    token(out, text, index, sep);
}
int32_t rtl_str_compare_WithLength(const char* a, int32_t an, const char* b, int32_t bn) {
    return compare(a, an, b, bn);
}
int32_t rtl_str_indexOfStr_WithLength(const char* s, int32_t n, const char* t, int32_t tn) {
    return indexOf(s, n, t, tn);
}
int32_t rtl_str_lastIndexOfStr_WithLength(const char* s, int32_t n, const char* t, int32_t tn) {
    return lastIndexOf(s, n, t, tn);
}

void rtl_uString_new(rtl_uString** out) {
    replace(out, staticEmpty<rtl_uString>());
}
void rtl_uString_new_WithLength(rtl_uString** out, int32_t n) {
    replace(out, allocData<rtl_uString>(n));
}
void rtl_uString_newFromStr_WithLength(rtl_uString** out, const char16_t* text, int32_t n) {
    fromRange(out, text, n);
}
void rtl_uString_newFromWStr(rtl_uString** out, const wchar_t* text) {
    std::u16string units;
    for (const wchar_t* p = text; p && *p; ++p) {
        auto cp = static_cast<uint32_t>(*p);
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    fromRange(out, units.data(), static_cast<int32_t>(units.size()));
}
void rtl_uString_newConcat(rtl_uString** out, rtl_uString* a, rtl_uString* b) {
    concat(out, a, b);
}
void rtl_uString_assign(rtl_uString** target, rtl_uString* source) {
    acquireData(source);
    replace(target, source);
}
void rtl_uString_acquire(rtl_uString* text) {
    acquireData(text);
}
void rtl_uString_release(rtl_uString* text) {
    releaseData(text);
}
int32_t rtl_uString_getTokenCount(rtl_uString* text, char16_t sep) {
    return tokenCount(text, sep);
}
void rtl_uString_getToken(rtl_uString** out, rtl_uString* text, int32_t index, char16_t sep) {
    token(out, text, index, sep);
}
int32_t rtl_ustr_compare_WithLength(const char16_t* a, int32_t an, const char16_t* b, int32_t bn) {
    return compare(a, an, b, bn);
}
int32_t rtl_ustr_indexOfStr_WithLength(const char16_t* s, int32_t n, const char16_t* t,
                                       int32_t tn) {
    return indexOf(s, n, t, tn);
}
}

namespace rtl {

OString toAsciiLowerCase(const OString& text) {
    rtl_String* d = nullptr;
    rtl_string_newToLowerCase(&d, text.get());
    return OString::adopt(d);
}

OUString fromWide(const wchar_t* text) {
    rtl_uString* d = nullptr;
    rtl_uString_newFromWStr(&d, text);
    return OUString::adopt(d);
}

} // namespace rtl
