/*
 * Turns names made of arbitrary bytes into text for a page and into relative URLs. htmlText
 * repairs the encoding first and then replaces characters one at a time, with utf8Of writing the
 * pictures of control characters. urlPathOf works on the raw bytes without that repair, so that a
 * name which is not UTF-8 still leads to its own file.
 */
#include "html_text.hpp"

#include "text_repair.hpp"

namespace hierarchy_icon {
namespace {

// The UTF-8 bytes of a code point of the Basic Multilingual Plane.
std::string utf8Of(unsigned codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += char(codePoint);
    } else if (codePoint < 0x800) {
        bytes += char(0xC0 | (codePoint >> 6));
        bytes += char(0x80 | (codePoint & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits: U+240A, the picture of a line feed, becomes E2 90 8A.
        bytes += char(0xE0 | (codePoint >> 12));
        bytes += char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += char(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

constexpr unsigned kControlPictures = 0x2400; // U+2400 pictures U+0000, and so on to U+001F
constexpr unsigned kDeletePicture = 0x2421;

} // namespace

std::string htmlText(const std::string& bytes) {
    const std::string text = validUtf8(bytes);
    std::string html;
    html.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            // Tabs and line feeds are replaced too. The comparison uses the unsigned byte, as a
            // signed char of 0x80 or more would be negative and pass for a control character.
            if (byte < 0x20)
                html += utf8Of(kControlPictures + byte);
            else if (byte == 0x7F)
                html += utf8Of(kDeletePicture);
            else
                html += c;
        }
    }
    return html;
}

std::string urlPathOf(const std::string& fileName) {
    static const char digits[] = "0123456789ABCDEF";
    std::string path;
    for (const char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || c == '/';
        if (unreserved) {
            path += c;
        } else {
            path += '%';
            // The high half comes first: a space, 0x20, becomes %20.
            path += digits[byte >> 4];
            path += digits[byte & 0xF];
        }
    }
    return path;
}

} // namespace hierarchy_icon
