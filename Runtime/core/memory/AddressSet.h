#pragma once

#include <cstddef>
#include <cstdint>

// Open-addressing set of addresses (linear probing, tombstones). Its table is
// mapped straight from the operating system, so it can track memory handed out
// by the engine's own allocators without ever calling into them. Not locked:
// the owner serialises access.
class AddressSet {
public:
    AddressSet() = default;
    ~AddressSet();
    AddressSet(const AddressSet&) = delete;
    AddressSet& operator=(const AddressSet&) = delete;

    // False only when the table could not grow (the address is then not in the set).
    bool Insert(const void* address);
    // True when the address was present and has been removed.
    bool Erase(const void* address);
    bool Contains(const void* address) const;
    size_t GetCount() const { return m_Count; }

    // Mixes an address into 64 well-spread bits (the table uses the low ones).
    static uint64_t Hash(const void* address);

private:
    size_t FindSlot(uintptr_t key) const;  // index of the key, or of the empty slot that ends its probe
    bool Rehash(size_t capacity);

    uintptr_t* m_Slots = nullptr;
    size_t m_Capacity = 0;  // power of two, or 0 before the first insert
    size_t m_Count = 0;     // live addresses
    size_t m_Used = 0;      // live addresses plus tombstones
};
