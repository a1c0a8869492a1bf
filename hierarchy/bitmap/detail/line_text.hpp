// The text of an icon file's line: its bytes up to the first NUL, as the icon readers
// have always taken a line.
#pragma once

#include <cstring>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

inline std::string_view lineText(std::string_view line) noexcept {
    const void* nul = std::memchr(line.data(), '\0', line.size());
    return nul ? line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()))
               : line;
}

} // namespace com::dax::mirl::hierarchy::detail
