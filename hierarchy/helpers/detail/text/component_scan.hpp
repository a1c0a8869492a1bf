// Finding the end of a path component: the next '/' or the end of the text. On x86 the
// search looks at 16 bytes at a time, so a short component costs no loop at all.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace com::dax::mirl::hierarchy::detail {

// Number of characters from p to the next '/' or to `end`.
template <class C> inline int32_t componentLength(const C* p, const C* end) {
    const C* q = p;
#if defined(__SSE2__)
    constexpr int32_t lanes = 16 / sizeof(C);
    const __m128i slash = sizeof(C) == 1 ? _mm_set1_epi8('/') : _mm_set1_epi16('/');
    while (end - q >= lanes) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i hit = sizeof(C) == 1 ? _mm_cmpeq_epi8(chunk, slash) : _mm_cmpeq_epi16(chunk, slash);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0)
            return static_cast<int32_t>(q - p) +
                   static_cast<int32_t>(__builtin_ctz(mask) / sizeof(C));
        q += lanes;
    }
#endif
    while (q < end && *q != C('/'))
        ++q;
    return static_cast<int32_t>(q - p);
}

// Copies the n characters at p to o. When 16 bytes may be read at p and written at o
// (`room` characters are available at both), a short component is copied as one block;
// characters written past n are overwritten later or lie past the result's end.
template <class C> inline void copyComponent(C* o, const C* p, int32_t n, int32_t room) {
    constexpr int32_t lanes = 16 / sizeof(C);
    if (n <= lanes && room >= lanes)
        std::memcpy(o, p, 16);
    else
        std::memcpy(o, p, sizeof(C) * static_cast<size_t>(n));
}

} // namespace com::dax::mirl::hierarchy::detail
