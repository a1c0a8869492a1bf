// One of the text utilities shared by both libraries (the runtime and libhierarchy), kept
// header-only and not installed: ASCII character classes as the C library sees them in
// the C locale, without its locale lookup.
#pragma once

namespace com::dax::mirl::runtime::text {

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool isAsciiSpace(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isAsciiUpper(char c) noexcept {
    return c >= 'A' && c <= 'Z';
}

// The lower-case letter for an upper-case ASCII letter; every other byte unchanged.
constexpr char lowerAscii(char c) noexcept {
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace com::dax::mirl::runtime::text
