// One of the text utilities shared by both libraries (the runtime and libhierarchy), kept
// header-only and not installed: the token rule over a text of either width. A text
// splits at a separator into tokens numbered from 0; the empty text has no tokens, any
// other text one more than it has separators.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace com::dax::mirl::runtime::text {

template <class C> int64_t tokenCount(std::basic_string_view<C> text, C separator) noexcept {
    if (text.empty())
        return 0;
    return 1 + std::count(text.begin(), text.end(), separator);
}

// Token `index` as a part of `text`; the empty text for a negative index or one at or
// past the count.
template <class C>
std::basic_string_view<C> tokenOf(std::basic_string_view<C> text, int64_t index,
                                  C separator) noexcept {
    if (index < 0)
        return {};
    size_t begin = 0;
    for (int64_t i = 0; i < index; ++i) {
        const size_t next = text.find(separator, begin);
        if (next == std::basic_string_view<C>::npos)
            return {};
        begin = next + 1;
    }
    const size_t end = text.find(separator, begin);
    return text.substr(begin, end == std::basic_string_view<C>::npos
                                  ? std::basic_string_view<C>::npos
                                  : end - begin);
}

} // namespace com::dax::mirl::runtime::text
