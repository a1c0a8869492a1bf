// The content of a pixmap line: the whole text in the plain form, the first string in the
// quoted form. pixmapLineContent() takes it from a line's text; quotedContentAtOnce()
// finds it in one pass over the bytes of a quoted line that holds nothing else to look
// at, no NUL byte that would end the line's text early and no slash outside a string
// that could open a comment. Any other line takes the general way: cut at its first NUL,
// comments removed (CommentTracker), then pixmapLineContent(). Only the bytes of the line
// are read. contentOfLengthAtOnce() tells, for a line of the usual shape whose content
// has a known length (a pixel row's key bytes), that content, without looking for the
// string's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace com::dax::mirl::hierarchy::detail {

// The first byte of [from, end) equal to one of a, b and c, or `end`: 16 bytes a step,
// the last step a load that ends at `end`; 8 to 15 bytes in two loads of 8 that overlap;
// bytewise for fewer than 8 bytes.
inline const char* findFirstOf(const char* from, const char* end, char a, char b, char c) noexcept {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const __m128i wantC = _mm_set1_epi8(c);
    const auto hitsIn = [&](__m128i bytes) {
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)),
                         _mm_cmpeq_epi8(bytes, wantC))));
    };
    const ptrdiff_t length = end - from;
    if (length >= 8 && length < 16) {
        const auto eight = [&](const char* at) {
            return hitsIn(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))) & 0xFFu;
        };
        const unsigned found = eight(from) | (eight(end - 8) << (length - 8));
        return found ? from + __builtin_ctz(found) : end;
    }
    if (length >= 16) {
        const auto hits = [&](const char* at) {
            return hitsIn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        };
        for (; end - from >= 16; from += 16)
            if (const unsigned found = hits(from))
                return from + __builtin_ctz(found);
        if (from == end)
            return end;
        // The bytes of the last load before `from` were looked at already.
        const char* const last = end - 16;
        const unsigned found = hits(last) >> (from - last);
        return found ? from + __builtin_ctz(found) : end;
    }
#endif
    for (; from < end; ++from)
        if (*from == a || *from == b || *from == c)
            return from;
    return end;
}

// The content of a line's text (comments removed in the quoted form): the whole text in
// the plain form; in the quoted form the text between the first and the second double
// quote (to the end when there is one only, empty when there is none).
inline std::string_view pixmapLineContent(std::string_view text, bool plainForm) noexcept {
    if (plainForm)
        return text;
    const size_t open = text.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(open + 1);
    return rest.substr(0, rest.find('"'));
}

// The quotes of a line of at most 64 bytes and its slashes and NUL bytes together, one bit
// per byte. Which of the latter are NULs is looked up only where it matters, inside the
// string, where a slash is just a byte.
struct ShortLineBytes {
    uint64_t quotes = 0;
    uint64_t slashesOrNuls = 0;
};

#if defined(__SSE2__)
// The two kinds among 16 bytes, one bit each, at bit `at` on.
inline void markSixteen(__m128i bytes, unsigned at, ShortLineBytes& marks) noexcept {
    const auto bits = [at](__m128i hits) {
        return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits))} << at;
    };
    const auto equal = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    marks.quotes |= bits(equal('"'));
    marks.slashesOrNuls |= bits(_mm_or_si128(equal('/'), equal('\0')));
}
#endif

// The marks of [begin, begin + length), length at most 64: 16 bytes a load, the last
// load ending at the line's end; two loads of 8 that overlap for 8 to 15 bytes; bytewise
// for fewer. Overlapping loads mark the same bits twice, which changes nothing.
inline ShortLineBytes markShortLine(const char* begin, unsigned length) noexcept {
    ShortLineBytes marks;
#if defined(__SSE2__)
    if (length >= 16) {
        const auto load = [begin](unsigned at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        };
        unsigned at = 0;
        for (; at + 16 <= length; at += 16)
            markSixteen(load(at), at, marks);
        if (at < length)
            markSixteen(load(length - 16), length - 16, marks);
        return marks;
    }
    if (length >= 8) {
        // Both loads as one: the first 8 bytes and the last 8, which overlap.
        const __m128i both = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(begin)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(begin + length - 8)));
        ShortLineBytes halves;
        markSixteen(both, 0, halves);
        const auto spread = [length](uint64_t bits) {
            return (bits & 0xFFu) | ((bits >> 8) << (length - 8));
        };
        marks.quotes = spread(halves.quotes);
        marks.slashesOrNuls = spread(halves.slashesOrNuls);
        return marks;
    }
#endif
    for (unsigned i = 0; i < length; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        if (begin[i] == '"')
            marks.quotes |= bit;
        else if (begin[i] == '/' || begin[i] == '\0')
            marks.slashesOrNuls |= bit;
    }
    return marks;
}

