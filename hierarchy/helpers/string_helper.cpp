/*
 * Collapses each run of ASCII whitespace outside quotations into one space and trims the ends. A
 * single forward pass hands words and spaces to the result, which is trimmed once the pass is
 * over.
 */
#include "hierarchy/helpers/string_helper.hpp"

#include "hierarchy/helpers/detail/text/lazy_result.hpp"
#include "hierarchy/runtime/text/ascii_characters.hpp"

#include <cstring>

namespace string_helper {
namespace {

using com::dax::mirl::runtime::text::isAsciiSpace;

inline bool isQuotation(char c) noexcept {
    return c == '`' || c == '\'' || c == '"';
}

} // namespace

rtl::OString normalizeWhitespace(const rtl::OString& text, bool quotation) {
    const char* s = text.getStr();
    int32_t end = text.getLength();
    if (end == 0)
        return rtl::OString();
    // The text ends at its first NUL; bytes after it are dropped.
    if (const void* nul = std::memchr(s, 0, static_cast<size_t>(end)))
        end = static_cast<int32_t>(static_cast<const char*>(nul) - s);

    com::dax::mirl::hierarchy::detail::LazyResult<char> out(text);
    int32_t i = 0;
    while (i < end) {
        if (isAsciiSpace(s[i])) {
            int32_t run = i + 1;
            while (run < end && isAsciiSpace(s[run]))
                ++run;
            if (s[i] == ' ' && run == i + 1)
                out.put(' ', i);
            else
                out.putNew(' ');
            i = run;
            continue;
        }
        // A word: ordinary characters up to the next whitespace, with quotations.
        int32_t from = i;
        while (i < end && !isAsciiSpace(s[i])) {
            char c = s[i++];
            if (quotation && isQuotation(c)) {
                // The search starts past the opening mark, so a"b  c"d stays one word with both
                // spaces; without a closing mark the word runs to the end.
                const void* close = std::memchr(s + i, c, static_cast<size_t>(end - i));
                i = close ? static_cast<int32_t>(static_cast<const char*>(close) - s) + 1 : end;
            }
        }
        out.putRange(from, i - from);
    }

    int32_t begin = 0;
    int32_t size = out.size();
    // The end is trimmed before the front: whitespace-only text holds one space, which goes here,
    // and size 0 then keeps the front test from reading at(0).
    if (size > 0 && out.at(size - 1) == ' ') {
        out.drop(1);
        --size;
    }
    if (size > 0 && out.at(0) == ' ')
        begin = 1;
    return out.finish(begin);
}

} // namespace string_helper
