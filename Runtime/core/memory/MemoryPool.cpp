#include "Runtime/core/memory/MemoryPool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

constexpr uint32_t kMinimumBlockSize = 8;
constexpr size_t kBubbleAlignment = 16;

// Free-list links live in the first bytes of a free block. Blocks of sizes that
// are not a multiple of the pointer alignment may be misaligned, so the link is
// copied bytewise.
void* ReadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void WriteLink(void* block, void* next) { std::memcpy(block, &next, sizeof(next)); }

}  // namespace

MemoryPool::MemoryPool(const char*, uint32_t blockSize, uint32_t bubbleSize, MemoryLabel label)
    : m_BlockSize(std::max(blockSize, kMinimumBlockSize)),
      m_BubbleSize(std::max(bubbleSize, m_BlockSize)),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize),
      m_Bubbles(LabelAllocator<void*>(label)),
      m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    FreeAllBubbles();
    LabeledArray<void*>(LabelAllocator<void*>(m_Label)).swap(m_Bubbles);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      static_cast<int>(size), static_cast<int>(m_BlockSize));
        ErrorString(message);
        return nullptr;
    }
    if (m_FreeList == nullptr && !AddBubble())
    {
        ErrorString("out of memory!");
        return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = ReadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WriteLink(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::FreeAllBubbles()
{
    for (void* bubble : m_Bubbles)
        ORVANE_FREE(m_Label, bubble);
    m_Bubbles.clear();
    m_FreeList = nullptr;
}

bool MemoryPool::AddBubble()
{
    char* bubble = static_cast<char*>(ORVANE_MALLOC_ALIGNED(m_Label, m_BubbleSize, kBubbleAlignment));
    if (bubble == nullptr)
        return false;
    try
    {
        m_Bubbles.push_back(bubble);
    }
    catch (const std::bad_alloc&)
    {
        ORVANE_FREE(m_Label, bubble);
        return false;
    }
    // Link the blocks in address order; the last one continues with whatever
    // was free before.
    char* last = bubble + static_cast<size_t>(m_BlocksPerBubble - 1) * m_BlockSize;
    for (char* block = bubble; block < last; block += m_BlockSize)
        WriteLink(block, block + m_BlockSize);
    WriteLink(last, m_FreeList);
    m_FreeList = bubble;
    return true;
}

// The process-wide list of registered pools, built and torn down with the runtime.
namespace {

using MemoryPoolList = LabeledArray<MemoryPool*>;

MemoryPoolList* s_MemoryPools = nullptr;

void CreateMemoryPoolList()
{
    if (s_MemoryPools == nullptr)
        s_MemoryPools = ORVANE_NEW(MemoryPoolList, MemoryLabel::PoolAlloc)(LabelAllocator<MemoryPool*>(MemoryLabel::PoolAlloc));
}

void DestroyMemoryPoolList()
{
    if (s_MemoryPools == nullptr)
        return;
    for (MemoryPool* pool : *s_MemoryPools)
        ORVANE_DELETE(pool, MemoryLabel::PoolAlloc);
    ORVANE_DELETE(s_MemoryPools, MemoryLabel::PoolAlloc);
    s_MemoryPools = nullptr;
}

[[maybe_unused]] const bool s_MemoryPoolListRegistered = (AddRuntimeInitCleanupCallbacks(CreateMemoryPoolList, DestroyMemoryPoolList, 0), true);

}  // namespace

void RegisterMemoryPool(MemoryPool* pool)
{
    // A pool made before the runtime set-up still lands in the list.
    CreateMemoryPoolList();
    s_MemoryPools->push_back(pool);
}
