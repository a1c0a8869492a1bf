#include "hierarchy/streams/detail/line_end_scan.hpp"

#include <cstdint>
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

// The terminators among 32 bytes, one bit each.
__attribute__((target("avx2"))) inline uint32_t terminatorBits(const char* from, __m256i lineFeeds,
                                                               __m256i carriageReturns) noexcept {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_cmpeq_epi8(bytes, lineFeeds), _mm256_cmpeq_epi8(bytes, carriageReturns))));
}

// The terminators among 64 bytes, one bit each.
__attribute__((target("avx2"))) inline uint64_t
terminatorBits64(const char* from, __m256i lineFeeds, __m256i carriageReturns) noexcept {
    return terminatorBits(from, lineFeeds, carriageReturns) |
           uint64_t{terminatorBits(from + 32, lineFeeds, carriageReturns)} << 32;
}

// The offset of the first terminator among 128 bytes whose masks are `low` and `high`,
// 128 when neither has one. tzcnt gives 64 for no bit at all; the high half counts only
// when the low one has none (lowOffset >> 6 is then 1), chosen by arithmetic, which the
// compiler does not turn into a branch.
__attribute__((target("bmi"))) inline uint64_t firstTerminatorOf128(uint64_t low,
                                                                    uint64_t high) noexcept {
    const uint64_t lowOffset = _tzcnt_u64(low);
    return lowOffset + (_tzcnt_u64(high) & (0 - (lowOffset >> 6)));
}

// 128 bytes a step, and no branch on where among them the first terminator lies: where
// lines are shorter than that, as most are, finding one costs no mispredicted branch,
// which would cost more than the extra bytes compared. Reads past `end`, within the
// overread the caller's buffer holds; a terminator found there gives `end`.
__attribute__((target("avx2,bmi"))) const char* findWithAvx2(const char* from,
                                                             const char* end) noexcept {
    const __m256i lineFeeds = _mm256_set1_epi8(kLineFeed);
    const __m256i carriageReturns = _mm256_set1_epi8(kCarriageReturn);
    for (;;) {
        const uint64_t low = terminatorBits64(from, lineFeeds, carriageReturns);
        const uint64_t high = terminatorBits64(from + 64, lineFeeds, carriageReturns);
        const uint64_t offset = firstTerminatorOf128(low, high);
        const char* const found = from + offset;
        if (offset < 128 || found >= end)
            return found < end ? found : end;
        from = found;
    }
}

uint64_t maskWithSse2(const char* from) noexcept {
    const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
    const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
    uint64_t mask = 0;
    for (int step = 0; step < 4; ++step) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * step));
        const auto hits = static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, carriageReturns))));
        mask |= uint64_t{hits} << (16 * step);
    }
    return mask;
}

__attribute__((target("avx2"))) uint64_t maskWithAvx2(const char* from) noexcept {
    return terminatorBits64(from, _mm256_set1_epi8(kLineFeed), _mm256_set1_epi8(kCarriageReturn));
}

// The 512-bit form of findWithAvx2: the terminators of 64 bytes compared straight into
// one mask each, without the steps that gather the bits of two 32-byte halves.
__attribute__((target("avx512f,avx512bw,bmi"))) const char*
findWithAvx512(const char* from, const char* end) noexcept {
    const __m512i lineFeeds = _mm512_set1_epi8(kLineFeed);
    const __m512i carriageReturns = _mm512_set1_epi8(kCarriageReturn);
    for (;;) {
        const __m512i lowBytes = _mm512_loadu_si512(from);
        const __m512i highBytes = _mm512_loadu_si512(from + 64);
        const uint64_t low =
            _cvtmask64_u64(_kor_mask64(_mm512_cmpeq_epi8_mask(lowBytes, lineFeeds),
                                       _mm512_cmpeq_epi8_mask(lowBytes, carriageReturns)));
        const uint64_t high =
            _cvtmask64_u64(_kor_mask64(_mm512_cmpeq_epi8_mask(highBytes, lineFeeds),
                                       _mm512_cmpeq_epi8_mask(highBytes, carriageReturns)));
        const uint64_t offset = firstTerminatorOf128(low, high);
        const char* const found = from + offset;
        if (offset < 128 || found >= end)
            return found < end ? found : end;
        from = found;
    }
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

uint64_t maskBytewise(const char* from) noexcept {
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (from[i] == kLineFeed || from[i] == kCarriageReturn)
            mask |= uint64_t{1} << i;
    return mask;
}
#endif

} // namespace

size_t runnableLineEndFinders(NamedLineEndFinder (&finders)[kMostLineEndFinders]) noexcept {
#if defined(HIERARCHY_SCAN_X86) && defined(__SSE2__)
    size_t count = 0;
    finders[count++] = {"SSE2", findWithSse2};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("bmi") && __builtin_cpu_supports("avx2"))
        finders[count++] = {"AVX2", findWithAvx2};
    if (__builtin_cpu_supports("bmi") && __builtin_cpu_supports("avx512bw"))
        finders[count++] = {"AVX-512", findWithAvx512};
    return count;
#else
    finders[0] = {"memchr", findWithMemchr};
    return 1;
#endif
}

TerminatorMask terminatorMask() noexcept {
#if defined(HIERARCHY_SCAN_X86) && defined(__SSE2__)
    static const TerminatorMask chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? TerminatorMask(maskWithAvx2)
                                              : TerminatorMask(maskWithSse2);
    }();
    return chosen;
#else
    return maskBytewise;
#endif
}

LineEndFinder lineEndFinder() noexcept {
    static const LineEndFinder chosen = [] {
        NamedLineEndFinder finders[kMostLineEndFinders];
        return finders[runnableLineEndFinders(finders) - 1].find;
    }();
    return chosen;
}

} // namespace com::dax::mirl::hierarchy::detail
