/*
 * Hands out memory by moving a cursor through the last block of a linked chain. Allocate and
 * Reserve both get blocks from NewBlock, which appends at the tail and points the cursor at the
 * new data, so earlier blocks are never filled further. Reset walks the chain from the head and
 * puts the allocator back in its empty state, ready for use again.
 */
#include "Runtime/animation/evaluation/ChainedAllocator.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace gaitwork::memory {

namespace {
// The data area starts at the first 16-byte boundary after the header.
constexpr std::size_t kBlockHeaderSize = (3 * sizeof(void*) + 15) & ~std::size_t(15);
}

ChainedAllocator::ChainedAllocator(std::size_t blockSize) : m_BlockSize(blockSize) {}

ChainedAllocator::~ChainedAllocator() { Reset(); }

void ChainedAllocator::Reset()
{
    for (Block* block = m_Head; block != nullptr;) {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        FreeWithLabel(block, MemoryLabel::Animation);
        block = next;
    }
    m_Head = nullptr;
    m_Tail = nullptr;
    m_Cursor = 0;
}

bool ChainedAllocator::Reserve(std::size_t length)
{
    if (length == 0)
        return true;
    return NewBlock(m_Head == nullptr ? length : std::max(m_BlockSize, length)) != nullptr;
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(std::size_t capacity)
{
    // Keeps the sum with the header from wrapping round to a small size.
    if (capacity > SIZE_MAX / 2)
        return nullptr;
    void* memory = AllocateWithLabel(kBlockHeaderSize + capacity, 16, MemoryLabel::Animation,
                                     kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->data = static_cast<uint8_t*>(memory) + kBlockHeaderSize;
    block->capacity = capacity;
    if (m_Tail != nullptr)
        m_Tail->next = block;
    else
        m_Head = block;
    m_Tail = block;
    m_Cursor = reinterpret_cast<uintptr_t>(block->data);
    return block;
}

void* ChainedAllocator::Allocate(std::size_t size, std::size_t align)
{
    if (size > SIZE_MAX / 4 || align > SIZE_MAX / 4)
        return nullptr;
    if (m_Tail == nullptr && NewBlock(m_BlockSize) == nullptr)
        return nullptr;
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Tail->data) + m_Tail->capacity;
    if (m_Cursor + size + align - 1 > end) {
        // A fresh block's data is 16-byte aligned: larger alignments need room to round up.
        const std::size_t slack = align > 16 ? align - 1 : 0;
        // For 100 bytes aligned to 64, slack is 63: a block of at least 163 bytes holds the
        // request wherever its data starts.
        if (NewBlock(std::max(m_BlockSize, size + slack)) == nullptr)
            return nullptr;
    }
    // The mask needs align to be a power of two: a cursor at 0x1005 with align 16 gives 0x1010.
    const uintptr_t start = (m_Cursor + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
    m_Cursor = start + size;
    return reinterpret_cast<void*>(start);
}

} // namespace gaitwork::memory
