// Whole files as bytes, and 8-bit strings of test texts.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The whole content of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);
std::vector<uint8_t> readFileBytes(const std::string& path);

// The bytes of `text` as an 8-bit string, embedded zero bytes included.
inline rtl::OString ostr(const std::string& text) {
    return rtl::OString(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace test_support
