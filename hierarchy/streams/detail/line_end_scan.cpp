#include "hierarchy/streams/detail/line_end_scan.hpp"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HIERARCHY_SCAN_X86 1
#endif

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

#if defined(HIERARCHY_SCAN_X86) && defined(__SSE2__)
// The last few bytes, one at a time.
inline const char* findBytewise(const char* from, const char* end) noexcept {
    for (; from < end; ++from)
        if (*from == kLineFeed || *from == kCarriageReturn)
            return from;
    return end;
}

// 16 bytes a step; the bit of each terminator in a step's mask.
const char* findWithSse2(const char* from, const char* end) noexcept {
    const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
    const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, carriageReturns)));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
    return findBytewise(from, end);
}

// 32 bytes a step, then at most one step of 16.
__attribute__((target("avx2"))) const char* findWithAvx2(const char* from,
                                                         const char* end) noexcept {
    const __m256i lineFeeds = _mm256_set1_epi8(kLineFeed);
    const __m256i carriageReturns = _mm256_set1_epi8(kCarriageReturn);
    for (; end - from >= 32; from += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const int hits = _mm256_movemask_epi8(_mm256_or_si256(
            _mm256_cmpeq_epi8(bytes, lineFeeds), _mm256_cmpeq_epi8(bytes, carriageReturns)));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
    if (end - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm256_castsi256_si128(lineFeeds)),
                         _mm_cmpeq_epi8(bytes, _mm256_castsi256_si128(carriageReturns))));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
        from += 16;
    }
    return findBytewise(from, end);
}

#else
// The LF first, then a CR only before it: each byte is searched at most twice.
const char* findWithMemchr(const char* from, const char* end) noexcept {
    const void* lineFeed = std::memchr(from, kLineFeed, static_cast<size_t>(end - from));
    const char* lineFeedAt = lineFeed ? static_cast<const char*>(lineFeed) : end;
    const void* carriageReturn =
        std::memchr(from, kCarriageReturn, static_cast<size_t>(lineFeedAt - from));
    return carriageReturn ? static_cast<const char*>(carriageReturn) : lineFeedAt;
}
#endif

} // namespace

LineEndFinder lineEndFinder() noexcept {
#if defined(HIERARCHY_SCAN_X86) && defined(__SSE2__)
    static const LineEndFinder chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? LineEndFinder(findWithAvx2)
                                              : LineEndFinder(findWithSse2);
    }();
    return chosen;
#else
    return findWithMemchr;
#endif
}

} // namespace com::dax::mirl::hierarchy::detail
