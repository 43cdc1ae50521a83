#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Pelk {

// A hash index from UTF-16 keys to rows: open addressing (linear probing)
// over one flat array of slots, each holding the key's hash, where its
// characters are and its row. A lookup reads one run of neighbouring slots
// and, on a matching hash, the key's characters once.
//
// The keys are not copied: the index keeps views of characters that its
// user keeps alive and unchanged for as long as they are indexed (script
// strings held by a rooted list, which the collector never moves).
class TextKeyIndex {
public:
    // The key's row; -1 when it is not indexed.
    int32_t Find(std::u16string_view key) const;
    bool Contains(std::u16string_view key) const { return Find(key) >= 0; }
    // Indexes a key that is not indexed yet.
    void Insert(std::u16string_view key, int32_t row);
    void Clear();
    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // Calls f(key, row) for every indexed key, in no particular order.
    template <class F>
    void ForEach(F f) const
    {
        for (const Slot& slot : slots)
            if (slot.row >= 0)
                f(std::u16string_view(slot.chars, slot.length), slot.row);
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const char16_t* chars = nullptr;
        uint32_t length = 0;
        // -1: empty.
        int32_t row = -1;
    };

    static uint64_t Hash(std::u16string_view key);
    // Doubles the slots (at least 16) and places every key again.
    void Grow();
    void Place(const Slot& slot);

    std::vector<Slot> slots;
    size_t count = 0;
};

}  // namespace Pelk
