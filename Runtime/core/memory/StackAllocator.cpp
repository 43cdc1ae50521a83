/*
 * Serves memory by moving a top pointer up through one fixed block, and sends requests that do not
 * fit to the TempOverflow allocator. In-block allocations form a linked list through their
 * headers, from m_Top down to the first one, and that list is the only record of them. Overflow
 * blocks are known by their addresses in m_Overflow, so releasing, sizing and resizing first
 * decide which of the two kinds a pointer is. The overflow allocator is looked up on each use
 * rather than stored, because the label may be routed elsewhere between two calls.
 */
#include "Runtime/core/memory/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/AllocationHeader.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/LowLevelAllocator.h"

namespace {
constexpr size_t kHeaderSize = 16;

BaseAllocator* OverflowAllocator() { return GetAllocationManager().GetAllocator(MemoryLabel::TempOverflow); }

// At least 16 and a multiple of 16; 0 when no such alignment exists.
size_t OverflowAlign(size_t align)
{
    if (align <= 16)
        return 16;
    // The test keeps align + 15 from wrapping past SIZE_MAX. An align of 24 gives (24 + 15) & ~15
    // = 32, while 48 stays 48.
    return align > SIZE_MAX - 15 ? 0 : (align + 15) & ~size_t(15);
}
}  // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name) : BaseAllocator(name)
{
    SetBlockSize(blockSize);
}

StackAllocator::~StackAllocator() { LowLevelAllocator::Free(m_Block); }

bool StackAllocator::SetBlockSize(size_t blockSize)
{
    if (!IsEmpty())
        return false;
    LowLevelAllocator::Free(m_Block);
    // The old block is already gone here, so a failed Malloc leaves a stack of size 0 whose
    // requests all go to the overflow allocator.
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    m_BlockSize = m_Block != nullptr ? blockSize : 0;
    m_ReservedBytes = m_BlockSize;
    return true;
}

StackAllocator::Header& StackAllocator::HeaderOf(const void* ptr)
{
    return *reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(ptr)) - kHeaderSize);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

// Where the next allocation may start, before alignment: the end of the top's bytes, or the start
// of the block when the stack is empty.
char* StackAllocator::TopEnd() const { return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block; }

void* StackAllocator::Allocate(size_t size, size_t align)
{
    // The header sits right below the block: a block aligned more loosely
    // than the header would leave the header misaligned.
    align = std::max(align, alignof(Header));
    // The size is stored shifted left by one in 32 bits, hence the upper limit. An alignment
    // larger than the whole block goes straight to the overflow.
    if (m_Block != nullptr && size <= AllocationHeader::kMaxSize && align <= m_BlockSize) {
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const uintptr_t candidate = AllocationHeader::AlignUp(reinterpret_cast<uintptr_t>(TopEnd()), align);
        // Padding the header to the alignment keeps the user pointer aligned as well. With the
        // block at a multiple of 64, TopEnd 100 bytes in, size 10 and align 64, the candidate is
        // offset 128, header is 64 and AlignUp(74, 64) = 128 bytes must be free; the user pointer
        // lands at 192 and its Header at 176.
        const size_t header = AllocationHeader::AlignUp(kHeaderSize, align);
        if (candidate < end && end - candidate >= AllocationHeader::AlignUp(size + header, align)) {
            char* user = reinterpret_cast<char*>(candidate + header);
            HeaderOf(user) = Header{m_Top, static_cast<uint32_t>(size << 1), 0};
            m_Top = user;
            RegisterAllocation(size, kHeaderSize);
            return user;
        }
    }
    return AllocateOverflow(size, align);
}

void* StackAllocator::AllocateOverflow(size_t size, size_t align)
{
    const size_t overflowAlign = OverflowAlign(align);
    if (overflowAlign == 0)
        return nullptr;
    BaseAllocator* overflow = OverflowAllocator();
    void* ptr = overflow->Allocate(size, overflowAlign);
    if (ptr == nullptr)
        return nullptr;
    // A block that cannot be recorded would not be recognized when it is freed, so it is given
    // back and the request fails.
    if (!m_Overflow.Insert(ptr)) {
        overflow->Deallocate(ptr);
        return nullptr;
    }
    // Counts the size the owner reports, not the one requested, so that ReleaseOverflow subtracts
    // by the same measure.
    AddOverflow(overflow->GetPtrSize(ptr));
    return ptr;
}

void StackAllocator::AddOverflow(size_t bytes)
{
    m_OverflowBytes += bytes;
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
}

// Stops at 0 instead of letting the unsigned total wrap.
void StackAllocator::SubtractOverflow(size_t bytes) { m_OverflowBytes -= bytes < m_OverflowBytes ? bytes : m_OverflowBytes; }