// The bits above bit `at` (at most 63).
inline uint64_t bitsAbove(unsigned at) noexcept {
    return at == 63 ? 0 : ~uint64_t{0} << (at + 1);
}

// quotedContentAtOnce for a line of at most 64 bytes, from the marks of one pass.
inline bool shortContentAtOnce(const char* begin, unsigned length,
                               std::string_view& content) noexcept {
    const ShortLineBytes marks = markShortLine(begin, length);
    if (marks.quotes == 0) {
        content = {};
        return marks.slashesOrNuls == 0;
    }
    const auto open = static_cast<unsigned>(__builtin_ctzll(marks.quotes));
    const uint64_t later = marks.quotes & (marks.quotes - 1);
    // The string runs to the second quote, or to the end of the line.
    const unsigned close = later ? static_cast<unsigned>(__builtin_ctzll(later)) : length;
    const uint64_t below = close == 64 ? ~uint64_t{0} : (uint64_t{1} << close) - 1;
    const uint64_t inside = bitsAbove(open) & below;
    if ((marks.slashesOrNuls & ~inside) != 0)
        return false;
    content = std::string_view(begin + open + 1, close - open - 1);
    // Inside the string a slash opens no comment: only a NUL matters there.
    if ((marks.slashesOrNuls & inside) != 0 && std::memchr(content.data(), '\0', content.size()))
        return false;
    return true;
}

// Whether [from, from + length) holds neither `a` nor `b`: 16 bytes a load, the last load
// ending at the end, the hits of all loads gathered before one test; two loads of 8 that
// overlap for 8 to 15 bytes; bytewise for fewer.
inline bool holdsNeither(const char* from, size_t length, char a, char b) noexcept {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const auto hitsIn = [&](__m128i bytes) {
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB));
    };
    if (length >= 16) {
        const auto load = [from](size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        };
        __m128i hits = hitsIn(load(length - 16));
        for (size_t at = 0; at + 16 < length; at += 16)
            hits = _mm_or_si128(hits, hitsIn(load(at)));
        return _mm_movemask_epi8(hits) == 0;
    }
    if (length >= 8) {
        const __m128i both = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + length - 8)));
        return _mm_movemask_epi8(hitsIn(both)) == 0;
    }
#endif
    for (size_t i = 0; i < length; ++i)
        if (from[i] == a || from[i] == b)
            return false;
    return true;
}

// Whether `line` is a line of the usual shape with a content of `length` bytes (a pixel
// row's key bytes, a colour line of the usual shape): a double quote, `length` bytes
// without a quote or NUL, a quote, and a short tail (such as "," or "};") without a
// slash or NUL. Then, where no comment is open before the line, the general way (and
// quotedContentAtOnce) gives the `length` bytes after the first quote as the line's
// content, and the line opens no comment. Any other line, a longer tail too, is left to
// the general way. Only the bytes of the line are read.
inline bool contentOfLengthAtOnce(std::string_view line, size_t length) noexcept {
    constexpr size_t longestTail = 8;
    if (line.size() < length + 2 || line.size() > length + 2 + longestTail || line[0] != '"' ||
        line[length + 1] != '"')
        return false;
    for (size_t i = length + 2; i < line.size(); ++i)
        if (line[i] == '/' || line[i] == '\0')
            return false;
    return holdsNeither(line.data() + 1, length, '"', '\0');
}

// Whether `line` (its bytes as read, NUL bytes included) is a line without a NUL byte
// before its first string ends and without a slash or NUL outside that string; then
// `content` is what the general way gives for it: the text between its first and second
// double quote, to the end of the line when there is one only, and empty when there is
// none. Where no comment is open before the line, the line opens none either.
inline bool quotedContentAtOnce(std::string_view line, std::string_view& content) noexcept {
    // Colour lines and the pixel lines of small icons: one pass, then bits.
    if (line.size() <= 64)
        return shortContentAtOnce(line.data(), static_cast<unsigned>(line.size()), content);
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* const open = findFirstOf(begin, end, '"', '/', '\0');
    if (open == end) {
        content = {};
        return true;
    }
    if (*open != '"')
        return false;
    // Inside the string a slash opens no comment: only its end and a NUL matter.
    const char* const close = findFirstOf(open + 1, end, '"', '\0', '"');
    if (close != end && *close != '"')
        return false;
    if (close != end && findFirstOf(close + 1, end, '/', '\0', '/') != end)
        return false;
    content = std::string_view(open + 1, static_cast<size_t>(close - open - 1));
    return true;
}

} // namespace com::dax::mirl::hierarchy::detail
