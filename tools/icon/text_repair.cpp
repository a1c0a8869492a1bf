#include "text_repair.hpp"

#include <nlohmann/json.hpp>

namespace hierarchy_icon {

using nlohmann::json;

bool isValidUtf8(const std::string& bytes) {
    try {
        (void)json(bytes).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

std::string validUtf8(const std::string& bytes) {
    // The JSON writer replaces what is not UTF-8; reading its text back undoes the escapes.
    const std::string quoted = json(bytes).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

} // namespace hierarchy_icon
