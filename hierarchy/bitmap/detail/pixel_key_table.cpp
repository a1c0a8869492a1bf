#include "hierarchy/bitmap/detail/pixel_key_table.hpp"

#include <cstring>
#include <new>

namespace com::dax::mirl::hierarchy::detail {

PixelKeyTable::PixelKeyTable(int32_t charsPerPixel)
    : keyLength(static_cast<size_t>(charsPerPixel > 0 ? charsPerPixel : 1)) {
    if (keyLength <= 2) {
        const size_t size = keyLength == 1 ? 256 : 65536;
        direct.reset(static_cast<uint32_t*>(std::calloc(size, sizeof(uint32_t))));
        if (!direct)
            throw std::bad_alloc();
    }
}

uint64_t PixelKeyTable::hash(const char* key) const {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < keyLength; ++i) {
        h ^= static_cast<unsigned char>(key[i]);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

void PixelKeyTable::grow() {
    const size_t capacity = slots.empty() ? 16 : slots.size() * 2;
    std::vector<uint32_t> bigger(capacity, 0);
    for (uint32_t index = 0; index < entries.size(); ++index) {
        size_t slot = hash(keys.data() + index * keyLength) & (capacity - 1);
        while (bigger[slot] != 0)
            slot = (slot + 1) & (capacity - 1);
        bigger[slot] = index + 1;
    }
    slots.swap(bigger);
}

void PixelKeyTable::add(const char* key, uint32_t entry) {
    if (direct) {
        const uint32_t at =
            keyLength == 1 ? static_cast<unsigned char>(key[0])
                           : (static_cast<unsigned char>(key[0]) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(key[1])) << 8));
        if (direct[at] == 0)
            direct[at] = entry;
        return;
    }
    if (find(key) != 0)
        return;
    if ((entries.size() + 1) * 2 > slots.size())
        grow();
    keys.append(key, keyLength);
    entries.push_back(entry);
    size_t slot = hash(key) & (slots.size() - 1);
    while (slots[slot] != 0)
        slot = (slot + 1) & (slots.size() - 1);
    slots[slot] = static_cast<uint32_t>(entries.size());
}

uint32_t PixelKeyTable::find(const char* key) const {
    if (direct)
        return keyLength == 1 ? findOneChar(static_cast<unsigned char>(key[0]))
                              : findTwoChars(static_cast<unsigned char>(key[0]),
                                             static_cast<unsigned char>(key[1]));
    if (slots.empty())
        return 0;
    size_t slot = hash(key) & (slots.size() - 1);
    while (const uint32_t index = slots[slot]) {
        if (std::memcmp(keys.data() + (index - 1) * keyLength, key, keyLength) == 0)
            return entries[index - 1];
        slot = (slot + 1) & (slots.size() - 1);
    }
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
