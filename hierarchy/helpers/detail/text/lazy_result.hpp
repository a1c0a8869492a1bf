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

namespace helpers_detail {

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
        : input_(input), in_(input.getStr()), capacity_(input.getLength()) {}

    // Number of characters written so far.
    int32_t size() const noexcept { return size_; }

    // True while the output is still the input's prefix of the same length.
    bool shared() const noexcept { return out_ == nullptr; }

    // Writes c, taken from input position `from`.
    void put(C c, int32_t from) {
        if (out_ == nullptr) {
            if (from == size_) {
                ++size_;
                return;
            }
            diverge();
        }
        out_[size_++] = c;
    }

    // Writes input characters [from, from + n) in one go.
    void putRange(int32_t from, int32_t n) {
        if (n <= 0)
            return;
        if (out_ == nullptr) {
            if (from == size_) {
                size_ += n;
                return;
            }
            diverge();
        }
        std::memcpy(out_ + size_, in_ + from, sizeof(C) * static_cast<size_t>(n));
        size_ += n;
    }

    // Writes a character that does not stand at the same place in the input.
    void putNew(C c) {
        if (out_ == nullptr)
            diverge();
        out_[size_++] = c;
    }

    // Character k of what was written so far.
    C at(int32_t k) const noexcept { return out_ ? out_[k] : in_[k]; }

    // Removes the last n characters written.
    void drop(int32_t n) noexcept { size_ -= n; }

    // The characters [begin, size()) written, as a string. Returns the input itself
    // when that range is the whole input unchanged.
    rtl::StringT<C> finish(int32_t begin = 0) {
        int32_t n = size_ - begin;
        if (out_ == nullptr) {
            if (begin == 0 && n == capacity_)
                return input_;
            if (n <= 0)
                return rtl::StringT<C>();
            return rtl::StringT<C>(in_ + begin, n);
        }
        if (n <= 0)
            return rtl::StringT<C>();
        if (begin > 0)
            std::memmove(out_, out_ + begin, sizeof(C) * static_cast<size_t>(n));
        out_ = nullptr;
        return shrinkFresh(std::move(result_), n);
    }

private:
    void diverge() {
        result_ = rtl::StringT<C>::withLength(capacity_);
        out_ = result_.writableBuffer();
        if (size_ > 0)
            std::memcpy(out_, in_, sizeof(C) * static_cast<size_t>(size_));
    }

    const rtl::StringT<C>& input_;
    const C* in_;
    int32_t capacity_;
    int32_t size_ = 0;
    C* out_ = nullptr;
    rtl::StringT<C> result_;
};

} // namespace helpers_detail
