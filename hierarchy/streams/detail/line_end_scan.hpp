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
// range: 16 bytes at a time over the first 64 (most lines of text end there), then 64
// bytes a step while none of them is a terminator (long lines, such as the pixel rows
// of images), 16 at a time again in the step that holds one, and the last few bytes one
// by one.
inline const char* findCrOrLf(const char* from, const char* end) noexcept {
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    auto terminators = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds),
                            _mm_cmpeq_epi8(bytes, carriageReturns));
    };
    auto firstOf16 = [&](const char* at) { return _mm_movemask_epi8(terminators(at)); };
    for (int step = 0; step < 4 && end - from >= 16; ++step, from += 16)
        if (const int hits = firstOf16(from))
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    while (end - from >= 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(terminators(from), terminators(from + 16)),
                         _mm_or_si128(terminators(from + 32), terminators(from + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
        from += 64;
    }
    for (; end - from >= 16; from += 16)
        if (const int hits = firstOf16(from))
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    for (; from < end; ++from)
        if (*from == '\n' || *from == '\r')
            return from;
    return end;
}
#endif

} // namespace com::dax::mirl::hierarchy::detail
