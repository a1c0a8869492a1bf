#include "hierarchy/runtime/uno/sequence.hpp"

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/uno/detail/byte_block.hpp"

#include <climits>
#include <cstring>
#include <utility>

namespace com::dax::mirl::uno {

namespace {

// The registered "[]byte" description, fetched once; building the type registers it.
typelib_TypeDescription* byteSequenceDescription() {
    static typelib_TypeDescription* description = [] {
        typelib_TypeDescription* d = nullptr;
        typelib_typedescriptionreference_getDescription(
            &d, typeOf<Sequence<int8_t>>().getTypeLibType());
        return d; // kept for the life of the process
    }();
    return description;
}

uno_Sequence* construct(const int8_t* data, int32_t length) {
    byteSequenceDescription(); // the type is built with the first sequence made
    uno_Sequence* s = runtime::detail::newByteBlock(data, length);
    runtime::requireAllocated(s != nullptr);
    return s;
}

// assign() when the block cannot take the bytes itself: a new one replaces it.
__attribute__((noinline)) void assignNewBlock(uno_Sequence** sequence, const int8_t* data,
                                              int32_t length) {
    byteSequenceDescription();
    runtime::requireAllocated(uno_sequence_assignBytes(sequence, data, length));
}

// assignAndShare() when the block cannot take the bytes itself: a new block of the
// `length` bytes and `zeros` 0 bytes replaces it, holding a reference for the copy.
__attribute__((noinline)) void assignNewSharedBlock(uno_Sequence** sequence, const int8_t* data,
                                                    int32_t length, int32_t zeros) {
    byteSequenceDescription();
    uno_Sequence* fresh = runtime::detail::newByteBlock(data, length, zeros);
    runtime::requireAllocated(fresh != nullptr);
    runtime::detail::acquireBlock(fresh);
    runtime::detail::releaseBlock(std::exchange(*sequence, fresh));
}

} // namespace

Sequence<int8_t>::Sequence() : m_seq(uno_sequence_empty()) {
    byteSequenceDescription();
}

Sequence<int8_t>::Sequence(int32_t length) : m_seq(construct(nullptr, length)) {}

Sequence<int8_t>::Sequence(const int8_t* data, int32_t length) : m_seq(construct(data, length)) {}

Sequence<int8_t> Sequence<int8_t>::withUnsetBytes(int32_t length) {
    byteSequenceDescription();
    uno_Sequence* block = runtime::detail::newUnsetByteBlock(length);
    runtime::requireAllocated(block != nullptr);
    Sequence<int8_t> sequence;
    // The empty buffer it held is the static one: nothing to give back.
    sequence.m_seq = block;
    return sequence;
}

Sequence<int8_t>::Sequence(const Sequence& o) noexcept : m_seq(o.m_seq) {
    runtime::detail::acquireBlock(m_seq);
}

Sequence<int8_t>::Sequence(Sequence&& o) noexcept
    : m_seq(std::exchange(o.m_seq, uno_sequence_empty())) {}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the new one is taken first
Sequence<int8_t>& Sequence<int8_t>::operator=(const Sequence& o) noexcept {
    uno_sequence_acquire(o.m_seq);
    uno_sequence_release(m_seq);
    m_seq = o.m_seq;
    return *this;
}

Sequence<int8_t>& Sequence<int8_t>::operator=(Sequence&& o) noexcept {
    std::swap(m_seq, o.m_seq);
    return *this;
}

Sequence<int8_t>::~Sequence() {
    runtime::detail::releaseBlock(m_seq);
}

int8_t* Sequence<int8_t>::getArray() {
    runtime::requireAllocated(uno_sequence_reference2One(&m_seq, byteSequenceDescription()));
    return reinterpret_cast<int8_t*>(m_seq->elements);
}

void Sequence<int8_t>::realloc(int32_t length) {
    runtime::requireAllocated(uno_sequence_realloc(&m_seq, byteSequenceDescription(), length));
}

void Sequence<int8_t>::assign(const int8_t* data, int32_t length) {
    // A stream refills its line this way for every line: the reuse of the block stays
    // free of the frame and checks that building the type and a new block need.
    if (!runtime::detail::refillInPlace(m_seq, data, length))
        assignNewBlock(&m_seq, data, length);
}

Sequence<int8_t> Sequence<int8_t>::assignAndShare(const int8_t* data, int32_t length,
                                                  int32_t zeros) {
    // Negative counts, read as unsigned, pass the largest length as well.
    const uint64_t wanted = uint64_t{static_cast<uint32_t>(length)} + static_cast<uint32_t>(zeros);
    runtime::requireAllocated(wanted <= INT32_MAX);
    const auto total = static_cast<int32_t>(wanted);
    uno_Sequence* const block = m_seq;
    if (runtime::detail::canRefill(block, total)) {
        // The block was this sequence's alone, and no other thread can reach it before
        // the copy is handed out: its count goes from 1 to 2 without a locked operation.
        // Everything but the copy is stored first, so that little is kept across it.
        block->length = total;
        __atomic_store_n(&block->refCount, 2, __ATOMIC_RELAXED);
        runtime::detail::writeZeros(runtime::detail::blockBytes(block) + length, zeros);
        std::memcpy(block->elements, data, static_cast<size_t>(length));
        return Sequence(block, Adopt{});
    }
    assignNewSharedBlock(&m_seq, data, length, zeros);
    return Sequence(m_seq, Adopt{});
}

bool Sequence<int8_t>::operator==(const Sequence& o) const noexcept {
    return m_seq == o.m_seq || (m_seq->length == o.m_seq->length &&
                                std::memcmp(m_seq->elements, o.m_seq->elements,
                                            static_cast<size_t>(m_seq->length)) == 0);
}

} // namespace com::dax::mirl::uno
