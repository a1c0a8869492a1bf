/*
 * Scans a colour value word by word and returns the part before the first key word that is not the
 * leading word, as a view into the caller's text.
 */
#include "hierarchy/bitmap/detail/colour_key_cut.hpp"

#include "hierarchy/runtime/text/ascii_characters.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

using runtime::text::isAsciiSpace;

bool isColourKeyWord(std::string_view word) {
    return word == "m" || word == "s" || word == "g4" || word == "g" || word == "c";
}

} // namespace

std::optional<std::string_view> cutBeforeColourKey(std::string_view text) {
    size_t pos = 0;
    size_t endOfPreviousWord = 0;
    bool firstWord = true;
    while (pos < text.size()) {
        while (pos < text.size() && isAsciiSpace(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        const size_t begin = pos;
        while (pos < text.size() && !isAsciiSpace(text[pos]))
            ++pos;
        if (!firstWord && isColourKeyWord(text.substr(begin, pos - begin)))
            return text.substr(0, endOfPreviousWord);
        firstWord = false;
        // Updated after the key test, so a cut drops the blanks before the key: in "red  g gray60"
        // it is still 3 when g is found at 5.
        endOfPreviousWord = pos;
    }
    return std::nullopt;
}

} // namespace com::dax::mirl::hierarchy::detail
