// Paths handed to the system. A system call reads a path up to its first NUL byte, while
// an rtl::OString may hold NUL bytes inside its length: "victim\0.bak" would name
// "victim". Every operation given a path refuses such a one before it touches anything.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"

#include <cerrno>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

// The status of an operation given a path that holds a NUL byte.
constexpr long kPathWithNul = EINVAL;

// True when `path` holds a NUL byte before its end, so the system would read less of it.
inline bool holdsNul(const rtl::OString& path) {
    return std::memchr(path.getStr(), 0, static_cast<size_t>(path.getLength())) != nullptr;
}

} // namespace com::dax::mirl::hierarchy::detail
