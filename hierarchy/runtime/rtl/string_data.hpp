// C interface of the runtime's counted, immutable 8-bit and 16-bit strings.
//
// A string is one heap block: reference count, length, then the characters followed
// by a terminating zero. Functions that produce a string take an out pointer; whatever
// it held before is released. Those that allocate return false when memory is short,
// leaving *out as it was; they never throw. (The value classes of string_base.hpp turn
// that result into std::bad_alloc.)
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

#include <cstdint>

extern "C" {

struct rtl_String {
    int32_t refCount;
    int32_t length;
    char buffer[1];
};

struct rtl_uString {
    int32_t refCount;
    int32_t length;
    char16_t buffer[1];
};

// 8-bit strings
RT_API void rtl_string_new(rtl_String** out);
RT_API bool rtl_string_newFromStr(rtl_String** out, const char* text);
RT_API bool rtl_string_newFromStr_WithLength(rtl_String** out, const char* text, int32_t length);
RT_API bool rtl_string_newConcat(rtl_String** out, rtl_String* left, rtl_String* right);
RT_API bool rtl_string_newToLowerCase(rtl_String** out, rtl_String* text);
RT_API void rtl_string_assign(rtl_String** target, rtl_String* source);
RT_API void rtl_string_acquire(rtl_String* text);
RT_API void rtl_string_release(rtl_String* text);
// Token count: 0 for the empty text, otherwise the number of separators + 1.
RT_API int32_t rtl_string_getTokenCount(rtl_String* text, char separator);
// Token `index`; the empty text when index is negative or at or past the count.
RT_API bool rtl_string_getToken(rtl_String** out, rtl_String* text, int32_t index, char separator);
// <0, 0 or >0 comparing unsigned characters, the shorter text first on a common prefix.
RT_API int32_t rtl_str_compare_WithLength(const char* a, int32_t aLength, const char* b,
                                          int32_t bLength);
// Index of the first / last occurrence of `sub`, or -1.
RT_API int32_t rtl_str_indexOfStr_WithLength(const char* text, int32_t length, const char* sub,
                                             int32_t subLength);
RT_API int32_t rtl_str_lastIndexOfStr_WithLength(const char* text, int32_t length, const char* sub,
                                                 int32_t subLength);

// 16-bit strings
RT_API void rtl_uString_new(rtl_uString** out);
RT_API bool rtl_uString_newFromStr_WithLength(rtl_uString** out, const char16_t* text,
                                              int32_t length);
// From a zero-terminated wide text; code points above U+FFFF become surrogate pairs.
RT_API bool rtl_uString_newFromWStr(rtl_uString** out, const wchar_t* text);
RT_API bool rtl_uString_newConcat(rtl_uString** out, rtl_uString* left, rtl_uString* right);
RT_API void rtl_uString_assign(rtl_uString** target, rtl_uString* source);
RT_API void rtl_uString_acquire(rtl_uString* text);
RT_API void rtl_uString_release(rtl_uString* text);
RT_API int32_t rtl_uString_getTokenCount(rtl_uString* text, char16_t separator);
RT_API bool rtl_uString_getToken(rtl_uString** out, rtl_uString* text, int32_t index,
                                 char16_t separator);
RT_API int32_t rtl_ustr_compare_WithLength(const char16_t* a, int32_t aLength, const char16_t* b,
                                           int32_t bLength);
RT_API int32_t rtl_ustr_indexOfStr_WithLength(const char16_t* text, int32_t length,
                                              const char16_t* sub, int32_t subLength);
}

extern "C" {
// A new string of `length` characters, all zero, for a caller that fills it before
// sharing it. The count is 1.
RT_API bool rtl_string_new_WithLength(rtl_String** out, int32_t length);
RT_API bool rtl_uString_new_WithLength(rtl_uString** out, int32_t length);
}
