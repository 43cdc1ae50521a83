#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Records the blocks of one heap by the 16-byte granule of the 47-bit user
// address space their pointer lies in, one byte per granule: a root table by
// address bits 32 to 46 (created on first use), tables by bits 25-31, 18-24
// and 13-17, then leaves of 512 bytes (one 8 KiB span each, byte by bits 4-12).
//
// A block is "held" from Add to Release; while held it is either live (its
// byte set) or parked in a thread cache (its byte clear). Tables are created
// lock-free and stay until the map is destroyed, so lookups, MarkLive and
// TakeLive need no lock and never meet freed memory; the overhead counts a
// leaf only while it holds blocks.
class BlockAddressMap {
public:
    BlockAddressMap() = default;
    ~BlockAddressMap();
    BlockAddressMap(const BlockAddressMap&) = delete;
    BlockAddressMap& operator=(const BlockAddressMap&) = delete;

    // The leaves of the spans looked up most recently, kept by a caller that
    // asks about the same addresses again and again (a thread's cache): one
    // way per span number modulo kWays, so the blocks of up to kWays
    // neighbouring spans (1 MiB) are all found without a look-up. Leaves
    // live as long as the map, so a remembered one stays valid.
    struct Hint {
        static constexpr size_t kWays = 128;
        struct Way {
            uintptr_t span = ~uintptr_t(0);
            // The address of the span's leaf less the span's first granule
            // number: the byte of an address a in the span lies at
            // bytes + (a >> 4), without masking a.
            uintptr_t bytes = 0;
        };
        Way ways[kWays];

        Way& WayOf(uintptr_t address) { return ways[(address >> 13) & (kWays - 1)]; }
        const Way& WayOf(uintptr_t address) const { return ways[(address >> 13) & (kWays - 1)]; }
    };

    // A live block's byte holds a tag the heap chooses (1 to 255), handed
    // back when the block is taken: the heaps keep its cache bin there.
    static constexpr uint8_t kNoTag = 255;

    enum class AddResult { kAdded, kNoMemory, kFarAddress };
    // Holds the block and marks it live with the tag.
    AddResult Add(const void* block, uint8_t tag);
    // Ends the holding of a block whose byte has already been cleared.
    void Release(const void* block);

    bool IsLive(const void* address) const;
    // Marks a held block live again (after it left a thread cache).
    void MarkLive(const void* block, uint8_t tag, Hint& hint)
    {
        FindByte(block, hint)->store(tag, std::memory_order_release);
    }
    // Clears the byte of a live block and answers its tag; 0 when the address
    // is not a live block. Two threads freeing the same block at once is a
    // caller error, as with any heap.
    uint8_t TakeLive(const void* address, Hint& hint)
    {
        std::atomic<uint8_t>* live = FindByte(address, hint);
        return live != nullptr ? Take(*live) : 0;
    }
    uint8_t TakeLive(const void* address);
    // The address's byte when the hint knows its span (no look-up); null
    // when it does not.
    static std::atomic<uint8_t>* HintedByte(const void* address, const Hint& hint)
    {
        const Hint::Way& way = hint.WayOf(Address(address));
        if (way.span != (Address(address) >> 13))
            return nullptr;
        // A way names a span only together with the span's leaf (an empty
        // way's span lies past every address).
        return &WayByte(way, address);
    }
    // The address's byte, found through the hint, which learns the span when
    // it did not know it; null when no block was ever held in the span.
    std::atomic<uint8_t>* FindByte(const void* address, Hint& hint) const
    {
        if (std::atomic<uint8_t>* byte = HintedByte(address, hint))
            return byte;
        Leaf* leaf = FindLeafAndHint(Address(address), hint);
        return leaf != nullptr ? &LiveByte(leaf, address) : nullptr;
    }
    // The address's byte, through the hint when it knows the span, else
    // through the tables; the hint learns nothing. Null when no block was
    // ever held in the span (any address may be asked).
    const std::atomic<uint8_t>* PeekByte(const void* address, const Hint& hint) const
    {
        if (const std::atomic<uint8_t>* byte = HintedByte(address, hint))
            return byte;
        Leaf* leaf = FindLeaf(Address(address));
        return leaf != nullptr ? &LiveByte(leaf, address) : nullptr;
    }
    // Asks the memory system, for writing, for the line of the address's
    // byte, which TakeLive and a thread cache's park read and clear. Changes
    // nothing; does nothing for an address outside every held span.
    void Prefetch(const void* address, const Hint& hint) const
    {
        if (const std::atomic<uint8_t>* live = PeekByte(address, hint))
            __builtin_prefetch(live, 1);
    }
    // The same through a hint that learns the span when it did not know it,
    // so that the free which follows finds the byte without a look-up. The
    // hint must be one this map's owner keeps (its thread's cache in use).
    void PrefetchAndLearn(const void* address, Hint& hint) const
    {
        if (const std::atomic<uint8_t>* live = FindByte(address, hint))
            __builtin_prefetch(live, 1);
    }
    // Clears a live block's byte and answers its tag; 0 (nothing changed)
    // when the byte marks no live block.
    static uint8_t Take(std::atomic<uint8_t>& live)
    {
        const uint8_t tag = live.load(std::memory_order_acquire);
        if (tag != 0)
            live.store(0, std::memory_order_relaxed);
        return tag;
    }

    // Bytes of the tables and of the leaves that hold blocks.
    size_t GetOverheadBytes() const { return m_OverheadBytes.load(std::memory_order_relaxed); }

private:
    static constexpr size_t kLeafBytes = 512;  // one byte per granule of an 8 KiB span
    struct Leaf {
        std::atomic<uint8_t> live[kLeafBytes];
        std::atomic<size_t> held;  // blocks held, live or cached
    };
    struct Level3;
    struct Level2;
    struct Level1;

    Leaf* FindLeaf(uintptr_t address) const;
    Leaf* FindLeafAndHint(uintptr_t address, Hint& hint) const;
    static uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
    static std::atomic<uint8_t>& LiveByte(Leaf* leaf, const void* p)
    {
        return leaf->live[(Address(p) >> 4) & (kLeafBytes - 1)];
    }
    // The byte of an address in the span the way names (Hint::Way::bytes).
    static std::atomic<uint8_t>& WayByte(const Hint::Way& way, const void* p)
    {
        return *reinterpret_cast<std::atomic<uint8_t>*>(way.bytes + (Address(p) >> 4));
    }
    Leaf* FindOrCreateLeaf(uintptr_t address);
    template <class Table>
    Table* ChildTable(std::atomic<Table*>& slot);

    std::atomic<std::atomic<Level1*>*> m_Root{nullptr};
    std::atomic<size_t> m_OverheadBytes{0};
};
