// Names as HTML: text and attribute values that a browser shows as the bytes were meant,
// whatever the bytes are, and file names as the relative URLs of image sources.
#pragma once

#include <string>

namespace hierarchy_icon {

// `bytes` as HTML text, fit for element content and quoted attribute values alike: invalid
// UTF-8 becomes U+FFFD, the five characters with a meaning in HTML (& < > " ') become
// references, and control characters become their visible pictures (U+2400 onwards), since
// a browser would drop or misread them.
std::string htmlText(const std::string& bytes);

// A relative file name as a URL path: every byte but the unreserved ones (letters, digits,
// "-._~") and "/" is percent-encoded, so that "#", "?", "%", ":" and bytes of any kind name
// the file itself and never a fragment, query or scheme.
std::string urlPathOf(const std::string& fileName);

} // namespace hierarchy_icon
