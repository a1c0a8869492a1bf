// File names as text: names are bytes, while JSON and the sheet's labels need UTF-8.
#pragma once

#include <string>

namespace hierarchy_icon {

bool isValidUtf8(const std::string& bytes);

// `bytes` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(const std::string& bytes);

// The bytes as lower-case hexadecimal digits, two per byte.
std::string hexOf(const std::string& bytes);

} // namespace hierarchy_icon
