// com::dax::mirl::uno::Sequence<int8_t> ("[]byte"): a counted, copy-on-write byte
// sequence. Copies share the buffer; writing access makes it exclusively owned first.
// A new sequence of length n holds n zero bytes, allocated already zeroed, so an
// untouched large sequence costs no resident memory. Allocation failure raises
// std::bad_alloc.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <cstddef>
#include <cstdint>

namespace com::dax::mirl::uno {

template <class E> class Sequence;

template <> class RT_API Sequence<int8_t> {
public:
    /// The names the standard algorithms and containers use.
    using value_type = int8_t;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = int8_t&;
    using const_reference = const int8_t&;
    using pointer = int8_t*;
    using const_pointer = const int8_t*;
    using iterator = int8_t*;
    using const_iterator = const int8_t*;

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

    /// The number of bytes, as the standard containers count them.
    size_type size() const noexcept { return static_cast<size_type>(seq->length); }
    /// True when the sequence holds no bytes.
    bool empty() const noexcept { return seq->length == 0; }
    /// The bytes for reading, without copying; valid until this sequence is written to,
    /// assigned or destroyed.
    const int8_t* data() const noexcept { return getConstArray(); }
    /// The bytes for writing. Like getArray, this first makes the buffer exclusively
    /// owned, so copies of the sequence keep their bytes; raises std::bad_alloc when the
    /// buffer cannot be copied.
    int8_t* data() { return getArray(); }
    /// Iteration for reading (range-for over a const sequence, std::find, std::equal):
    /// never copies the buffer.
    const_iterator begin() const noexcept { return getConstArray(); }
    const_iterator end() const noexcept { return getConstArray() + seq->length; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    /// Iteration for writing (range-for over a non-const sequence, std::sort, std::fill).
    /// Like getArray, each makes the buffer exclusively owned first, so writing through
    /// the iterators never changes a copy; a loop that only reads should go over a const
    /// sequence (std::as_const) to keep the buffer shared. A copy of the sequence made
    /// after begin() shares the buffer again, and the next writing access then moves this
    /// sequence to a buffer of its own: take both ends before copying the sequence.
    iterator begin() { return getArray(); }
    iterator end() { return getArray() + seq->length; }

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
