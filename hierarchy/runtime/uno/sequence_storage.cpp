// Sequence storage: counted blocks of fixed-size elements.
#include "hierarchy/runtime/uno/data.hpp"

#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/uno/detail/byte_block.hpp"
#include "hierarchy/runtime/uno/detail/type_sizes.hpp"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

using namespace com::dax::mirl::runtime::detail;

// Creates, copies, resizes and refills counted blocks, each a header with its elements behind it
// in one allocation. The functions that replace a block store the new one in the caller's pointer
// only once it is filled, then release the old one, so a false result leaves the caller's block in
// place. Sequences without elements share this one static block, which must never reach
// std::realloc.
uno_Sequence emptySequence = {kStaticCount, 0, {}};

// A sequence block for `count` elements; null when memory is short or the size does not
// fit. `zeroed`: the elements start as zero bytes; otherwise the caller overwrites every
// element at once (malloc is the faster path for small blocks).
uno_Sequence* allocSequence(size_t elemSize, int32_t count, bool zeroed) noexcept {
    // Tested before the cast to size_t, which would turn a negative count into a huge one.
    if (count <= 0)
        return &emptySequence;
    size_t bytes = 0;
    if (!blockSize(offsetof(uno_Sequence, elements), static_cast<size_t>(count), elemSize, &bytes))
        return nullptr;
    uno_Sequence* s = allocateBlock<uno_Sequence>(bytes, zeroed);
    if (s != nullptr)
        s->length = count;
    return s;
}

// The elements of a block, which run past the declared array.
char* elementsOf(uno_Sequence* s) noexcept {
    return reinterpret_cast<char*>(s) + offsetof(uno_Sequence, elements);
}

} // namespace

extern "C" {

// Null elements give zero bytes. The old value of *out is released, so it must be initialised
// before the call.
bool uno_sequence_construct(uno_Sequence** out, typelib_TypeDescription* sequenceType,
                            const void* elements, int32_t count) {
    size_t size = sequenceElementSize(sequenceType);
    if (size == 0)
        return false;
    uno_Sequence* s = allocSequence(size, count, elements == nullptr);
    if (s == nullptr)
        return false;
    if (elements && count > 0)
        std::memcpy(s->elements, elements, size * static_cast<size_t>(count));
    uno_Sequence* old = *out;
    *out = s;
    // Released last, so the elements may have been copied out of the old block itself.
    releaseBlock(old);
    return true;
}

bool uno_sequence_reference2One(uno_Sequence** sequence, typelib_TypeDescription* sequenceType) {
    uno_Sequence* s = *sequence;
    // With no elements there is nothing to write, so the empty block may stay shared.
    if (s->length == 0 || isExclusive(s))
        return true;
    size_t size = sequenceElementSize(sequenceType);
    if (size == 0)
        return false;
    uno_Sequence* copy = allocSequence(size, s->length, false);
    if (copy == nullptr)
        return false;
    std::memcpy(copy->elements, s->elements, size * static_cast<size_t>(s->length));
    *sequence = copy;
    // This reference kept the source alive during the copy, even if other holders let go
    // meanwhile.
    releaseBlock(s);
    return true;
}

bool uno_sequence_realloc(uno_Sequence** sequence, typelib_TypeDescription* sequenceType,
                          int32_t count) {
    const size_t size = sequenceElementSize(sequenceType);
    if (size == 0)
        return false;
    uno_Sequence* s = *sequence;
    // Growing from 5 to 8 keeps 5 elements and zeroes 3; shrinking from 5 to 3 keeps 3 and zeroes
    // none.
    const int32_t kept = count < s->length ? count : s->length;
    // A shared block must not change under its other holders, and the static one did not come from
    // the heap, so both are replaced by a new block.
    if (count <= 0 || !isExclusive(s) || isStaticBlock(s)) {
        uno_Sequence* copy = allocSequence(size, count, false);
        if (copy == nullptr)
            return false;
        if (count > 0) {
            const size_t keptBytes = size * static_cast<size_t>(kept > 0 ? kept : 0);
            std::memcpy(copy->elements, s->elements, keptBytes);
            std::memset(elementsOf(copy) + keptBytes, 0,
                        size * static_cast<size_t>(count) - keptBytes);
        }
        *sequence = copy;
        releaseBlock(s);
        return true;
    }
    size_t bytes = 0;
    if (!blockSize(offsetof(uno_Sequence, elements), static_cast<size_t>(count), size, &bytes))
        return false;
    // On failure the old block is still valid and *sequence still points to it; on success only
    // the returned pointer may be used.
    auto* grown = static_cast<uno_Sequence*>(std::realloc(s, bytes));
    if (grown == nullptr)
        return false;
    // std::realloc leaves the added tail unset, so it is cleared here.
    if (count > kept)
        std::memset(elementsOf(grown) + size * static_cast<size_t>(kept), 0,
                    size * static_cast<size_t>(count - kept));
    grown->length = count;
    *sequence = grown;
    return true;
}

// Needs no type description, because the elements are single bytes.
bool uno_sequence_assignBytes(uno_Sequence** sequence, const void* bytes, int32_t count) {
    if (refillInPlace(*sequence, bytes, count))
        return true;
    uno_Sequence* fresh = newByteBlock(bytes, count);
    if (fresh == nullptr)
        return false;
    releaseBlock(std::exchange(*sequence, fresh));
    return true;
}

void uno_sequence_acquire(uno_Sequence* s) {
    acquireBlock(s);
}
void uno_sequence_release(uno_Sequence* s) {
    releaseBlock(s);
}
// Handed out without taking a reference; the default Sequence constructor stores it as it is.
uno_Sequence* uno_sequence_empty() {
    return &emptySequence;
}
}
