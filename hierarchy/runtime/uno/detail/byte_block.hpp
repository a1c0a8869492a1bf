// Inside the runtime: the allocation of one byte-sequence block, shared by the C value
// operations and the Sequence<int8_t> class (not exported).
#pragma once

#include "hierarchy/runtime/uno/data.hpp"

namespace com::dax::mirl::uno::detail {

// A block of `count` bytes copied from `bytes`, or zero bytes when `bytes` is null; null
// when memory is short. A count of 0 or less gives the shared empty sequence.
uno_Sequence* newByteBlock(const void* bytes, int32_t count) noexcept;

} // namespace com::dax::mirl::uno::detail
