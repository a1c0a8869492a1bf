// The retry text of a colour value that does not resolve: the value cut before the first
// later word that is a pixmap colour key ("m", "s", "g4", "g", "c"), so that
// «red  g gray60  m black» is tried again as «red».
#pragma once

#include <optional>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

// The text before the first word after the first one that is a colour key, with the
// whitespace in front of that word removed; nothing when no such word follows.
std::optional<std::string_view> cutBeforeColourKey(std::string_view text);

} // namespace com::dax::mirl::hierarchy::detail
