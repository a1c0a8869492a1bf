/*
 * Maps a pixmap's key characters to colour entries, with storage chosen once from the key length.
 * One- and two-character keys index an array directly; longer keys are appended to one string and
 * found through slots probed linearly from their hash. The constructor may borrow the thread's
 * two-character array; add() then records which entries it sets, and the destructor zeroes them
 * before giving the array back, so that the next borrower starts without keys.
 */
#include "hierarchy/bitmap/detail/pixel_key_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr size_t kTwoCharEntries = 65536;

// A thread's direct table of two-character keys, kept zeroed between pixmaps and freed
// when the thread ends. At most one key table borrows it at a time.
struct SpareTwoCharTable {
    uint32_t* entries = nullptr;
    bool lent = false;
    ~SpareTwoCharTable() { std::free(entries); }
};
thread_local SpareTwoCharTable spareTwoCharTable;

uint32_t* zeroedEntries(size_t count) {
    auto* entries = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!entries)
        throw std::bad_alloc();
    return entries;
}

} // namespace

PixelKeyTable::PixelKeyTable(int32_t charsPerPixel, int32_t expectedKeys)
    : m_keyLength(static_cast<size_t>(charsPerPixel > 0 ? charsPerPixel : 1)) {
    if (m_keyLength == 1) {
        m_direct = m_oneChar;
    } else if (m_keyLength == 2) {
        SpareTwoCharTable& spare = spareTwoCharTable;
        // A second table alive on the same thread gets an array of its own, as sharing the spare
        // would mix the keys of two pixmaps. m_lent stays false, so the destructor frees that
        // array.
        if (spare.lent) {
            m_direct = zeroedEntries(kTwoCharEntries);
            return;
        }
        if (!spare.entries)
            spare.entries = zeroedEntries(kTwoCharEntries);
        // Past kTwoCharEntries / 16 keys the whole table is cleared instead.
        m_used.reserve(
            std::min(static_cast<size_t>(std::max(expectedKeys, 0)), kTwoCharEntries / 16));
        m_direct = spare.entries;
        // Set only after the calls that can throw: a failed constructor runs no destructor, and
        // the flag would stay set for the thread.
        spare.lent = true;
        m_lent = true;
    }
}

PixelKeyTable::~PixelKeyTable() {
    if (!m_lent) {
        if (m_direct != m_oneChar)
            std::free(m_direct);
        return;
    }
    // Past a few thousand keys one pass over the whole table is the cheaper way.
    if (m_used.size() > kTwoCharEntries / 16)
        std::memset(m_direct, 0, kTwoCharEntries * sizeof(uint32_t));
    else
        for (const uint16_t at : m_used)
            m_direct[at] = 0;
    // This clears the flag of the running thread, so a borrowing table must be destroyed on the
    // thread that built it.
    spareTwoCharTable.lent = false;
}

uint64_t PixelKeyTable::hash(const char* key) const {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < m_keyLength; ++i) {
        h ^= static_cast<unsigned char>(key[i]);
        h *= 1099511628211ull;
    }
    // Slots are picked by the low bits alone, so higher bits are folded into them.
    return h ^ (h >> 29);
}

void PixelKeyTable::grow() {
    const size_t capacity = m_slots.empty() ? 16 : m_slots.size() * 2;
    std::vector<uint32_t> bigger(capacity, 0);
    for (uint32_t index = 0; index < m_entries.size(); ++index) {
        size_t slot = hash(m_keys.data() + index * m_keyLength) & (capacity - 1);
        while (bigger[slot] != 0)
            slot = (slot + 1) & (capacity - 1);
        bigger[slot] = index + 1;
    }
    m_slots.swap(bigger);
}

void PixelKeyTable::addLongerKey(const char* key, uint32_t entry) {
    if (!m_slots.empty()) {
        size_t slot = hash(key) & (m_slots.size() - 1);
        while (const uint32_t index = m_slots[slot]) {
            if (std::memcmp(m_keys.data() + (index - 1) * m_keyLength, key, m_keyLength) == 0) {
                m_entries[index - 1] = entry;
                return;
            }
            slot = (slot + 1) & (m_slots.size() - 1);
        }
    }
    // At most half the slots are filled, so every probe loop meets an empty slot and ends. With 16
    // slots the ninth key gives 18 > 16 and doubles them to 32.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    m_keys.append(key, m_keyLength);
    m_entries.push_back(entry);
    size_t slot = hash(key) & (m_slots.size() - 1);
    while (m_slots[slot] != 0)
        slot = (slot + 1) & (m_slots.size() - 1);
    // The size after the push is the new index plus one, which leaves 0 to mean an empty slot.
    m_slots[slot] = static_cast<uint32_t>(m_entries.size());
}

uint32_t PixelKeyTable::find(const char* key) const {
    if (m_keyLength == 1)
        return findOneChar(static_cast<unsigned char>(key[0]));
    if (m_keyLength == 2)
        return m_direct[twoCharIndexAt(reinterpret_cast<const unsigned char*>(key))];
    if (m_slots.empty())
        return 0;
    size_t slot = hash(key) & (m_slots.size() - 1);
    while (const uint32_t index = m_slots[slot]) {
        if (std::memcmp(m_keys.data() + (index - 1) * m_keyLength, key, m_keyLength) == 0)
            return m_entries[index - 1];
        slot = (slot + 1) & (m_slots.size() - 1);
    }
    return 0;
}

} // namespace com::dax::mirl::hierarchy::detail
