#include "hierarchy/runtime/uno/sequence.hpp"

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/detail/counted_block.hpp"
#include "hierarchy/runtime/uno/detail/byte_block.hpp"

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
    uno_Sequence* s = detail::newByteBlock(data, length);
    runtime::requireAllocated(s != nullptr);
    return s;
}

} // namespace

Sequence<int8_t>::Sequence() : seq(uno_sequence_empty()) {
    byteSequenceDescription();
}

Sequence<int8_t>::Sequence(int32_t length) : seq(construct(nullptr, length)) {}

Sequence<int8_t>::Sequence(const int8_t* data, int32_t length) : seq(construct(data, length)) {}

Sequence<int8_t>::Sequence(const Sequence& o) noexcept : seq(o.seq) {
    runtime::detail::acquireBlock(seq);
}

Sequence<int8_t>::Sequence(Sequence&& o) noexcept
    : seq(std::exchange(o.seq, uno_sequence_empty())) {}

Sequence<int8_t>& Sequence<int8_t>::operator=(const Sequence& o) noexcept {
    uno_sequence_acquire(o.seq);
    uno_sequence_release(seq);
    seq = o.seq;
    return *this;
}

Sequence<int8_t>& Sequence<int8_t>::operator=(Sequence&& o) noexcept {
    std::swap(seq, o.seq);
    return *this;
}

Sequence<int8_t>::~Sequence() {
    runtime::detail::releaseBlock(seq);
}

int8_t* Sequence<int8_t>::getArray() {
    runtime::requireAllocated(uno_sequence_reference2One(&seq, byteSequenceDescription()));
    return reinterpret_cast<int8_t*>(seq->elements);
}

void Sequence<int8_t>::realloc(int32_t length) {
    runtime::requireAllocated(uno_sequence_realloc(&seq, byteSequenceDescription(), length));
}

void Sequence<int8_t>::assign(const int8_t* data, int32_t length) {
    if (detail::refillInPlace(seq, data, length))
        return;
    byteSequenceDescription();
    runtime::requireAllocated(uno_sequence_assignBytes(&seq, data, length));
}

bool Sequence<int8_t>::operator==(const Sequence& o) const noexcept {
    return seq == o.seq ||
           (seq->length == o.seq->length &&
            std::memcmp(seq->elements, o.seq->elements, static_cast<size_t>(seq->length)) == 0);
}

} // namespace com::dax::mirl::uno
