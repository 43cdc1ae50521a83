/*
 * Maps UTF-16 keys to row numbers by open addressing with linear probing; a negative row marks a
 * free slot. Slots point at the caller's characters without copying them, so those must outlive
 * the entries.
 */
#include "Scripts/UIToolkit/Internal/TextKeyIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Pelk {

uint64_t TextKeyIndex::Hash(std::u16string_view key) { return std::hash<std::u16string_view>{}(key); }

int32_t TextKeyIndex::Find(std::u16string_view key) const
{
    // Before the first Insert there are no slots, and size() - 1 would wrap around.
    if (count == 0)
        return -1;
    const uint64_t hash = Hash(key);
    const size_t mask = slots.size() - 1;
    // Ends at a free slot at the latest, since Insert keeps half of them free.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.row < 0)
            return -1;
        if (slot.hash == hash && slot.length == key.size() &&
            std::memcmp(slot.chars, key.data(), key.size() * sizeof(char16_t)) == 0)
            return slot.row;
    }
}

void TextKeyIndex::Insert(std::u16string_view key, int32_t row)
{
    // At most half full, so probe runs stay short.
    if ((count + 1) * 2 > slots.size())
        Grow();
    Place(Slot{Hash(key), key.data(), static_cast<uint32_t>(key.size()), row});
    ++count;
}

void TextKeyIndex::Place(const Slot& slot)
{
    const size_t mask = slots.size() - 1;
    size_t i = slot.hash & mask;
    while (slots[i].row >= 0)
        i = (i + 1) & mask;
    slots[i] = slot;
}

void TextKeyIndex::Grow()
{
    std::vector<Slot> old = std::move(slots);
    // The masks need powers of two: the ninth key takes 16 slots to 32.
    slots.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    for (const Slot& slot : old)
        if (slot.row >= 0)
            Place(slot);
}

void TextKeyIndex::Clear()
{
    slots.clear();
    count = 0;
}

}  // namespace Pelk
