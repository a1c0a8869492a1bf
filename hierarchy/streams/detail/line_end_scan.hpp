// Finding where a line ends: the first CR or LF of a byte range, in one pass over it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

// How many bytes past the end of its range a finder may read: the buffer it searches must
// hold them (their values do not matter, but they must be initialised).
constexpr size_t kLineEndScanOverread = 128;

// Finds the first CR or LF in [from, end), or gives `end` when there is none. May read up
// to kLineEndScanOverread bytes past `end`; what it finds there does not count.
using LineEndFinder = const char* (*)(const char* from, const char* end) noexcept;

// The finder for this processor, with the widest vector instructions it offers; chosen
// once, so that a caller that keeps it pays no choice per line.
LineEndFinder lineEndFinder() noexcept;

// The CRs and LFs among the 64 bytes at `from`, one bit each, bit i for from[i]: for a
// reader that takes several short lines out of one look at their bytes. Reads all 64
// bytes, which must be initialised.
using TerminatorMask = uint64_t (*)(const char* from) noexcept;

// The mask function for this processor, chosen once like lineEndFinder().
TerminatorMask terminatorMask() noexcept;

// A finder and the instructions it uses, for the tests that hold every finder to the
// same results.
struct NamedLineEndFinder {
    const char* name;
    LineEndFinder find;
};
constexpr size_t kMostLineEndFinders = 3;
// Puts every finder that this processor can run into `finders`, the one that
// lineEndFinder() chooses last; returns their number.
size_t runnableLineEndFinders(NamedLineEndFinder (&finders)[kMostLineEndFinders]) noexcept;

} // namespace com::dax::mirl::hierarchy::detail
