#include "Runtime/core/memory/OrvaneDefaultAllocator.h"

#include <cstring>
#include <mutex>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationHeader.h"
#include "Runtime/core/memory/LowLevelAllocator.h"

namespace {
constexpr size_t kHeaderOverhead = 19;
constexpr unsigned kRootBits = 15;  // high word of a 47-bit user-space address
constexpr size_t kRootEntries = size_t(1) << kRootBits;

unsigned RootIndex(uintptr_t a) { return static_cast<unsigned>(a >> 32); }
unsigned Level1Index(uintptr_t a) { return (a >> 25) & 127; }
unsigned Level2Index(uintptr_t a) { return (a >> 18) & 127; }
unsigned Level3Index(uintptr_t a) { return (a >> 13) & 31; }
unsigned WordIndex(uintptr_t a) { return (a >> 9) & 15; }
uint32_t BitMask(uintptr_t a) { return uint32_t(1) << ((a >> 4) & 31); }
}  // namespace

template <class LLAlloc>
struct OrvaneDefaultAllocator<LLAlloc>::Leaf {
    size_t count;  // set bits
    uint32_t words[16];
};

template <class LLAlloc>
struct OrvaneDefaultAllocator<LLAlloc>::Node32 {
    size_t count;  // live entries
    Leaf* entries[32];
};

template <class LLAlloc>
struct OrvaneDefaultAllocator<LLAlloc>::Node128 {
    size_t count;  // live entries
    void* entries[128];
};

