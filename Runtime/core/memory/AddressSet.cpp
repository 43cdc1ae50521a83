/*
 * Keeps a set of addresses in a table of words mapped with mmap. A lookup starts at the hashed
 * slot and walks forward, wrapping at the end, until it meets the key or an empty slot. Erase
 * leaves a tombstone, Insert may reuse it, and Rehash drops them all. Every probe relies on at
 * least one slot being empty, which Insert ensures.
 */
#include "Runtime/core/memory/AddressSet.h"

#include <sys/mman.h>

namespace {
constexpr uintptr_t kEmpty = 0;
constexpr uintptr_t kTombstone = 1;
constexpr size_t kInitialCapacity = 512;  // one 4 KiB page of slots

uintptr_t* MapSlots(size_t capacity)
{
    void* memory = mmap(nullptr, capacity * sizeof(uintptr_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<uintptr_t*>(memory);  // zero-filled: all empty
}

void UnmapSlots(uintptr_t* slots, size_t capacity)
{
    if (slots != nullptr)
        munmap(slots, capacity * sizeof(uintptr_t));
}

// Keys 0 and 1 are the empty and tombstone markers; no allocation lives there.
bool IsValidKey(uintptr_t key) { return key > kTombstone; }
}  // namespace

AddressSet::~AddressSet() { UnmapSlots(m_Slots, m_Capacity); }

uint64_t AddressSet::Hash(const void* address)
{
    uint64_t h = reinterpret_cast<uintptr_t>(address);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

size_t AddressSet::FindSlot(uintptr_t key) const
{
    // The mask replaces a modulo and needs a power-of-two capacity. Callers must make sure a table
    // exists, as a capacity of 0 would give a mask of all ones.
    const size_t mask = m_Capacity - 1;
    size_t index = Hash(reinterpret_cast<const void*>(key)) & mask;
    while (m_Slots[index] != key && m_Slots[index] != kEmpty)
        index = (index + 1) & mask;
    return index;
}

bool AddressSet::Contains(const void* address) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    // A count of zero also covers the table that has not been mapped yet.
    if (m_Count == 0 || !IsValidKey(key))
        return false;
    return m_Slots[FindSlot(key)] == key;
}

bool AddressSet::Insert(const void* address)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (!IsValidKey(key))
        return false;
    // Keep the table at most three quarters full, tombstones included, so every
    // probe ends at an empty slot.
    if (m_Capacity == 0 || (m_Used + 1) * 4 > m_Capacity * 3) {
        // With 512 slots the 385th used slot is the first to bring control here, as 385 * 4
        // exceeds 512 * 3.
        size_t capacity = m_Capacity == 0 ? kInitialCapacity : m_Capacity;
        // Doubles only when live addresses would fill more than half; otherwise a rehash at the
        // same size is enough to clear the tombstones.
        if ((m_Count + 1) * 2 > capacity)
            capacity *= 2;
        // A table that cannot grow still takes the address while an empty slot
        // would remain to end every probe.
        if (!Rehash(capacity) && (m_Capacity == 0 || m_Used + 2 > m_Capacity))
            return false;
    }
    const size_t mask = m_Capacity - 1;
    size_t index = Hash(address) & mask;
    size_t reusable = SIZE_MAX;
    while (m_Slots[index] != kEmpty) {
        if (m_Slots[index] == key)
            return true;
        // Remembers the first tombstone but keeps walking, since the key may still sit further
        // along.
        if (m_Slots[index] == kTombstone && reusable == SIZE_MAX)
            reusable = index;
        index = (index + 1) & mask;
    }
    if (reusable != SIZE_MAX) {
        index = reusable;
    } else {
        // A reused tombstone is already counted in m_Used, so only a formerly empty slot adds to
        // it.
        ++m_Used;
    }
    m_Slots[index] = key;
    ++m_Count;
    return true;
}

bool AddressSet::Erase(const void* address)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (m_Count == 0 || !IsValidKey(key))
        return false;
    const size_t index = FindSlot(key);
    if (m_Slots[index] != key)
        return false;
    // Marking the slot empty would cut the probes of keys stored beyond it. m_Used stays as it is,
    // because the slot still lengthens probes.
    m_Slots[index] = kTombstone;
    --m_Count;
    return true;
}

bool AddressSet::Rehash(size_t capacity)
{
    // The new table is mapped before the old one is touched, so a failure leaves the set
    // unchanged.
    uintptr_t* fresh = MapSlots(capacity);
    if (fresh == nullptr)
        return false;
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_Capacity; ++i) {
        const uintptr_t key = m_Slots[i];
        if (!IsValidKey(key))
            continue;
        size_t index = Hash(reinterpret_cast<const void*>(key)) & mask;
        // No comparison of keys is needed: the old table holds each key once.
        while (fresh[index] != kEmpty)
            index = (index + 1) & mask;
        fresh[index] = key;
    }
    UnmapSlots(m_Slots, m_Capacity);
    m_Slots = fresh;
    m_Capacity = capacity;
    m_Used = m_Count;
    return true;
}
