#include "hierarchy/bitmap/detail/comment_tracker.hpp"

#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// Whether `text` holds an odd number of double quotes.
bool oddQuotes(std::string_view text) {
    bool odd = false;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p))) {
        odd = !odd;
        p = static_cast<const char*>(quote) + 1;
    }
    return odd;
}

// The position of the next "/*" at or after `from`, npos when there is none. Its slash
// is searched for with memchr, as most lines hold none at all.
size_t nextOpening(std::string_view text, size_t from) {
    if (text.size() < 2 || from >= text.size() - 1)
        return std::string_view::npos;
    const char* const begin = text.data();
    // The last byte cannot begin an opening.
    const char* const last = begin + text.size() - 1;
    for (const char* p = begin + from; p < last;) {
        const auto* slash =
            static_cast<const char*>(std::memchr(p, '/', static_cast<size_t>(last - p)));
        if (!slash)
            break;
        if (slash[1] == '*')
            return static_cast<size_t>(slash - begin);
        p = slash + 1;
    }
    return std::string_view::npos;
}

// The position of the first "/*" at or after `from` that stands outside a string, where
// no string is open at `from`; npos when there is none. Only the candidates, places
// where "/*" stands at all, are looked at one by one: whether one lies inside a string
// follows from the number of quotes before it, counted from the previous candidate on.
size_t commentOpening(std::string_view text, size_t from) {
    bool inString = false;
    size_t counted = from;
    for (size_t at = nextOpening(text, from); at != std::string_view::npos;
         at = nextOpening(text, at + 1)) {
        if (oddQuotes(text.substr(counted, at - counted)))
            inString = !inString;
        counted = at;
        if (!inString)
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view CommentTracker::strip(std::string_view text) {
    size_t i = 0;
    if (!m_open) {
        // Most lines hold no comment at all, and then the line is its own result.
        i = commentOpening(text, 0);
        if (i == std::string_view::npos)
            return text;
        m_kept.assign(text.data(), i);
        m_open = true;
        i += 2;
    } else {
        m_kept.clear();
    }
    // A comment is open at i. A string cannot be open after a comment closes, because a
    // comment opens only outside one.
    for (;;) {
        const size_t close = text.find("*/", i);
        if (close == std::string_view::npos)
            return m_kept;
        m_open = false;
        const size_t after = close + 2;
        const size_t next = commentOpening(text, after);
        if (next == std::string_view::npos) {
            m_kept.append(text.substr(after));
            return m_kept;
        }
        m_kept.append(text.substr(after, next - after));
        m_open = true;
        i = next + 2;
    }
}

} // namespace com::dax::mirl::hierarchy::detail
