// com::dax::mirl::uno::Sequence<int8_t> ("[]byte"): a counted, copy-on-write byte
// sequence. Copies share the buffer; writing access makes it exclusively owned first.
// A new sequence of length n holds n zero bytes, allocated already zeroed, so an
// untouched large sequence costs no resident memory. Allocation failure raises
// std::bad_alloc.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <cstdint>

namespace com::dax::mirl::uno {

template <class E> class Sequence;

template <> class RT_API Sequence<int8_t> {
public:
    Sequence();
    explicit Sequence(int32_t length);
    Sequence(const int8_t* data, int32_t length);
    Sequence(const Sequence& o) noexcept;
    Sequence(Sequence&& o) noexcept;
    Sequence& operator=(const Sequence& o) noexcept;
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    int32_t getLength() const noexcept { return seq->length; }
    bool hasElements() const noexcept { return seq->length > 0; }
    const int8_t* getConstArray() const noexcept {
        return reinterpret_cast<const int8_t*>(seq->elements);
    }
    // Makes the buffer exclusively owned, then gives write access to it.
    int8_t* getArray();
    // Gives the sequence `length` bytes: the first ones stay, added ones are zero, and the
    // buffer becomes exclusively owned. An unshared buffer is resized where it is, so a
    // sequence grown step by step costs its final size and no second copy.
    void realloc(int32_t length);
    // Holds `length` bytes copied from `data` from now on. The buffer is filled again
    // where it is when no copy shares it and it has about the right size, so that a
    // producer that keeps the sequence it handed out reuses its buffer once the receiver
    // let go of it; otherwise a new buffer is made.
    void assign(const int8_t* data, int32_t length);
    const int8_t& operator[](int32_t i) const noexcept { return getConstArray()[i]; }
    int8_t& operator[](int32_t i) { return getArray()[i]; }
    bool operator==(const Sequence& o) const noexcept;
    bool operator!=(const Sequence& o) const noexcept { return !(*this == o); }
    // True when both share one buffer.
    bool sharesBufferWith(const Sequence& o) const noexcept { return seq == o.seq; }
    uno_Sequence* get() const noexcept { return seq; }

private:
    uno_Sequence* seq;
};

template <> struct RT_API TypeGetter<Sequence<int8_t>> { static const Type& get(); };

} // namespace com::dax::mirl::uno
