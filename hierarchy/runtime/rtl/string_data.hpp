/// \file
/// C interface of the runtime's counted, immutable 8-bit and 16-bit strings.
///
/// A string is one heap block: reference count, length, then the characters followed
/// by a terminating zero. Functions that produce a string take an out pointer; whatever
/// it held before is released. Those that allocate return false when memory is short,
/// leaving *out as it was; they never throw. (The value classes of string_base.hpp turn
/// that result into std::bad_alloc.)
///
/// An out pointer may hold null or a string; every string argument must be a valid
/// string (never null). The empty string is one shared block that is never freed. A
/// string never changes once made, so any number of threads may read and share it; its
/// reference count is atomic. One out pointer is not to be written by two threads at once.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

#include <cstdint>

extern "C" {

/// The block of an 8-bit string: its count, its length and its characters.
struct rtl_String {
    int32_t refCount; ///< Holders of the block; managed by the acquire and release functions.
    int32_t length;   ///< The number of characters, without the terminating zero.
    char buffer[1];   ///< The characters, then a zero; the block is as long as they need.
};

/// The block of a 16-bit (UTF-16) string: its count, its length and its code units.
struct rtl_uString {
    int32_t refCount;   ///< Holders of the block; managed by the acquire and release functions.
    int32_t length;     ///< The number of code units, without the terminating zero.
    char16_t buffer[1]; ///< The code units, then a zero; the block is as long as they need.
};

// 8-bit strings

/// Makes *out the empty string. Never fails.
/// \param[in,out] out the string to replace.
RT_API void rtl_string_new(rtl_String** out);
/// Makes *out a string of the characters of `text` up to its first zero.
/// \param[in,out] out the string to replace.
/// \param text a zero-terminated text, or null for the empty string.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_string_newFromStr(rtl_String** out, const char* text);
/// Makes *out a string of the `length` characters at `text`, zero characters included.
/// \param[in,out] out the string to replace.
/// \param text the characters, or null for the empty string.
/// \param length their number; 0 or less gives the empty string.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_string_newFromStr_WithLength(rtl_String** out, const char* text, int32_t length);
/// Makes *out the concatenation of `left` and `right`; an empty one shares the other.
/// \param[in,out] out the string to replace; it may be `left` or `right` itself.
/// \param left the first part.
/// \param right the second part.
/// \return false when memory is short or the result would pass 2^31 - 1 characters
///     (*out unchanged).
RT_API bool rtl_string_newConcat(rtl_String** out, rtl_String* left, rtl_String* right);
/// Makes *out `text` with the ASCII letters A-Z lowered; every other byte is kept. A text
/// without such a letter is shared, not copied.
/// \param[in,out] out the string to replace.
/// \param text the text.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_string_newToLowerCase(rtl_String** out, rtl_String* text);
/// Makes *target share `source` (one reference taken, the old one released). Never fails.
/// \param[in,out] target the string to replace.
/// \param source the string to share.
RT_API void rtl_string_assign(rtl_String** target, rtl_String* source);
/// Takes one more reference to `text`.
/// \param text the string.
RT_API void rtl_string_acquire(rtl_String* text);
/// Gives back one reference to `text`; the last one frees it.
/// \param text the string, or null (nothing happens).
RT_API void rtl_string_release(rtl_String* text);
/// The number of tokens of `text` for `separator`.
/// \param text the text.
/// \param separator the character between tokens.
/// \return 0 for the empty text, otherwise the number of separators + 1.
RT_API int32_t rtl_string_getTokenCount(rtl_String* text, char separator);
/// Makes *out token `index` of `text`: the text between the index-th and the next
/// separator (the beginning or the end of the text at the edges).
/// \param[in,out] out the string to replace.
/// \param text the text.
/// \param index the token's number, from 0.
/// \param separator the character between tokens.
/// \return false when memory is short (*out unchanged). The token is empty when `index` is
///     negative or at or past the count.
RT_API bool rtl_string_getToken(rtl_String** out, rtl_String* text, int32_t index, char separator);
/// Compares two character ranges as unsigned characters.
/// \param a the first range.
/// \param aLength its length.
/// \param b the second range.
/// \param bLength its length.
/// \return less than 0, 0 or more than 0 as `a` sorts before, equal to or after `b`; on a
///     common prefix the shorter sorts first.
RT_API int32_t rtl_str_compare_WithLength(const char* a, int32_t aLength, const char* b,
                                          int32_t bLength);
/// The index of the first occurrence of `sub` in `text`.
/// \param text the range searched.
/// \param length its length.
/// \param sub the range looked for.
/// \param subLength its length.
/// \return the index, or -1 when there is none or `sub` is empty.
RT_API int32_t rtl_str_indexOfStr_WithLength(const char* text, int32_t length, const char* sub,
                                             int32_t subLength);
/// The index of the last occurrence of `sub` in `text`.
/// \param text the range searched.
/// \param length its length.
/// \param sub the range looked for.
/// \param subLength its length.
/// \return the index, or -1 when there is none or `sub` is empty.
RT_API int32_t rtl_str_lastIndexOfStr_WithLength(const char* text, int32_t length, const char* sub,
                                                 int32_t subLength);

// 16-bit strings

/// The 16-bit form of rtl_string_new().
/// \param[in,out] out the string to replace.
RT_API void rtl_uString_new(rtl_uString** out);
/// The 16-bit form of rtl_string_newFromStr_WithLength().
/// \param[in,out] out the string to replace.
/// \param text the code units, or null for the empty string.
/// \param length their number; 0 or less gives the empty string.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_uString_newFromStr_WithLength(rtl_uString** out, const char16_t* text,
                                              int32_t length);
