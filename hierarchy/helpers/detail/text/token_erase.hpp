// Removal of a range of separator-delimited tokens, written once for both widths.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

// Removes tokens [first, first + count) of `text` for `sep`. When the range reaches the
// last token, the separator in front of the range stays at the end. A negative first
// index removes only the tokens from 0 to first + count - 1. Nothing to remove returns
// `text` itself.
template <class C>
rtl::StringT<C> eraseTokens(const rtl::StringT<C>& text, C sep, int first, int count) {
    if (first < 0) {
        // first + count computed without overflow for any pair of ints.
        long long last = static_cast<long long>(first) + count;
        count = last > 0 ? static_cast<int>(last) : 0;
        first = 0;
    }
    const int32_t n = text.getLength();
    if (count <= 0 || n == 0)
        return text;
    const C* s = text.getStr();
    // Start of token `first`: just after the first-th separator.
    int32_t begin = 0;
    for (int t = 0; t < first; ++t) {
        while (begin < n && s[begin] != sep)
            ++begin;
        if (begin == n)
            return text; // first is at or past the token count
        ++begin;
    }
    // Start of token first + count, or the end when the range reaches the last token.
    int32_t end = begin;
    int remaining = count;
    while (remaining > 0) {
        while (end < n && s[end] != sep)
            ++end;
        if (end == n)
            break;
        ++end;
        --remaining;
    }
    if (remaining > 0) // the range reaches the last token: keep [0, begin)
        return text.copy(0, begin);
    auto result = rtl::StringT<C>::withLength(n - (end - begin));
    C* out = result.writableBuffer();
    std::char_traits<C>::copy(out, s, static_cast<size_t>(begin));
    std::char_traits<C>::copy(out + begin, s + end, static_cast<size_t>(n - end));
    return result;
}

} // namespace com::dax::mirl::hierarchy::detail
