// Finding where a line ends: the first CR or LF of a byte range, in one pass over it.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace com::dax::mirl::hierarchy::detail {

// Whether one pass can look for both terminators at once; without it the caller
// searches each terminator with memchr.
#if defined(__SSE2__)
inline constexpr bool kScansBothLineEnds = true;
#else
inline constexpr bool kScansBothLineEnds = false;
#endif

#if defined(__SSE2__)
// The first CR or LF in [from, end), or `end` when there is none. Reads only inside the
// range: 16 bytes at a time, then the last few one by one.
inline const char* findCrOrLf(const char* from, const char* end) noexcept {
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    while (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, carriageReturns)));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
        from += 16;
    }
    for (; from < end; ++from)
        if (*from == '\n' || *from == '\r')
            return from;
    return end;
}
#endif

} // namespace com::dax::mirl::hierarchy::detail