template <class LLAlloc>
OrvaneDefaultAllocator<LLAlloc>::OrvaneDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc>
OrvaneDefaultAllocator<LLAlloc>::~OrvaneDefaultAllocator()
{
    FreeTables();
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::FreeTables()
{
    if (m_Root == nullptr)
        return;
    for (size_t r = 0; r < kRootEntries; ++r) {
        Node128* level1 = m_Root[r];
        if (level1 == nullptr)
            continue;
        for (void* e1 : level1->entries) {
            auto* level2 = static_cast<Node128*>(e1);
            if (level2 == nullptr)
                continue;
            for (void* e2 : level2->entries) {
                auto* level3 = static_cast<Node32*>(e2);
                if (level3 == nullptr)
                    continue;
                for (Leaf* leaf : level3->entries)
                    LLAlloc::Free(leaf);
                LLAlloc::Free(level3);
            }
            LLAlloc::Free(level2);
        }
        LLAlloc::Free(level1);
    }
    LLAlloc::Free(m_Root);
    m_Root = nullptr;
    LLAlloc::Free(m_SpareLeaf);
    m_SpareLeaf = nullptr;
}

template <class LLAlloc>
typename OrvaneDefaultAllocator<LLAlloc>::Leaf* OrvaneDefaultAllocator<LLAlloc>::NewLeaf()
{
    Leaf* leaf = m_SpareLeaf;
    if (leaf != nullptr) {
        m_SpareLeaf = nullptr;  // released leaves are all zero
    } else {
        leaf = static_cast<Leaf*>(LLAlloc::Calloc(1, sizeof(Leaf)));
        if (leaf == nullptr)
            return nullptr;
    }
    m_OverheadBytes += sizeof(Leaf);
    return leaf;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::ReleaseLeaf(Leaf* leaf)
{
    m_OverheadBytes -= sizeof(Leaf);
    if (m_SpareLeaf == nullptr)
        m_SpareLeaf = leaf;
    else
        LLAlloc::Free(leaf);
}

template <class LLAlloc>
typename OrvaneDefaultAllocator<LLAlloc>::Leaf* OrvaneDefaultAllocator<LLAlloc>::FindLeaf(uintptr_t a) const
{
    if ((a >> 13) == m_CachedSpan)
        return m_CachedLeaf;
    if (m_Root == nullptr || RootIndex(a) >= kRootEntries)
        return nullptr;
    Node128* level1 = m_Root[RootIndex(a)];
    if (level1 == nullptr)
        return nullptr;
    auto* level2 = static_cast<Node128*>(level1->entries[Level1Index(a)]);
    if (level2 == nullptr)
        return nullptr;
    auto* level3 = static_cast<Node32*>(level2->entries[Level2Index(a)]);
    if (level3 == nullptr)
        return nullptr;
    Leaf* leaf = level3->entries[Level3Index(a)];
    if (leaf != nullptr) {
        m_CachedSpan = a >> 13;
        m_CachedLeaf = leaf;
    }
    return leaf;
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::TestBit(const void* ptr) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    const Leaf* leaf = FindLeaf(a);
    return leaf != nullptr && (leaf->words[WordIndex(a)] & BitMask(a)) != 0;
}

// Returns the child table in *slot, creating it zero-filled when missing.
template <class Table>
static Table* ChildTable(void** slot, size_t* parentCount, size_t* overhead, void* (*calloc)(size_t, size_t))
{
    if (*slot == nullptr) {
        *slot = calloc(1, sizeof(Table));
        if (*slot == nullptr)
            return nullptr;
        ++*parentCount;
        *overhead += sizeof(Table);
    }
    return static_cast<Table*>(*slot);
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::SetBit(const void* ptr)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    if (Leaf* leaf = FindLeaf(a)) {
        uint32_t& word = leaf->words[WordIndex(a)];
        if ((word & BitMask(a)) == 0) {
            word |= BitMask(a);
            ++leaf->count;
        }
        return true;
    }
    if (RootIndex(a) >= kRootEntries) {
        m_FarAddressReported = true;
        return false;
    }
    if (m_Root == nullptr) {
        m_Root = static_cast<Node128**>(LLAlloc::Calloc(kRootEntries, sizeof(Node128*)));
        if (m_Root == nullptr)
            return false;
        m_OverheadBytes += kRootEntries * sizeof(Node128*);
    }
    size_t rootCount = 0;  // the root keeps no count
    auto* level1 = ChildTable<Node128>(reinterpret_cast<void**>(&m_Root[RootIndex(a)]), &rootCount,
                                       &m_OverheadBytes, LLAlloc::Calloc);
    if (level1 == nullptr)
        return false;
    auto* level2 = ChildTable<Node128>(&level1->entries[Level1Index(a)], &level1->count, &m_OverheadBytes,
                                       LLAlloc::Calloc);
    if (level2 == nullptr)
        return false;
    auto* level3 = ChildTable<Node32>(&level2->entries[Level2Index(a)], &level2->count, &m_OverheadBytes,
                                      LLAlloc::Calloc);
    if (level3 == nullptr)
        return false;
    Leaf*& leaf = level3->entries[Level3Index(a)];
    if (leaf == nullptr) {
        leaf = NewLeaf();
        if (leaf == nullptr)
            return false;
        ++level3->count;
    }
    uint32_t& word = leaf->words[WordIndex(a)];
    if ((word & BitMask(a)) == 0) {
        word |= BitMask(a);
        ++leaf->count;
    }
    return true;
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::ClearBit(const void* ptr)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    Leaf* leaf = FindLeaf(a);
    if (leaf == nullptr || (leaf->words[WordIndex(a)] & BitMask(a)) == 0)
        return false;
    leaf->words[WordIndex(a)] &= ~BitMask(a);
    if (--leaf->count == 0) {
        auto* level2 = static_cast<Node128*>(m_Root[RootIndex(a)]->entries[Level1Index(a)]);
        auto* level3 = static_cast<Node32*>(level2->entries[Level2Index(a)]);
        level3->entries[Level3Index(a)] = nullptr;
        --level3->count;
        if (m_CachedLeaf == leaf)
            m_CachedSpan = ~uintptr_t(0);
        ReleaseLeaf(leaf);
    }
    return true;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::ReportFarAddress()
{
    ErrorString("Using memoryadresses from more that 16GB of memory");
}

template <class LLAlloc>
void* OrvaneDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    const size_t rawSize = AllocationHeader::RawSize(size, align);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Place(raw, size, align);
    bool tracked;
    bool reportFar = false;
    {
        std::lock_guard<RecursiveMutex> lock(m_Mutex);
        const bool farBefore = m_FarAddressReported;
        tracked = SetBit(user);
        if (tracked) {
            RegisterAllocation(size, kHeaderOverhead);
            m_ReservedBytes += size + kHeaderOverhead;
        }
        reportFar = !farBefore && m_FarAddressReported;
    }
    if (reportFar)
        ReportFarAddress();
    if (!tracked) {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return user;
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    {
        std::lock_guard<RecursiveMutex> lock(m_Mutex);
        if (!ClearBit(ptr))
            return false;
        const size_t size = AllocationHeader::RequestedSize(ptr);
        RegisterDeallocation(size, kHeaderOverhead);
        m_ReservedBytes -= size + kHeaderOverhead;
    }
    LLAlloc::Free(AllocationHeader::RawBlock(ptr));
    return true;
}

template <class LLAlloc>
void OrvaneDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAlloc>
void* OrvaneDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (AllocationHeader::RawSize(size, align) == 0 || !Contains(ptr))
        return nullptr;
    const size_t oldSize = AllocationHeader::RequestedSize(ptr);
    if (AllocationHeader::FitsInPlace(ptr, size, align, LLAlloc::GetSize(AllocationHeader::RawBlock(ptr)))) {
        std::lock_guard<RecursiveMutex> lock(m_Mutex);
        AllocationHeader::SetRequestedSize(ptr, size);
        RegisterDeallocation(oldSize, kHeaderOverhead);
        RegisterAllocation(size, kHeaderOverhead);
        m_ReservedBytes = m_ReservedBytes - oldSize + size;
        return ptr;
    }
    // A new block is tracked before the old one is released, so the bitmap never
    // loses a live block and a failure leaves the old block as it was.
    return MoveToNewBlock(ptr, oldSize, size, align);
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetAllocatedMemorySize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return BaseAllocator::GetAllocatedMemorySize();
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetTotalUsedSize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return BaseAllocator::GetTotalUsedSize();
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetReservedSize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return BaseAllocator::GetReservedSize();
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetPeakAllocatedMemorySize() const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return BaseAllocator::GetPeakAllocatedMemorySize();
}

template <class LLAlloc>
bool OrvaneDefaultAllocator<LLAlloc>::Contains(const void* ptr) const
{
    std::lock_guard<RecursiveMutex> lock(m_Mutex);
    return TestBit(ptr);
}

template <class LLAlloc>
size_t OrvaneDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::RequestedSize(ptr);
}

template class OrvaneDefaultAllocator<LowLevelAllocator>;
