// Inside the runtime: reference counting and the counted heap blocks behind strings and
// sequences (not installed). addReference/dropReference are the one counting idiom,
// also used by the type descriptions; while the process has a single thread they count
// with plain loads and stores, as no other thread can hold or watch a count. A block starts with a
// 32-bit reference count; the last release frees it with std::free. Counts at or above kStaticCount
// mark the process-lifetime empty blocks, which are never counted or freed.
//
// Out of memory: every function here reports it by its result (null or false) and
// never throws; the C functions built on them do the same, and the C++ value classes
// turn the failure into std::bad_alloc (allocation_check.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hierarchy/runtime/detail/single_threaded.hpp"

namespace com::dax::mirl::runtime::detail {

constexpr int32_t kStaticCount = 0x40000000;

// One more holder of a count.
inline void addReference(int32_t& count) noexcept {
    if (processIsSingleThreaded())
        __atomic_store_n(&count, __atomic_load_n(&count, __ATOMIC_RELAXED) + 1, __ATOMIC_RELAXED);
    else
        __atomic_fetch_add(&count, 1, __ATOMIC_RELAXED);
}

// One holder fewer; true when it was the last, whose release must free the object.
inline bool dropReference(int32_t& count) noexcept {
    if (processIsSingleThreaded()) {
        const int32_t left = __atomic_load_n(&count, __ATOMIC_RELAXED) - 1;
        __atomic_store_n(&count, left, __ATOMIC_RELAXED);
        return left == 0;
    }
    return __atomic_sub_fetch(&count, 1, __ATOMIC_ACQ_REL) == 0;
}

template <class Block> bool isStaticBlock(const Block* block) noexcept {
    return __atomic_load_n(&block->refCount, __ATOMIC_RELAXED) >= kStaticCount;
}

// True when the caller holds the only reference, so that it may write the block.
template <class Block> bool isExclusive(const Block* block) noexcept {
    return __atomic_load_n(&block->refCount, __ATOMIC_ACQUIRE) == 1;
}

template <class Block> void acquireBlock(Block* block) noexcept {
    if (!isStaticBlock(block))
        addReference(block->refCount);
}

// A count of 1 is the caller's own reference: no other thread can hold one to take or
// drop, so the block is freed without a locked decrement.
template <class Block> void releaseBlock(Block* block) noexcept {
    if (block == nullptr)
        return;
    // One load tells both whether the block is static and whether it is the caller's alone.
    const int32_t count = __atomic_load_n(&block->refCount, __ATOMIC_ACQUIRE);
    if (count < kStaticCount && (count == 1 || dropReference(block->refCount)))
        std::free(block);
}

// The size of a block of `header` bytes followed by `count` items of `itemSize` bytes;
// false when it does not fit a size_t.
inline bool blockSize(size_t header, size_t count, size_t itemSize, size_t* bytes) noexcept {
    return !__builtin_mul_overflow(count, itemSize, bytes) &&
           !__builtin_add_overflow(*bytes, header, bytes);
}

// A new block of `bytes` bytes holding one reference; null when memory is short.
// `zeroed`: every byte after the count starts as zero (calloc, whose large blocks come
// from the kernel as untouched zero pages); otherwise the caller fills the block.
template <class Block> Block* allocateBlock(size_t bytes, bool zeroed) noexcept {
    auto* block = static_cast<Block*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes));
    if (block != nullptr)
        block->refCount = 1; // a plain store: no other thread can see the block yet
    return block;
}

} // namespace com::dax::mirl::runtime::detail
