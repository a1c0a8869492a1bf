/// \file
/// rtl::OString and rtl::OUString: one value class over the counted buffers of
/// string_data.hpp. Copies share the buffer; nothing changes a buffer after creation.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/rtl/string_data.hpp"

#include <cstring>
#include <string>
#include <string_view>

// The runtime's private namespace, the same as in its sources. No exported symbol names
// it: the value classes' inline code below calls only the exported C functions.
namespace com::dax::mirl::runtime::detail {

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

} // namespace com::dax::mirl::runtime::detail

namespace rtl {

/// The runtime's counted, immutable string of characters `C`: rtl::OString for `char`,
/// rtl::OUString for `char16_t`.
///
/// A string holds one counted reference to a buffer of string_data.hpp: copying shares the
/// buffer, and nothing changes a buffer once it is made, so a string is a plain value
/// (operations that "change" it make a new buffer). Lengths and indexes are 32-bit; a
/// string may hold zero characters (getStr() then stops early for C functions). Whatever
/// allocates raises `std::bad_alloc` when memory is short and leaves the string as it was.
///
/// \par Threads
/// Buffers never change and their counts are atomic, so strings sharing a buffer may be
/// copied, read and destroyed in different threads at once. One string object is a value
/// like an `int`: it is not to be assigned in one thread while another uses it.
/// \tparam C the character type, `char` or `char16_t`.
template <class C> class StringT {
    using Ops = com::dax::mirl::runtime::detail::StringOps<C>;

public:
    /// The buffer type: rtl_String or rtl_uString.
    using Data = typename Ops::Data;
    /// The character type.
    using CharType = C;
    /// A view of the characters.
    using View = std::basic_string_view<C>;

    /// The empty string. Never fails (the empty buffer is shared).
    StringT() { Ops::empty(&m_pData); }
    /// The characters of `text` up to its first zero.
    /// \param text a zero-terminated text, or null for the empty string.
    StringT(const C* text) { Ops::make(&m_pData, text, text ? length(text) : 0); }
    /// The `n` characters at `text`, zero characters included.
    /// \param text the characters, or null for the empty string.
    /// \param n their number; 0 or less gives the empty string.
    StringT(const C* text, int32_t n) { Ops::make(&m_pData, text, n); }
    /// The characters of `v`, zero characters included, so that a text holding a NUL keeps
    /// its whole length (and a path holding one is refused, not cut short). A text longer
    /// than 2^31 - 1 characters raises std::bad_alloc, as any string too long for the
    /// runtime does.
    /// \param v the characters.
    StringT(View v) { Ops::make(&m_pData, v.data(), checkedLength(v.size())); }
    /// The characters of `text`, zero characters included, like the view constructor:
    /// a std::string (or std::u16string) is taken wherever an rtl string is asked for.
    /// \param text the characters.
    StringT(const std::basic_string<C>& text) {
        Ops::make(&m_pData, text.data(), checkedLength(text.size()));
    }
    /// Shares the buffer of `o`. Never fails.
    /// \param o the string to copy.
    StringT(const StringT& o) noexcept : m_pData(o.m_pData) { Ops::acquire(m_pData); }
    /// Takes the buffer of `o`, which becomes the empty string. Never fails.
    /// \param o the string to move from.
    StringT(StringT&& o) noexcept : m_pData(o.m_pData) {
        o.m_pData = nullptr;
        Ops::empty(&o.m_pData);
    }
    /// Gives back the reference to the buffer; the last one frees it.
    ~StringT() { Ops::release(m_pData); }

    /// Shares the buffer of `o`, taking it before the old one is given back (so a string
    /// may be assigned to itself). Never fails.
    /// \param o the string to copy.
    /// \return this string.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the new one is taken first
    StringT& operator=(const StringT& o) noexcept {
        Ops::acquire(o.m_pData);
        Ops::release(m_pData);
        m_pData = o.m_pData;
        return *this;
    }
    /// Exchanges the buffers of the two strings. Never fails.
    /// \param o the string to move from; it holds this string's old buffer afterwards.
    /// \return this string.
    StringT& operator=(StringT&& o) noexcept {
        std::swap(m_pData, o.m_pData);
        return *this;
    }

    /// A string that takes over one reference of `data`, which the caller gives up.
    /// \param data a buffer made by a function of string_data.hpp (never null).
    /// \return the string.
    static StringT adopt(Data* data) noexcept { return StringT(data, Adopt{}); }
    /// A new string of `n` zero characters, for a caller that fills it through
    /// writableBuffer() before handing it on.
    /// \param n the number of characters; 0 or less gives the shared empty string, which
    ///     must not be written.
    /// \return the string, its buffer held by it alone.
    static StringT withLength(int32_t n) {
        Data* d = nullptr;
        Ops::alloc(&d, n);
        return adopt(d);
    }
    /// The characters for writing; only for a string made by withLength() that no copy
    /// shares yet, since strings are otherwise never changed.
    /// \return the first character; getLength() characters and a zero follow.
    C* writableBuffer() noexcept { return m_pData->buffer; }

    /// The number of characters, zero characters included.
    /// \return 0 to 2^31 - 1.
    int32_t getLength() const noexcept { return m_pData->length; }
    /// Whether the string has no characters.
    /// \return true for the empty string.
    bool isEmpty() const noexcept { return m_pData->length == 0; }
    /// The characters, followed by a zero.
    /// \return a pointer valid while this string (or a copy sharing its buffer) lives.
    const C* getStr() const noexcept { return m_pData->buffer; }
    /// The characters as a view, zero characters included.
    /// \return a view valid while this string (or a copy sharing its buffer) lives.
    View view() const noexcept {
        return View(m_pData->buffer, static_cast<size_t>(m_pData->length));
    }
    /// The buffer, for the C functions of string_data.hpp; no reference is taken.
    /// \return the buffer, valid while this string lives.
    Data* get() const noexcept { return m_pData; }
    /// Character `i`.
    /// \param i the index, 0 to getLength() (getLength() gives the terminating zero);
    ///     nothing is checked.
    /// \return the character.
    C operator[](int32_t i) const noexcept { return m_pData->buffer[i]; }

    /// Whether both strings hold the same characters.
    /// \param o the other string.
    /// \return true for equal lengths and characters.
    bool equals(const StringT& o) const noexcept {
        return m_pData == o.m_pData ||
               (m_pData->length == o.m_pData->length &&
                std::memcmp(m_pData->buffer, o.m_pData->buffer,
                            sizeof(C) * static_cast<size_t>(m_pData->length)) == 0);
    }
    /// Compares the characters as unsigned values, the shorter first on a common prefix.
    /// \param o the other string.
    /// \return less than 0, 0 or more than 0 as this string sorts before, equal to or
    ///     after `o`.
    int32_t compareTo(const StringT& o) const {
        return Ops::compare(m_pData->buffer, m_pData->length, o.m_pData->buffer, o.m_pData->length);
    }
    /// Equal characters, as equals().
    /// \param a a string.
    /// \param b another string.
    /// \return whether they are equal.
    friend bool operator==(const StringT& a, const StringT& b) noexcept { return a.equals(b); }
    /// Different characters, as !equals().
    /// \param a a string.
    /// \param b another string.
    /// \return whether they differ.
    friend bool operator!=(const StringT& a, const StringT& b) noexcept { return !a.equals(b); }
    /// Order as compareTo().
    /// \param a a string.
    /// \param b another string.
    /// \return whether `a` sorts before `b`.
    friend bool operator<(const StringT& a, const StringT& b) { return a.compareTo(b) < 0; }

    /// The characters of `a` followed by those of `b`; an empty part shares the other.
    /// \param a the first part.
    /// \param b the second part.
    /// \return the new string; raises `std::bad_alloc` when memory is short or the result
    ///     would pass 2^31 - 1 characters.
    friend StringT operator+(const StringT& a, const StringT& b) {
        Data* d = nullptr;
        Ops::concat(&d, a.m_pData, b.m_pData);
        return adopt(d);
    }
    /// This string followed by `b`, as operator+.
    /// \param b the part to append.
    /// \return this string, now the concatenation.
    StringT& operator+=(const StringT& b) { return *this = *this + b; }

    /// The `n` characters from `begin`, clamped to the text: a negative `begin` counts as
    /// 0, and fewer characters come back where the text ends.
    /// \param begin the index of the first character.
    /// \param n how many characters.
    /// \return the part; the empty string when nothing is left, this string's own buffer
    ///     when the part is all of it.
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
    /// The characters from `begin` to the end, clamped as copy(int32_t, int32_t).
    /// \param begin the index of the first character.
    /// \return the part.
    StringT copy(int32_t begin) const { return copy(begin, getLength() - begin); }

    /// Where `sub` first occurs from index `from` on.
    /// \param sub the text looked for.
    /// \param from the index the search begins at; a negative one counts as 0.
    /// \return the index of the occurrence, or -1 when there is none, when `sub` is empty
    ///     or when `from` is past the end.
    int32_t indexOf(const StringT& sub, int32_t from = 0) const {
        if (from < 0)
            from = 0;
        if (from > getLength())
            return -1;
        int32_t i =
            Ops::indexOf(getStr() + from, getLength() - from, sub.getStr(), sub.getLength());
        return i < 0 ? -1 : i + from;
    }
    /// Whether the string begins with `s`.
    /// \param s the beginning looked for; the empty string begins every string.
    /// \return true when it does.
    bool startsWith(const StringT& s) const noexcept {
        return view().substr(0, s.getLength()) == s.view();
    }
    /// Whether the string ends with `s`.
    /// \param s the end looked for; the empty string ends every string.
    /// \return true when it does.
    bool endsWith(const StringT& s) const noexcept {
        return s.getLength() <= getLength() &&
               view().substr(getLength() - s.getLength()) == s.view();
    }

    /// The number of tokens for `separator`.
    /// \param separator the character between tokens.
    /// \return 0 for the empty string, otherwise the number of separators + 1.
    int32_t getTokenCount(C separator) const { return Ops::tokenCount(m_pData, separator); }
    /// Token `index` for `separator`: the text between the index-th and the next separator.
    /// \param index the token's number, from 0.
    /// \param separator the character between tokens.
    /// \return the token; empty when `index` is negative or at or past the count.
    StringT getToken(int32_t index, C separator) const {
        Data* d = nullptr;
        Ops::token(&d, m_pData, index, separator);
        return adopt(d);
    }

    /// The string as UTF-8; for rtl::OUString only.
    ///
    /// A surrogate pair becomes the four bytes of its code point; a surrogate without its
    /// partner (a high one not followed by a low one, a low one not preceded by a high one)
    /// becomes U+FFFD (EF BF BD). Zero characters stay, as zero bytes, so the result may be
    /// longer than strlen() of its data.
    /// \return the UTF-8 text, at most three bytes per code unit. Raises `std::bad_alloc`
    ///     when memory is short.
    std::string toUtf8() const;
    /// The UTF-16 string of a UTF-8 text; for rtl::OUString only.
    ///
    /// Every well-formed sequence becomes its code point (a surrogate pair above U+FFFF).
    /// Each maximal subpart of an ill-formed sequence becomes one U+FFFD: a byte that
    /// cannot begin a sequence (80-BF, C0, C1, F5-FF) is one, and so is a valid beginning
    /// cut short by the end of the text or by a byte that cannot continue it. Overlong
    /// forms and encoded surrogates (ED A0-BF ..) are ill-formed, their bytes replaced one
    /// by one. Zero bytes stay, as zero characters.
    /// \param text the UTF-8 bytes, zero bytes included.
    /// \return the string; raises `std::bad_alloc` when memory is short or the text is
    ///     longer than 2^31 - 1 bytes.
    static StringT fromUtf8(std::string_view text);

private:
    struct Adopt {};
    StringT(Data* d, Adopt) noexcept : m_pData(d) {}
    static int32_t length(const C* s) noexcept {
        return static_cast<int32_t>(std::char_traits<C>::length(s));
    }
    static int32_t checkedLength(size_t n) {
        com::dax::mirl::runtime::requireAllocated(n <= static_cast<size_t>(INT32_MAX));
        return static_cast<int32_t>(n);
    }

    Data* m_pData = nullptr;
};

/// \cond
// The UTF-8 conversions exist for the 16-bit string; the library exports them.
template <> RT_API std::string StringT<char16_t>::toUtf8() const;
template <> RT_API StringT<char16_t> StringT<char16_t>::fromUtf8(std::string_view text);
// An 8-bit string has no encoding of its own to convert from.
template <> std::string StringT<char>::toUtf8() const = delete;
template <> StringT<char> StringT<char>::fromUtf8(std::string_view text) = delete;
/// \endcond

} // namespace rtl
