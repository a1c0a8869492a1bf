// Inside the runtime: the allocation of one byte-sequence block, shared by the C value
// operations and the Sequence<int8_t> class (not exported).
#pragma once

#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/uno/data.hpp"

#include <cstddef>
#include <cstring>

namespace com::dax::mirl::uno::detail {

// A block of `count` bytes copied from `bytes`, or zero bytes when `bytes` is null; null
// when memory is short. A count of 0 or less gives the shared empty sequence.
// Inline, because a byte sequence is made for every line a stream reads.
inline uno_Sequence* newByteBlock(const void* bytes, int32_t count) noexcept {
    if (count <= 0)
        return uno_sequence_empty();
    // A 32-bit count and the header cannot overflow a 64-bit size; the check stays for
    // narrower machines.
    size_t size = 0;
    if (!runtime::detail::blockSize(offsetof(uno_Sequence, elements), static_cast<size_t>(count), 1,
                                    &size))
        return nullptr;
    auto* block = runtime::detail::allocateBlock<uno_Sequence>(size, bytes == nullptr);
    if (block != nullptr) {
        block->length = count;
        if (bytes != nullptr)
            std::memcpy(block->elements, bytes, static_cast<size_t>(count));
    }
    return block;
}

} // namespace com::dax::mirl::uno::detail
