/*
 * Walks and grows the tables that lead from an address to its granule's byte. Add goes through
 * FindOrCreateLeaf, which installs missing tables by compare-and-swap; lookups go through
 * FindLeaf, which stops with null at the first missing one. Tables are published with release and
 * read with acquire, so a reader that sees a pointer also sees the zeroed contents. Nothing is
 * unlinked before the destructor, which is why hints may keep leaf addresses.
 */
#include "Runtime/core/memory/BlockAddressMap.h"

#include <type_traits>

#include "Runtime/core/memory/LowLevelAllocator.h"

namespace {
constexpr unsigned kMapRootBits = 15;
constexpr size_t kMapRootEntries = size_t(1) << kMapRootBits;

// Address 0x712345670 splits into root 7, level 1 entry 9, level 2 entry 13, level 3 entry 2 and
// leaf byte 359. The root index alone is unmasked, so it must be checked against kMapRootEntries
// before use.
unsigned MapRootIndex(uintptr_t a) { return static_cast<unsigned>(a >> 32); }
unsigned MapLevel1Index(uintptr_t a) { return (a >> 25) & 127; }
unsigned MapLevel2Index(uintptr_t a) { return (a >> 18) & 127; }
unsigned MapLevel3Index(uintptr_t a) { return (a >> 13) & 31; }
unsigned MapByteIndex(uintptr_t a) { return (a >> 4) & 511; }
}  // namespace

struct BlockAddressMap::Level3 {
    std::atomic<Leaf*> entries[32];
};

struct BlockAddressMap::Level2 {
    std::atomic<Level3*> entries[128];
};

struct BlockAddressMap::Level1 {
    std::atomic<Level2*> entries[128];
};

// No other thread may use the map by now: children are freed before the table that points to them,
// and no slot is cleared.
BlockAddressMap::~BlockAddressMap()
{
    std::atomic<Level1*>* root = m_Root.load(std::memory_order_acquire);
    if (root == nullptr)
        return;
    for (size_t r = 0; r < kMapRootEntries; ++r) {
        Level1* level1 = root[r].load(std::memory_order_relaxed);
        if (level1 == nullptr)
            continue;
        for (auto& e1 : level1->entries) {
            Level2* level2 = e1.load(std::memory_order_relaxed);
            if (level2 == nullptr)
                continue;
            for (auto& e2 : level2->entries) {
                Level3* level3 = e2.load(std::memory_order_relaxed);
                if (level3 == nullptr)
                    continue;
                for (auto& leaf : level3->entries)
                    LowLevelAllocator::Free(leaf.load(std::memory_order_relaxed));
                LowLevelAllocator::Free(level3);
            }
            LowLevelAllocator::Free(level2);
        }
        LowLevelAllocator::Free(level1);
    }
    LowLevelAllocator::Free(root);
}

BlockAddressMap::Leaf* BlockAddressMap::FindLeaf(uintptr_t a) const
{
    std::atomic<Level1*>* root = m_Root.load(std::memory_order_acquire);
    if (root == nullptr || MapRootIndex(a) >= kMapRootEntries)
        return nullptr;
    Level1* level1 = root[MapRootIndex(a)].load(std::memory_order_acquire);
    if (level1 == nullptr)
        return nullptr;
    Level2* level2 = level1->entries[MapLevel1Index(a)].load(std::memory_order_acquire);
    if (level2 == nullptr)
        return nullptr;
    Level3* level3 = level2->entries[MapLevel2Index(a)].load(std::memory_order_acquire);
    if (level3 == nullptr)
        return nullptr;
    return level3->entries[MapLevel3Index(a)].load(std::memory_order_acquire);
}

BlockAddressMap::Leaf* BlockAddressMap::FindLeafAndHint(uintptr_t a, Hint& hint) const
{
    const uintptr_t span = a >> 13;
    Leaf* leaf = FindLeaf(a);
    // A miss is not remembered, since a later Add may create the leaf.
    if (leaf != nullptr) {
        Hint::Way& way = hint.WayOf(a);
        way.span = span;
        // Within this span, a >> 4 equals span * 512 plus the byte index, so taking span * 512 off
        // here lets a lookup add a >> 4 directly. In span 3, granule 1541 reaches byte 1541 - 1536
        // = 5.
        way.bytes = reinterpret_cast<uintptr_t>(leaf->live) - span * kLeafBytes;
    }
    return leaf;
}

