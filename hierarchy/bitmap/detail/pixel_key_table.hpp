// The colour keys of a pixmap, looked up in constant time per pixel: a direct table for
// keys of one or two characters, an open-addressing hash table for longer keys. The
// table grows with the keys actually added; a later colour added for a key replaces the
// earlier one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

class PixelKeyTable {
public:
    // An entry: `notPainted` (0) for a key whose colour is not drawn and for an unknown
    // key, which decode alike; `painted` plus the blue, green and red bytes (bits 0-7,
    // 8-15, 16-23) for a colour that is drawn. Bits 24-30 are always 0, so that the pixel
    // loop finds the mask bit of any pixel of a byte with one shift.
    static constexpr uint32_t kNotPainted = 0;
    static constexpr uint32_t kPainted = 1u << 31;

    // The direct table of two-character keys (65 536 entries) is lent by the thread when
    // it has one to spare: clearing the few entries a pixmap set costs less than zeroing
    // 256 KiB for every small icon. The table of one-character keys is the table's own.
    // `expectedKeys`, the pixmap's colour count, only sizes the list of entries to clear.
    // Throws std::bad_alloc when no table can be had.
    PixelKeyTable(int32_t charsPerPixel, int32_t expectedKeys);
    ~PixelKeyTable();
    PixelKeyTable(const PixelKeyTable&) = delete;
    PixelKeyTable& operator=(const PixelKeyTable&) = delete;

    // `key` holds charsPerPixel characters. A key already known takes the new entry (a
    // lent table may then list an entry that is 0 more than once for clearing: harmless).
    // Inline for the one- and two-character keys of most files.
    void add(const char* key, uint32_t entry) {
        if (m_keyLength == 1) {
            m_direct[static_cast<unsigned char>(key[0])] = entry;
        } else if (m_keyLength == 2) {
            const uint32_t at = twoCharIndexAt(reinterpret_cast<const unsigned char*>(key));
            if (m_lent && m_direct[at] == 0)
                m_used.push_back(static_cast<uint16_t>(at));
            m_direct[at] = entry;
        } else {
            addLongerKey(key, entry);
        }
    }

    uint32_t findOneChar(unsigned char c) const { return m_direct[c]; }
    uint32_t findTwoChars(unsigned char a, unsigned char b) const {
        return m_direct[twoCharIndex(a, b)];
    }
    // The direct table of one- and two-character keys, for loops that look up many
    // pixels: a key's entry is at its character (one), or at twoCharIndex (two).
    const uint32_t* directEntries() const { return m_direct; }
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
    // add() for keys of three or more characters.
    void addLongerKey(const char* key, uint32_t entry);
    uint64_t hash(const char* key) const;
    void grow();

    size_t m_keyLength;
    // One- and two-character keys: zero-initialised memory, `m_oneChar`, a table of the
    // table's own or the thread's spare one, whose set entries `m_used` lists for clearing.
    uint32_t* m_direct = nullptr;
    uint32_t m_oneChar[256] = {};
    bool m_lent = false;
    std::vector<uint16_t> m_used;
    // Longer keys: the keys back to back, their entries, and the slots (index + 1).
    std::string m_keys;
    std::vector<uint32_t> m_entries;
    std::vector<uint32_t> m_slots;
};

} // namespace com::dax::mirl::hierarchy::detail
