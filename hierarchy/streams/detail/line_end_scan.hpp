// Finding where a line ends: the first CR or LF of a byte range, in one pass over it.
#pragma once

namespace com::dax::mirl::hierarchy::detail {

// Finds the first CR or LF in [from, end), or gives `end` when there is none. Reads only
// inside the range.
using LineEndFinder = const char* (*)(const char* from, const char* end) noexcept;

// The finder for this processor, with the widest vector instructions it offers; chosen
// once, so that a caller that keeps it pays no choice per line.
LineEndFinder lineEndFinder() noexcept;

} // namespace com::dax::mirl::hierarchy::detail
