/*
 * Allocates texture entries from fixed blocks, each with a free list threaded through its unused
 * slots. Allocate and Free both try the block used last before walking the chain, and Free makes
 * the owner the last used, so a slot just freed is the next one handed out. The process-wide pool
 * is made by a start-up callback or by first use, whichever comes first.
 */
#include "Runtime/devices/metal/MetalTextureEntryPool.h"

#include <memory>
#include <new>

#include "Runtime/core/utility/RuntimeCallbacks.h"

struct MetalTextureEntryPool::Block {
    alignas(16) unsigned char storage[kEntriesPerBlock][sizeof(MetalTextureEntry)];
    Block* next = nullptr;
    // Slot indexes and the free count fit a byte because a block has 255 entries.
    uint8_t firstFree = 0;
    uint8_t freeCount = kEntriesPerBlock;
    bool live[kEntriesPerBlock] = {};

    // The last slot, 254, gets the link 255, which names no slot, so Take needs a freeCount above
    // 0.
    Block()
    {
        // Each free slot's first byte holds the index of the next free one.
        for (int i = 0; i < kEntriesPerBlock; ++i)
            storage[i][0] = static_cast<unsigned char>(i + 1);
    }
    MetalTextureEntry* At(int i) { return reinterpret_cast<MetalTextureEntry*>(storage[i]); }
    // The slots' bytes as one run (a row's own bounds end after its entry).
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(&storage); }
    bool Owns(const MetalTextureEntry* entry) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(entry);
        return p >= Bytes() && p < Bytes() + sizeof storage;
    }
    MetalTextureEntry* Take()
    {
        const int i = firstFree;
        // The link has to be read before the new entry is built over it.
        firstFree = storage[i][0];
        --freeCount;
        live[i] = true;
        return new (storage[i]) MetalTextureEntry();
    }
    void Give(MetalTextureEntry* entry)
    {
        const int i = static_cast<int>((reinterpret_cast<const unsigned char*>(entry) - Bytes()) / sizeof(MetalTextureEntry));
        // An entry already given back is ignored, so a repeated free does not corrupt the list.
        if (!live[i])
            return;
        // The destructor runs first because the link reuses the entry's first byte. After slots 0
        // and 1 are taken, giving back 0 stores 2 in it and makes 0 the first free slot again.
        entry->~MetalTextureEntry();
        live[i] = false;
        storage[i][0] = firstFree;
        firstFree = static_cast<uint8_t>(i);
        ++freeCount;
    }
};

MetalTextureEntryPool::~MetalTextureEntryPool()
{
    while (m_First != nullptr) {
        Block* next = m_First->next;
        // A block holds raw bytes, so live entries must be destroyed explicitly to release their
        // textures.
        for (int i = 0; i < kEntriesPerBlock; ++i)
            if (m_First->live[i])
                m_First->At(i)->~MetalTextureEntry();
        delete m_First;
        m_First = next;
    }
}

MetalTextureEntry* MetalTextureEntryPool::Allocate()
{
    if (m_LastUsed == nullptr || m_LastUsed->freeCount == 0) {
        m_LastUsed = nullptr;
        for (Block* block = m_First; block != nullptr && m_LastUsed == nullptr; block = block->next)
            if (block->freeCount != 0)
                m_LastUsed = block;
        if (m_LastUsed == nullptr) {
            m_LastUsed = new Block();
            m_LastUsed->next = m_First;
            m_First = m_LastUsed;
        }
    }
    return m_LastUsed->Take();
}

MetalTextureEntryPool::Block* MetalTextureEntryPool::FindOwner(const MetalTextureEntry* entry) const
{
    if (m_LastUsed != nullptr && m_LastUsed->Owns(entry))
        return m_LastUsed;
    for (Block* block = m_First; block != nullptr; block = block->next)
        if (block->Owns(entry))
            return block;
    return nullptr;
}

void MetalTextureEntryPool::Free(MetalTextureEntry* entry)
{
    if (entry == nullptr)
        return;
    if (Block* block = FindOwner(entry)) {
        block->Give(entry);
        m_LastUsed = block;
    }
}

size_t MetalTextureEntryPool::BlockCount() const
{
    size_t count = 0;
    for (Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

namespace {

MetalTextureEntryPool* g_Pool = nullptr;

void CreatePool()
{
    if (g_Pool == nullptr)
        g_Pool = new MetalTextureEntryPool();
}

void DestroyPool()
{
    delete g_Pool;
    g_Pool = nullptr;
}

// Initialising this constant registers the two callbacks during static initialisation; the value
// itself is not used.
[[maybe_unused]] const bool s_PoolCallbacks = (AddRuntimeInitCleanupCallbacks(&CreatePool, &DestroyPool, 0), true);

}  // namespace

MetalTextureEntryPool& GetMetalTextureEntryPool()
{
    // Tests run without the runtime's start-up: the first use makes it.
    CreatePool();
    return *g_Pool;
}
