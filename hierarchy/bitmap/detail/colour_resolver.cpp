#include "hierarchy/bitmap/detail/colour_resolver.hpp"

#include "hierarchy/bitmap/detail/display_colour_cache.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

// The forms the X library parses on the client side, without asking the server: "#" and
// "rgb:" (any case). Resolving them here gives XParseColor's own results for every
// well-formed text. For a malformed "rgb:" text such as «rgb:1/2» XParseColor reads past
// the end of the text and answers with whatever an earlier call left there; here such a
// text does not resolve.
bool isClientSideForm(std::string_view text) {
    if (!text.empty() && text[0] == '#')
        return true;
    return text.size() >= 4 && (text[0] | 0x20) == 'r' && (text[1] | 0x20) == 'g' &&
           (text[2] | 0x20) == 'b' && text[3] == ':';
}

} // namespace

std::optional<Rgb16> ColourResolver::resolveOnce(std::string_view text) {
    if (!m_display || isClientSideForm(text))
        return parseColourLocally(text);
    m_scratch.assign(text);
    return parseDisplayColour(m_display, m_scratch);
}

Bgr8 ColourResolver::resolve(std::string_view text) {
    std::optional<Rgb16> colour = resolveOnce(text);
    if (!colour) {
        if (const std::optional<std::string_view> cut = cutBeforeColourKey(text))
            colour = resolveOnce(*cut);
    }
    if (!colour)
        return Bgr8{};
    return bgr8Of(*colour);
}

} // namespace com::dax::mirl::hierarchy::detail