/// Makes *out the UTF-16 form of a zero-terminated wide text; code points above U+FFFF
/// become surrogate pairs, values past U+10FFFF become U+FFFD.
/// \param[in,out] out the string to replace.
/// \param text the wide text (UTF-32 on this platform), or null for the empty string.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_uString_newFromWStr(rtl_uString** out, const wchar_t* text);
/// The 16-bit form of rtl_string_newConcat().
/// \param[in,out] out the string to replace.
/// \param left the first part.
/// \param right the second part.
/// \return false when memory is short or the result would be too long (*out unchanged).
RT_API bool rtl_uString_newConcat(rtl_uString** out, rtl_uString* left, rtl_uString* right);
/// The 16-bit form of rtl_string_assign().
/// \param[in,out] target the string to replace.
/// \param source the string to share.
RT_API void rtl_uString_assign(rtl_uString** target, rtl_uString* source);
/// The 16-bit form of rtl_string_acquire().
/// \param text the string.
RT_API void rtl_uString_acquire(rtl_uString* text);
/// The 16-bit form of rtl_string_release().
/// \param text the string, or null.
RT_API void rtl_uString_release(rtl_uString* text);
/// The 16-bit form of rtl_string_getTokenCount().
/// \param text the text.
/// \param separator the code unit between tokens.
/// \return 0 for the empty text, otherwise the number of separators + 1.
RT_API int32_t rtl_uString_getTokenCount(rtl_uString* text, char16_t separator);
/// The 16-bit form of rtl_string_getToken().
/// \param[in,out] out the string to replace.
/// \param text the text.
/// \param index the token's number, from 0.
/// \param separator the code unit between tokens.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_uString_getToken(rtl_uString** out, rtl_uString* text, int32_t index,
                                 char16_t separator);
/// The 16-bit form of rtl_str_compare_WithLength(), comparing code units.
/// \param a the first range.
/// \param aLength its length.
/// \param b the second range.
/// \param bLength its length.
/// \return less than 0, 0 or more than 0 as `a` sorts before, equal to or after `b`.
RT_API int32_t rtl_ustr_compare_WithLength(const char16_t* a, int32_t aLength, const char16_t* b,
                                           int32_t bLength);
/// The 16-bit form of rtl_str_indexOfStr_WithLength().
/// \param text the range searched.
/// \param length its length.
/// \param sub the range looked for.
/// \param subLength its length.
/// \return the index, or -1 when there is none or `sub` is empty.
RT_API int32_t rtl_ustr_indexOfStr_WithLength(const char16_t* text, int32_t length,
                                              const char16_t* sub, int32_t subLength);
}

extern "C" {
/// Makes *out a new string of `length` characters, all zero, for a caller that fills it
/// through its buffer before sharing it. Its count is 1.
/// \param[in,out] out the string to replace.
/// \param length the number of characters; 0 or less gives the shared empty string, which
///     must not be written.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_string_new_WithLength(rtl_String** out, int32_t length);
/// The 16-bit form of rtl_string_new_WithLength().
/// \param[in,out] out the string to replace.
/// \param length the number of code units; 0 or less gives the shared empty string.
/// \return false when memory is short (*out unchanged).
RT_API bool rtl_uString_new_WithLength(rtl_uString** out, int32_t length);
}
