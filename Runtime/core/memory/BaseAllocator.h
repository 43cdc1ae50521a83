#pragma once

#include <cstddef>
#include <cstdint>

// Common interface of the engine's allocators. Statistics are kept by each
// implementation in the fields below and printed by the memory overview.
class BaseAllocator {
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t align) = 0;
    // A null pointer behaves as Allocate. On failure null, and the old block stays valid.
    virtual void* Reallocate(void* ptr, size_t size, size_t align) = 0;
    // Null does nothing.
    virtual void Deallocate(void* ptr) = 0;
    // True when the pointer is a live allocation of this allocator.
    virtual bool Contains(const void* ptr) const = 0;
    virtual bool IsAvailable() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool ValidatePointer(const void*) const { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_UsedBytes; }
    virtual size_t GetTotalUsedSize() const { return m_UsedBytes + m_OverheadBytes; }
    virtual size_t GetReservedSize() const { return m_ReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakUsedBytes; }

    virtual void FreeBlockHistogram(int* /*buckets*/, int /*count*/) {}
    virtual void UsedBlockHistogram(int* /*buckets*/, int /*count*/) {}

    // Requested size of a live allocation.
    virtual size_t GetPtrSize(const void* ptr) const = 0;
    // The allocator itself for the header-based heaps, null for the others.
    virtual BaseAllocator* GetHeapAllocator() { return nullptr; }

    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorNumber() const { return m_AllocatorNumber; }

    // Per-thread set-up of the temporary allocator; nothing elsewhere.
    virtual void ThreadInitialize(BaseAllocator* /*stackAllocator*/) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*isShutdown*/) {}

    // Frees the pointer when this allocator owns it and answers whether it did;
    // allocators override it to do both in one step.
    virtual bool TryDeallocate(void* ptr);

    virtual uint32_t GetLiveAllocationCount() const { return m_LiveAllocationCount; }

protected:
    // Reallocation by moving: a new block from Allocate, min(oldSize, size)
    // bytes copied, the old block given to Deallocate. Null when no new block can
    // be had; the old block then stays valid.
    void* MoveToNewBlock(void* ptr, size_t oldSize, size_t size, size_t align);

    // Bookkeeping shared by the implementations (callers hold their own lock).
    void RegisterAllocation(size_t size, size_t overhead)
    {
        m_UsedBytes += size;
        m_OverheadBytes += overhead;
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
        ++m_LiveAllocationCount;
    }
    void RegisterDeallocation(size_t size, size_t overhead)
    {
        m_UsedBytes -= size;
        m_OverheadBytes -= overhead;
        --m_LiveAllocationCount;
    }

    const char* m_Name;
    uint32_t m_AllocatorNumber;
    size_t m_UsedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_OverheadBytes = 0;
    size_t m_PeakUsedBytes = 0;
    uint32_t m_LiveAllocationCount = 0;
};
