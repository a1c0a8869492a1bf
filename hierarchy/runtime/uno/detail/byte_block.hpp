// Inside the runtime: the allocation of one byte-sequence block, shared by the C value
// operations and the Sequence<int8_t> class (not exported).
#pragma once

#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/uno/data.hpp"

#include <cstddef>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace com::dax::mirl::runtime::detail {

// The bytes of a block, which run past the array that the header declares; reached from
// the block's address, as an index past that array would be out of its bounds.
inline char* blockBytes(uno_Sequence* block) noexcept {
    return reinterpret_cast<char*>(block) + offsetof(uno_Sequence, elements);
}

// Writes `count` 0 bytes at `at`; the single one of a terminated text without a call.
inline void writeZeros(char* at, int32_t count) noexcept {
    if (count == 1)
        *at = 0;
    else if (count > 0)
        std::memset(at, 0, static_cast<size_t>(count));
}

// A block of `count` bytes that start zeroed (`zeroed`) or unset; null when memory is
// short. A count of 0 or less gives the shared empty sequence.
inline uno_Sequence* allocateByteBlock(int32_t count, bool zeroed) noexcept {
    if (count <= 0)
        return uno_sequence_empty();
    // A 32-bit count and the header cannot overflow a 64-bit size; the check stays for
    // narrower machines.
    size_t size = 0;
    if (!blockSize(offsetof(uno_Sequence, elements), static_cast<size_t>(count), 1, &size))
        return nullptr;
    auto* block = allocateBlock<uno_Sequence>(size, zeroed);
    if (block != nullptr)
        block->length = count;
    return block;
}

// A block of `count` bytes copied from `bytes` and `zeros` 0 bytes after them, or of
// `count` zero bytes when `bytes` is null; null when memory is short. A block of 0 bytes
// or less is the shared empty sequence. The caller keeps `count + zeros` within 32 bits.
// Inline, because a byte sequence is made for every line a stream reads.
inline uno_Sequence* newByteBlock(const void* bytes, int32_t count, int32_t zeros = 0) noexcept {
    uno_Sequence* block = allocateByteBlock(count + zeros, bytes == nullptr);
    if (block != nullptr && bytes != nullptr && count + zeros > 0) {
        std::memcpy(block->elements, bytes, static_cast<size_t>(count));
        writeZeros(blockBytes(block) + count, zeros);
    }
    return block;
}

// A block of `count` bytes left unset, for a caller that writes all of them.
inline uno_Sequence* newUnsetByteBlock(int32_t count) noexcept {
    return allocateByteBlock(count, false);
}

// The bytes a block may hold: what the allocator gave it, where the allocator tells, and
// otherwise only what its elements take.
inline size_t blockRoom(const uno_Sequence* block) noexcept {
#if defined(__GLIBC__)
    return ::malloc_usable_size(const_cast<uno_Sequence*>(block));
#else
    return offsetof(uno_Sequence, elements) + static_cast<size_t>(block->length);
#endif
}

// Whether `block` may be filled again with `total` bytes where it is: the caller holds
// its only reference, and it has room for them without wasting much (at most twice
// their size and 128 bytes more).
inline bool canRefill(const uno_Sequence* block, int32_t total) noexcept {
    // A static block's count is never 1, so this also leaves out the shared empty one.
    if (total <= 0 || !isExclusive(block))
        return false;
    const size_t wanted = offsetof(uno_Sequence, elements) + static_cast<size_t>(total);
    const size_t room = blockRoom(block);
    return room >= wanted && room <= 2 * wanted + 128;
}

// Puts `count` bytes copied from `bytes` into `block` itself when canRefill() allows it;
// false, with nothing changed, otherwise.
inline bool refillInPlace(uno_Sequence* block, const void* bytes, int32_t count) noexcept {
    if (!canRefill(block, count))
        return false;
    std::memcpy(block->elements, bytes, static_cast<size_t>(count));
    block->length = count;
    return true;
}

} // namespace com::dax::mirl::runtime::detail
