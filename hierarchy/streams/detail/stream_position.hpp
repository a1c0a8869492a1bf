// Stream positions are signed 32-bit byte offsets from the beginning of the file: 0 up
// to kLargestPosition, never negative. An operation that would pass the largest position
// fails instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace com::dax::mirl::hierarchy::detail {

inline constexpr int64_t kLargestPosition = std::numeric_limits<int32_t>::max();

// The bytes that may still be read or written after `position`.
inline size_t roomAfter(int32_t position) noexcept {
    return static_cast<size_t>(kLargestPosition - position);
}

// True when `offset` is a position a stream can stand at.
inline bool isPosition(int64_t offset) noexcept {
    return offset >= 0 && offset <= kLargestPosition;
}

// A count or length as a non-negative 32-bit value: larger values give the largest one.
inline int32_t clampedCount(int64_t value) noexcept {
    return value <= 0                  ? 0
           : value >= kLargestPosition ? static_cast<int32_t>(kLargestPosition)
                                       : static_cast<int32_t>(value);
}

} // namespace com::dax::mirl::hierarchy::detail
