// The content of a pixmap line: the whole text in the plain form, the first string in the
// quoted form. pixmapLineContent() takes it from a line's text; quotedContentAtOnce()
// finds it in one pass over the bytes of a quoted line that holds nothing else to look
// at, no NUL byte that would end the line's text early and no slash outside a string
// that could open a comment. Any other line takes the general way: cut at its first NUL,
// comments removed (CommentTracker), then pixmapLineContent(). Only the bytes of the line
// are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace com::dax::mirl::hierarchy::detail {

namespace pixmap_line_detail {

// The first byte of [from, end) equal to one of a, b and c, or `end`: 16 bytes a step,
// the last step a load that ends at `end`; 8 to 15 bytes in two loads of 8 that overlap;
// bytewise for fewer than 8 bytes.
inline const char* findFirstOf(const char* from, const char* end, char a, char b,
                               char c) noexcept {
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

} // namespace pixmap_line_detail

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

// Whether `line` (its bytes as read, NUL bytes included) is a line without a NUL byte and
// without a slash outside its first string; then `content` is what the general way gives
// for it: the text between its first and second double quote, to the end of the line when
// there is one only, and empty when there is none. Where no comment is open before the
// line, the line opens none either.
inline bool quotedContentAtOnce(std::string_view line, std::string_view& content) noexcept {
    using pixmap_line_detail::findFirstOf;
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
