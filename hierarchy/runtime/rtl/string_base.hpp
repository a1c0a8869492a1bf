// rtl::OString and rtl::OUString: one value class over the counted buffers of
// string_data.hpp. Copies share the buffer; nothing changes a buffer after creation.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/rtl/string_data.hpp"

#include <cstring>
#include <string>
#include <string_view>

namespace rtl {
namespace detail {

using com::dax::mirl::runtime::requireAllocated;

template <class C> struct StringOps;

// The value classes' view of the C functions of one width, written once for both:
// `prefix` and `characters` as in strings.cpp.
#define RTL_DETAIL_STRING_OPS(C, DataType, prefix, characters)                                     \
    template <> struct StringOps<C> {                                                              \
        using Data = DataType;                                                                     \
        static void empty(Data** d) { prefix##_new(d); }                                           \
        static void make(Data** d, const C* s, int32_t n) {                                        \
            requireAllocated(prefix##_newFromStr_WithLength(d, s, n));                             \
        }                                                                                          \
        static void alloc(Data** d, int32_t n) {                                                   \
            requireAllocated(prefix##_new_WithLength(d, n));                                       \
        }                                                                                          \
        static void acquire(Data* d) noexcept { prefix##_acquire(d); }                             \
        static void release(Data* d) noexcept { prefix##_release(d); }                             \
        static void concat(Data** d, Data* a, Data* b) {                                           \
            requireAllocated(prefix##_newConcat(d, a, b));                                         \
        }                                                                                          \
        static int32_t tokenCount(Data* d, C sep) { return prefix##_getTokenCount(d, sep); }       \
        static void token(Data** o, Data* d, int32_t i, C sep) {                                   \
            requireAllocated(prefix##_getToken(o, d, i, sep));                                     \
        }                                                                                          \
        static int32_t compare(const C* a, int32_t an, const C* b, int32_t bn) {                   \
            return characters##_compare_WithLength(a, an, b, bn);                                  \
        }                                                                                          \
        static int32_t indexOf(const C* s, int32_t n, const C* t, int32_t tn) {                    \
            return characters##_indexOfStr_WithLength(s, n, t, tn);                                \
        }                                                                                          \
    };

RTL_DETAIL_STRING_OPS(char, rtl_String, rtl_string, rtl_str)
RTL_DETAIL_STRING_OPS(char16_t, rtl_uString, rtl_uString, rtl_ustr)
#undef RTL_DETAIL_STRING_OPS

} // namespace detail

template <class C> class StringT {
    using Ops = detail::StringOps<C>;

public:
    using Data = typename Ops::Data;
    using CharType = C;
    using View = std::basic_string_view<C>;

    StringT() { Ops::empty(&pData); }
    StringT(const C* text) { Ops::make(&pData, text, text ? length(text) : 0); }
    // Keeps zero characters inside the range.
    StringT(const C* text, int32_t n) { Ops::make(&pData, text, n); }
    /// The characters of `v`, zero characters included, so that a text holding a NUL keeps
    /// its whole length (and a path holding one is refused, not cut short). A text longer
    /// than 2^31 - 1 characters raises std::bad_alloc, as any string too long for the
    /// runtime does.
    StringT(View v) { Ops::make(&pData, v.data(), checkedLength(v.size())); }
    /// The characters of `text`, zero characters included, like the view constructor:
    /// a std::string (or std::u16string) is taken wherever an rtl string is asked for.
    StringT(const std::basic_string<C>& text) {
        Ops::make(&pData, text.data(), checkedLength(text.size()));
    }
    StringT(const StringT& o) noexcept : pData(o.pData) { Ops::acquire(pData); }
    StringT(StringT&& o) noexcept : pData(o.pData) {
        o.pData = nullptr;
        Ops::empty(&o.pData);
    }
    ~StringT() { Ops::release(pData); }

    StringT& operator=(const StringT& o) noexcept {
        Ops::acquire(o.pData);
        Ops::release(pData);
        pData = o.pData;
        return *this;
    }
    StringT& operator=(StringT&& o) noexcept {
        std::swap(pData, o.pData);
        return *this;
    }

    // Takes over one reference of `data`.
    static StringT adopt(Data* data) noexcept { return StringT(data, Adopt{}); }
    // A new string of n zero characters; the caller fills it through `writableBuffer`
    // before handing it on.
    static StringT withLength(int32_t n) {
        Data* d = nullptr;
        Ops::alloc(&d, n);
        return adopt(d);
    }
    C* writableBuffer() noexcept { return pData->buffer; }

    int32_t getLength() const noexcept { return pData->length; }
    bool isEmpty() const noexcept { return pData->length == 0; }
    const C* getStr() const noexcept { return pData->buffer; }
    View view() const noexcept { return View(pData->buffer, static_cast<size_t>(pData->length)); }
    Data* get() const noexcept { return pData; }
    C operator[](int32_t i) const noexcept { return pData->buffer[i]; }

    bool equals(const StringT& o) const noexcept {
        return pData == o.pData ||
               (pData->length == o.pData->length &&
                std::memcmp(pData->buffer, o.pData->buffer,
                            sizeof(C) * static_cast<size_t>(pData->length)) == 0);
    }
    int32_t compareTo(const StringT& o) const {
        return Ops::compare(pData->buffer, pData->length, o.pData->buffer, o.pData->length);
    }
    friend bool operator==(const StringT& a, const StringT& b) noexcept { return a.equals(b); }
    friend bool operator!=(const StringT& a, const StringT& b) noexcept { return !a.equals(b); }
    friend bool operator<(const StringT& a, const StringT& b) { return a.compareTo(b) < 0; }

    friend StringT operator+(const StringT& a, const StringT& b) {
        Data* d = nullptr;
        Ops::concat(&d, a.pData, b.pData);
        return adopt(d);
    }
    StringT& operator+=(const StringT& b) { return *this = *this + b; }

    // The n characters from `begin`, clamped to the text.
    StringT copy(int32_t begin, int32_t n) const {
        if (begin < 0)
            begin = 0;
        if (begin > getLength())
            begin = getLength();
        if (n > getLength() - begin)
            n = getLength() - begin;
        if (n <= 0)
            return StringT();
        if (begin == 0 && n == getLength())
            return *this;
        return StringT(getStr() + begin, n);
    }
    StringT copy(int32_t begin) const { return copy(begin, getLength() - begin); }

    int32_t indexOf(const StringT& sub, int32_t from = 0) const {
        if (from < 0)
            from = 0;
        if (from > getLength())
            return -1;
        int32_t i =
            Ops::indexOf(getStr() + from, getLength() - from, sub.getStr(), sub.getLength());
        return i < 0 ? -1 : i + from;
    }
    bool startsWith(const StringT& s) const noexcept {
        return view().substr(0, s.getLength()) == s.view();
    }
    bool endsWith(const StringT& s) const noexcept {
        return s.getLength() <= getLength() &&
               view().substr(getLength() - s.getLength()) == s.view();
    }

    int32_t getTokenCount(C separator) const { return Ops::tokenCount(pData, separator); }
    StringT getToken(int32_t index, C separator) const {
        Data* d = nullptr;
        Ops::token(&d, pData, index, separator);
        return adopt(d);
    }

private:
    struct Adopt {};
    StringT(Data* d, Adopt) noexcept : pData(d) {}
    static int32_t length(const C* s) noexcept {
        return static_cast<int32_t>(std::char_traits<C>::length(s));
    }
    static int32_t checkedLength(size_t n) {
        detail::requireAllocated(n <= static_cast<size_t>(INT32_MAX));
        return static_cast<int32_t>(n);
    }

    Data* pData = nullptr;
};

} // namespace rtl