// The table in the slot, created zero-filled when missing; the thread that
// loses a race to install one frees its own.
template <class Table>
Table* BlockAddressMap::ChildTable(std::atomic<Table*>& slot)
{
    Table* table = slot.load(std::memory_order_acquire);
    if (table != nullptr)
        return table;
    auto* fresh = static_cast<Table*>(LowLevelAllocator::Calloc(1, sizeof(Table)));
    if (fresh == nullptr)
        return nullptr;
    // If another thread won, the failed exchange loads its pointer into table, which is returned
    // below.
    if (slot.compare_exchange_strong(table, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
        // Leaves are left out here; Add and Release count them by their held blocks.
        if constexpr (!std::is_same_v<Table, Leaf>)
            m_OverheadBytes.fetch_add(sizeof(Table), std::memory_order_relaxed);
        return fresh;
    }
    LowLevelAllocator::Free(fresh);
    return table;
}

// Needs a root index already in range. If memory runs out halfway, the tables made so far stay
// linked and a later call reuses them.
BlockAddressMap::Leaf* BlockAddressMap::FindOrCreateLeaf(uintptr_t a)
{
    std::atomic<Level1*>* root = m_Root.load(std::memory_order_acquire);
    if (root == nullptr) {
        auto* fresh = static_cast<std::atomic<Level1*>*>(LowLevelAllocator::Calloc(kMapRootEntries, sizeof(void*)));
        if (fresh == nullptr)
            return nullptr;
        if (m_Root.compare_exchange_strong(root, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
            m_OverheadBytes.fetch_add(kMapRootEntries * sizeof(void*), std::memory_order_relaxed);
            root = fresh;
        } else {
            LowLevelAllocator::Free(fresh);
        }
    }
    Level1* level1 = ChildTable(root[MapRootIndex(a)]);
    if (level1 == nullptr)
        return nullptr;
    Level2* level2 = ChildTable(level1->entries[MapLevel1Index(a)]);
    if (level2 == nullptr)
        return nullptr;
    Level3* level3 = ChildTable(level2->entries[MapLevel2Index(a)]);
    if (level3 == nullptr)
        return nullptr;
    return ChildTable(level3->entries[MapLevel3Index(a)]);
}

BlockAddressMap::AddResult BlockAddressMap::Add(const void* block, uint8_t tag)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (MapRootIndex(a) >= kMapRootEntries)
        return AddResult::kFarAddress;
    Leaf* leaf = FindOrCreateLeaf(a);
    if (leaf == nullptr)
        return AddResult::kNoMemory;
    // Only the step from 0 to 1 charges the leaf, and Release undoes it from 1 to 0, so three
    // blocks in one span count one leaf.
    if (leaf->held.fetch_add(1, std::memory_order_relaxed) == 0)
        m_OverheadBytes.fetch_add(sizeof(Leaf), std::memory_order_relaxed);
    leaf->live[MapByteIndex(a)].store(tag, std::memory_order_release);
    return AddResult::kAdded;
}

// The leaf stays linked even with no held blocks, as hints and concurrent lookups may still point
// at it.
void BlockAddressMap::Release(const void* block)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    Leaf* leaf = FindLeaf(a);
    if (leaf != nullptr && leaf->held.fetch_sub(1, std::memory_order_relaxed) == 1)
        m_OverheadBytes.fetch_sub(sizeof(Leaf), std::memory_order_relaxed);
}

bool BlockAddressMap::IsLive(const void* address) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const Leaf* leaf = FindLeaf(a);
    return leaf != nullptr && leaf->live[MapByteIndex(a)].load(std::memory_order_acquire) != 0;
}

uint8_t BlockAddressMap::TakeLive(const void* address)
{
    // A new hint knows no span, so this call walks the tables, and what it learns is dropped on
    // return.
    Hint hint;
    return TakeLive(address, hint);
}


