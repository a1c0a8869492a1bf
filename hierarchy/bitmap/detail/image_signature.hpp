// Tells the kind of image a file holds from its first bytes, for the report of a file
// that is not an X icon. Only signatures are looked at; nothing is decoded.
#pragma once

#include "hierarchy/bitmap/decode_report.hpp"

#include <cstddef>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

// How many first bytes imageKindOf needs at most.
constexpr size_t kImageSignatureLength = 64;

// The kind whose signature `head` (a file's first bytes) begins with; ImageKind::Unknown
// for none. An SVG document is told by "<svg" or "<?xml" after blanks and line ends (and
// a UTF-8 byte order mark).
ImageKind imageKindOf(std::string_view head);

} // namespace com::dax::mirl::hierarchy::detail