void StackAllocator::ReleaseInBlock(char* ptr)
{
    // Memory below the top cannot be reused yet, so the block is only marked. Its statistics are
    // settled now, and the flag keeps a second free of a marked block from counting again.
    if (ptr != m_Top) {
        Header& header = HeaderOf(ptr);
        if ((header.sizeFreed & 1u) == 0) {
            header.sizeFreed |= 1u;
            RegisterDeallocation(header.sizeFreed >> 1, kHeaderSize);
        }
        return;
    }
    RegisterDeallocation(SizeOf(ptr), kHeaderSize);
    m_Top = HeaderOf(ptr).previous;
    // These were deregistered when they were marked, so they are only unlinked. With A, B and C
    // stacked, freeing B marks it; freeing C then pops both C and B and leaves A on top.
    while (m_Top != nullptr && IsFreed(m_Top))
        m_Top = HeaderOf(m_Top).previous;
}

void StackAllocator::ReleaseOverflow(void* ptr)
{
    // Erased before the search below, so that this stack no longer claims the pointer and cannot
    // be found as its owner.
    m_Overflow.Erase(ptr);
    BaseAllocator* owner = OverflowAllocator();
    if (!owner->Contains(ptr))
        owner = GetAllocationManager().GetAllocatorContaining(ptr);  // the label was re-routed since
    if (owner == nullptr)
        return;
    SubtractOverflow(owner->GetPtrSize(ptr));
    owner->Deallocate(ptr);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    // In an empty stack no header is live, so even an address inside the block is refused.
    if (m_Top != nullptr && InBlock(ptr)) {
        ReleaseInBlock(static_cast<char*>(ptr));
        return true;
    }
    if (m_Overflow.Contains(ptr)) {
        ReleaseOverflow(ptr);
        return true;
    }
    return false;
}

void StackAllocator::Deallocate(void* ptr) { TryDeallocate(ptr); }

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    return ptr == m_Top || (m_Top != nullptr && InBlock(ptr)) || m_Overflow.Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (m_Top != nullptr && InBlock(ptr))
        return SizeOf(ptr);
    if (m_Overflow.Contains(ptr)) {
        BaseAllocator* owner = OverflowAllocator();
        if (!owner->Contains(ptr))
            owner = GetAllocationManager().GetAllocatorContaining(ptr);
        // The pointer is still in m_Overflow, so the search may answer this very stack; asking it
        // again would recurse without end.
        return owner != nullptr && owner != this ? owner->GetPtrSize(ptr) : 0;
    }
    return 0;
}

void* StackAllocator::ReallocateOverflow(void* ptr, size_t size, size_t align)
{
    BaseAllocator* overflow = OverflowAllocator();
    if (!overflow->Contains(ptr)) {
        // The overflow label was re-routed since: move the data into this stack's care.
        void* fresh = Allocate(size, align);
        if (fresh == nullptr)
            return nullptr;
        // The old size must be read while ptr is still recorded and allocated, that is before
        // ReleaseOverflow.
        const size_t old = GetPtrSize(ptr);
        std::memcpy(fresh, ptr, old < size ? old : size);
        ReleaseOverflow(ptr);
        return fresh;
    }
    // Read up front, because ptr may no longer be valid after Reallocate. The totals change only
    // once that call has succeeded.
    const size_t oldBytes = overflow->GetPtrSize(ptr);
    if (OverflowAlign(align) == 0)
        return nullptr;
    void* fresh = overflow->Reallocate(ptr, size, OverflowAlign(align));
    if (fresh == nullptr)
        return nullptr;
    if (fresh != ptr) {
        m_Overflow.Erase(ptr);
        m_Overflow.Insert(fresh);
    }
    SubtractOverflow(oldBytes);
    AddOverflow(overflow->GetPtrSize(fresh));
    return fresh;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (m_Overflow.Contains(ptr))
        return ReallocateOverflow(ptr, size, align);
    if (m_Top == nullptr || !InBlock(ptr))
        return nullptr;

    char* p = static_cast<char*>(ptr);
    const size_t oldSize = SizeOf(p);
    const size_t roomAfterTop = static_cast<size_t>(m_Block + m_BlockSize - TopEnd());
    const bool aligned = AllocationHeader::AlignUp(reinterpret_cast<uintptr_t>(p), align == 0 ? 1 : align) ==
                         reinterpret_cast<uintptr_t>(p);
    // The top can grow because nothing lies above it. Any other block may only keep its size or
    // shrink, since the header of the next allocation follows it.
    if (aligned && (p == m_Top || size <= oldSize) && size < oldSize + roomAfterTop) {
        Header& header = HeaderOf(p);
        header.sizeFreed = static_cast<uint32_t>(size << 1) | (header.sizeFreed & 1u);
        // A block marked freed has already left the statistics in ReleaseInBlock, so only a live
        // one changes the used bytes.
        if ((header.sizeFreed & 1u) == 0) {
            m_UsedBytes = m_UsedBytes - oldSize + size;
            if (m_UsedBytes > m_PeakUsedBytes)
                m_PeakUsedBytes = m_UsedBytes;
        }
        return p;
    }
    return MoveToNewBlock(p, oldSize, size, align);
}
