// Test texts as 8- and 16-bit strings of the runtime, one character for each byte, and
// back; embedded zero bytes included.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

#include <cstdint>
#include <string>

namespace test_support {

// `text` with each byte (taken as unsigned) widened to a character of type C.
template <class C> rtl::StringT<C> runtimeString(const std::string& text) {
    const std::basic_string<C> wide(text.begin(), text.end());
    return rtl::StringT<C>(wide.data(), static_cast<int32_t>(wide.size()));
}

// Each character of `text` cut to a byte.
template <class C> std::string plainText(const rtl::StringT<C>& text) {
    return std::string(text.getStr(), text.getStr() + text.getLength());
}

inline rtl::OString ostr(const std::string& text) {
    return rtl::OString(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace test_support
