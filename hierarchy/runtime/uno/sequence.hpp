/// \file
/// com::dax::mirl::uno::Sequence<int8_t> ("[]byte"): a counted, copy-on-write byte
/// sequence. Copies share the buffer; writing access makes it exclusively owned first.
/// A new sequence of length n holds n zero bytes, allocated already zeroed, so an
/// untouched large sequence costs no resident memory (withUnsetBytes() leaves them unset
/// for a producer that writes them all). Allocation failure raises std::bad_alloc.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <cstddef>
#include <cstdint>

namespace com::dax::mirl::uno {

/// A counted sequence of elements `E`; the runtime offers it for `int8_t` only.
/// \tparam E the element type.
template <class E> class Sequence;

/// A counted, copy-on-write sequence of bytes, type "[]byte": the unit of all stream
/// transfers and of the DIB image blocks.
///
/// Copies share one buffer. Reading never copies; every writing access (getArray(), the
/// non-const operator[], data() and begin()/end(), realloc()) first makes the buffer
/// exclusively owned, so writing never changes a copy. Lengths are 32-bit, 0 to 2^31 - 1.
/// Whatever allocates raises `std::bad_alloc` when memory is short and leaves the sequence
/// as it was.
///
/// \par Threads
/// Counts are atomic: sequences sharing a buffer may be read, copied and destroyed in
/// different threads at once, and a writing access in one thread gives that thread's
/// sequence a buffer of its own without touching the others. One Sequence object itself is
/// not to be written or assigned in one thread while another uses it.
template <> class RT_API Sequence<int8_t> {
public:
    /// The names the standard algorithms and containers use.
    using value_type = int8_t;              ///< The element type.
    using size_type = std::size_t;          ///< The type of size().
    using difference_type = std::ptrdiff_t; ///< The distance between two iterators.
    using reference = int8_t&;              ///< A writable element.
    using const_reference = const int8_t&;  ///< A read-only element.
    using pointer = int8_t*;                ///< A pointer to a writable element.
    using const_pointer = const int8_t*;    ///< A pointer to a read-only element.
    using iterator = int8_t*;               ///< The iterator for writing.
    using const_iterator = const int8_t*;   ///< The iterator for reading.

    /// The empty sequence. Never fails (the empty buffer is shared).
    Sequence();
    /// A new sequence of `length` zero bytes.
    /// \param length the number of bytes; 0 or less gives the empty sequence.
    explicit Sequence(int32_t length);
    /// A new sequence of `length` bytes whose values are not set, for a producer that
    /// writes every byte before anything reads it: an image block filled row by row need
    /// not be zeroed first. Raises `std::bad_alloc` when memory is short.
    /// \param length the number of bytes; 0 or less gives the empty sequence.
    /// \return the sequence, exclusively owned.
    static Sequence withUnsetBytes(int32_t length);
    /// A new sequence of the `length` bytes at `data`.
    /// \param data the bytes to copy.
    /// \param length their number; 0 or less gives the empty sequence.
    Sequence(const int8_t* data, int32_t length);
    /// Shares the buffer of `o`. Never fails.
    /// \param o the sequence to copy.
    Sequence(const Sequence& o) noexcept;
    /// Takes the buffer of `o`, which becomes the empty sequence. Never fails.
    /// \param o the sequence to move from.
    Sequence(Sequence&& o) noexcept;
    /// Shares the buffer of `o`, taking it before the old one is given back. Never fails.
    /// \param o the sequence to copy.
    /// \return this sequence.
    Sequence& operator=(const Sequence& o) noexcept;
    /// Exchanges the buffers of the two sequences. Never fails.
    /// \param o the sequence to move from; it holds this sequence's old buffer afterwards.
    /// \return this sequence.
    Sequence& operator=(Sequence&& o) noexcept;
    /// Gives back the reference to the buffer; the last one frees it.
    ~Sequence();

    /// The number of bytes.
    /// \return 0 to 2^31 - 1.
    int32_t getLength() const noexcept { return m_seq->length; }
    /// Whether the sequence holds bytes.
    /// \return false for the empty sequence.
    bool hasElements() const noexcept { return m_seq->length > 0; }
    /// The bytes for reading, without copying.
    /// \return the first byte; valid until this sequence is written to, assigned or
    ///     destroyed.
    const int8_t* getConstArray() const noexcept {
        return reinterpret_cast<const int8_t*>(m_seq->elements);
    }
    /// Makes the buffer exclusively owned (copying it when it is shared), then gives write
    /// access to it. Raises `std::bad_alloc` when the buffer cannot be copied.
    /// \return the first byte; valid until this sequence is assigned, reallocated or
    ///     destroyed, or copied and then written again.
    int8_t* getArray();
    /// Gives the sequence `length` bytes: the first ones stay, added ones are zero, and the
    /// buffer becomes exclusively owned. An unshared buffer is resized where it is, so a
    /// sequence grown step by step costs its final size and no second copy.
    /// \param length the new number of bytes; 0 or less gives the empty sequence.
    void realloc(int32_t length);
    /// Holds `length` bytes copied from `data` from now on. The buffer is filled again
    /// where it is when no copy shares it and it has about the right size, so that a
    /// producer that keeps the sequence it handed out reuses its buffer once the receiver
    /// let go of it; otherwise a new buffer is made. Copies made before keep their bytes.
    /// \param data the bytes to copy.
    /// \param length their number; 0 or less gives the empty sequence.
    void assign(const int8_t* data, int32_t length);
    /// Holds `length` bytes copied from `data` and `zeros` 0 bytes after them, filling
    /// the buffer again where it is as assign() does, and hands out a copy that shares
    /// them: assign() and a copy in one call, for a producer that keeps what it hands out
    /// so that its next call reuses the block.
    /// \param data the bytes to copy; not null unless both counts are 0.
    /// \param length their number, 0 or more.
    /// \param zeros the 0 bytes after them, 0 or more (a terminated text takes 1).
    /// \return a sequence sharing this sequence's new buffer; the empty sequence when both
    ///     counts are 0.
    /// \throws std::bad_alloc when memory is short, and when a count is negative or the
    ///     new length would pass 2^31 - 1; the sequence is then left as it was.
    Sequence assignAndShare(const int8_t* data, int32_t length, int32_t zeros = 0);
    /// Byte `i` for reading.
    /// \param i the index, 0 to getLength() - 1; nothing is checked.
    /// \return the byte.
    const int8_t& operator[](int32_t i) const noexcept { return getConstArray()[i]; }
    /// Byte `i` for writing; like getArray(), this first makes the buffer exclusively owned.
    /// \param i the index, 0 to getLength() - 1; nothing is checked.
    /// \return the byte.
    int8_t& operator[](int32_t i) { return getArray()[i]; }

    /// The number of bytes, as the standard containers count them.
    size_type size() const noexcept { return static_cast<size_type>(m_seq->length); }
    /// True when the sequence holds no bytes.
    bool empty() const noexcept { return m_seq->length == 0; }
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
    /// The end of the bytes for reading.
    const_iterator end() const noexcept { return getConstArray() + m_seq->length; }
    /// The first byte for reading, as begin() const.
    const_iterator cbegin() const noexcept { return begin(); }
    /// The end of the bytes for reading, as end() const.
    const_iterator cend() const noexcept { return end(); }
    /// Iteration for writing (range-for over a non-const sequence, std::sort, std::fill).
    /// Like getArray, each makes the buffer exclusively owned first, so writing through
    /// the iterators never changes a copy; a loop that only reads should go over a const
    /// sequence (std::as_const) to keep the buffer shared. A copy of the sequence made
    /// after begin() shares the buffer again, and the next writing access then moves this
    /// sequence to a buffer of its own: take both ends before copying the sequence.
    iterator begin() { return getArray(); }
    /// The end of the bytes for writing; makes the buffer exclusively owned, as begin().
    iterator end() { return getArray() + m_seq->length; }

    /// Whether both hold the same bytes.
    /// \param o the other sequence.
    /// \return true for equal lengths and bytes.
    bool operator==(const Sequence& o) const noexcept;
    /// Whether the bytes differ.
    /// \param o the other sequence.
    /// \return !(*this == o).
    bool operator!=(const Sequence& o) const noexcept { return !(*this == o); }
    /// Whether both share one buffer.
    /// \param o the other sequence.
    /// \return true when they share it (all empty sequences do).
    bool sharesBufferWith(const Sequence& o) const noexcept { return m_seq == o.m_seq; }
    /// The buffer, for the C functions of data.hpp; no reference is taken.
    /// \return the buffer, valid while this sequence holds it.
    uno_Sequence* get() const noexcept { return m_seq; }

private:
    // Takes over a reference to `block` that the caller holds.
    struct Adopt {};
    Sequence(uno_Sequence* block, Adopt) noexcept : m_seq(block) {}

    uno_Sequence* m_seq;
};

/// The type of Sequence<int8_t>: "[]byte", registered with its element type on first use.
template <> struct RT_API TypeGetter<Sequence<int8_t>> {
    /// \return the type, as typeOf<Sequence<int8_t>>() returns it.
    static const Type& get();
};

} // namespace com::dax::mirl::uno
