// Builds the result of a function that usually returns its input unchanged.
//
// The builder follows the input while every character written equals the input
// character at the same place; only at the first difference does it allocate one
// string of the input's length (an upper bound for the result), copy the common
// prefix once and continue writing into it. The result is then shrunk in place to
// the characters written, so a changed result costs one allocation and an unchanged
// one none. The result never grows past the input's length.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

#include <cstdint>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

// `fresh` was just made with withLength() and filled; nobody else has seen it. Its
// buffer holds its length plus a terminator, so recording a shorter length `n` in place
// is safe and spares a second copy.
template <class C> rtl::StringT<C> shrinkFresh(rtl::StringT<C>&& fresh, int32_t n) {
    if (n <= 0)
        return rtl::StringT<C>();
    fresh.get()->length = n;
    fresh.writableBuffer()[n] = C(0);
    return std::move(fresh);
}

template <class C> class LazyResult {
public:
    explicit LazyResult(const rtl::StringT<C>& input)
        : m_input(input), m_in(input.getStr()), m_capacity(input.getLength()) {}

    // Number of characters written so far.
    int32_t size() const noexcept { return m_size; }

    // True while the output is still the input's prefix of the same length.
    bool shared() const noexcept { return m_out == nullptr; }

    // Writes c, taken from input position `from`.
    void put(C c, int32_t from) {
        if (m_out == nullptr) {
            if (from == m_size) {
                ++m_size;
                return;
            }
            diverge();
        }
        m_out[m_size++] = c;
    }

    // Writes input characters [from, from + n) in one go.
    void putRange(int32_t from, int32_t n) {
        if (n <= 0)
            return;
        if (m_out == nullptr) {
            if (from == m_size) {
                m_size += n;
                return;
            }
            diverge();
        }
        std::memcpy(m_out + m_size, m_in + from, sizeof(C) * static_cast<size_t>(n));
        m_size += n;
    }

    // Writes a character that does not stand at the same place in the input.
    void putNew(C c) {
        if (m_out == nullptr)
            diverge();
        m_out[m_size++] = c;
    }

    // Character k of what was written so far.
    C at(int32_t k) const noexcept { return m_out ? m_out[k] : m_in[k]; }

    // Removes the last n characters written.
    void drop(int32_t n) noexcept { m_size -= n; }

    // The characters [begin, size()) written, as a string. Returns the input itself
    // when that range is the whole input unchanged.
    rtl::StringT<C> finish(int32_t begin = 0) {
        int32_t n = m_size - begin;
        if (m_out == nullptr) {
            if (begin == 0 && n == m_capacity)
                return m_input;
            if (n <= 0)
                return rtl::StringT<C>();
            return rtl::StringT<C>(m_in + begin, n);
        }
        if (n <= 0)
            return rtl::StringT<C>();
        if (begin > 0)
            std::memmove(m_out, m_out + begin, sizeof(C) * static_cast<size_t>(n));
        m_out = nullptr;
        return shrinkFresh(std::move(m_result), n);
    }

private:
    void diverge() {
        m_result = rtl::StringT<C>::withLength(m_capacity);
        m_out = m_result.writableBuffer();
        if (m_size > 0)
            std::memcpy(m_out, m_in, sizeof(C) * static_cast<size_t>(m_size));
    }

    const rtl::StringT<C>& m_input;
    const C* m_in;
    int32_t m_capacity;
    int32_t m_size = 0;
    C* m_out = nullptr;
    rtl::StringT<C> m_result;
};

} // namespace com::dax::mirl::hierarchy::detail
