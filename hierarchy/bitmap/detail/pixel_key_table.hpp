// The colour keys of a pixmap, looked up in constant time per pixel: a direct table for
// keys of one or two characters, an open-addressing hash table for longer keys. The
// table grows with the keys actually added; the first colour added for a key wins.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

class PixelKeyTable {
public:
    // An entry: 0 for an unknown key, else `known`, plus `painted` and the blue, green
    // and red bytes (bits 0-7, 8-15, 16-23) for a colour that is drawn.
    static constexpr uint32_t known = 1u << 25;
    static constexpr uint32_t painted = 1u << 24;

    explicit PixelKeyTable(int32_t charsPerPixel);

    // `key` holds charsPerPixel characters. Does nothing when the key is already known.
    void add(const char* key, uint32_t entry);

    uint32_t findOneChar(unsigned char c) const { return direct[c]; }
    uint32_t findTwoChars(unsigned char a, unsigned char b) const {
        return direct[twoCharIndex(a, b)];
    }
    // The direct table of one- and two-character keys, for loops that look up many
    // pixels: a key's entry is at its character (one), or at twoCharIndex (two).
    const uint32_t* directEntries() const { return direct.get(); }
    static uint32_t twoCharIndex(unsigned char a, unsigned char b) {
        return a | (static_cast<uint32_t>(b) << 8);
    }
    // twoCharIndex of the two characters at `key`, read as one 16-bit load where the
    // host is little-endian.
    static uint32_t twoCharIndexAt(const unsigned char* key) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint16_t both;
        std::memcpy(&both, key, 2);
        return both;
#else
        return twoCharIndex(key[0], key[1]);
#endif
    }
    uint32_t find(const char* key) const;

private:
    struct FreeDeleter {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    uint64_t hash(const char* key) const;
    void grow();

    size_t keyLength;
    // One- and two-character keys: zero-initialised memory, so an unused direct table
    // of two-character keys costs no resident memory.
    std::unique_ptr<uint32_t[], FreeDeleter> direct;
    // Longer keys: the keys back to back, their entries, and the slots (index + 1).
    std::string keys;
    std::vector<uint32_t> entries;
    std::vector<uint32_t> slots;
};

} // namespace com::dax::mirl::hierarchy::detail
