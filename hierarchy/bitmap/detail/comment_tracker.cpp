#include "hierarchy/bitmap/detail/comment_tracker.hpp"

namespace com::dax::mirl::hierarchy::detail {

std::string_view CommentTracker::strip(std::string_view text) {
    // Most lines hold no comment at all.
    if (!open && text.find('/') == std::string_view::npos)
        return text;
    bool removed = open;
    bool inString = false;
    kept.clear();
    size_t keptFrom = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (open) {
            const size_t close = text.find("*/", i);
            if (close == std::string_view::npos)
                return kept;
            open = false;
            i = close + 2;
            keptFrom = i;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            inString = !inString;
        } else if (c == '/' && !inString && i + 1 < text.size() && text[i + 1] == '*') {
            kept.append(text.substr(keptFrom, i - keptFrom));
            open = true;
            removed = true;
            i += 2;
            continue;
        }
        ++i;
    }
    if (!removed)
        return text;
    if (!open)
        kept.append(text.substr(keptFrom));
    return kept;
}

} // namespace com::dax::mirl::hierarchy::detail
