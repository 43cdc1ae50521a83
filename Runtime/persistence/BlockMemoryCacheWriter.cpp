/*
 * Stores written data in fixed-size blocks allocated on demand. ResizeBlocks does all allocating
 * and freeing: LockBlock grows the chain through it, FinishWriting fits the chain to the final
 * size, and the destructor empties it.
 */
#include "Runtime/persistence/BlockMemoryCacheWriter.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"

namespace {
constexpr size_t kReservedBlocks = 256;
constexpr size_t kBlockAlignment = 16;
}  // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Label(label), m_Blocks(LabelAllocator<uint8_t*>(MemoryLabel::File))
{
    m_Blocks.reserve(kReservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::FinishWriting(size_t size)
{
    m_Size = size;
    // A size of 600 keeps 600 / 256 + 1 = 3 blocks; blocks left over from a longer earlier write
    // are freed here.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    if (index >= m_Blocks.size())
        ResizeBlocks(index + 1);
    begin = m_Blocks[index];
    end = begin + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockBlock(size_t)
{
    --m_LockCount;
}

const uint8_t* BlockMemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count) {
        ORVANE_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    // Doubles the pointer list: with room for 256, asking for block 257 makes room for 512. Only
    // the list moves, so block addresses already handed out stay valid.
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(m_Blocks.capacity() * 2);
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(ORVANE_MALLOC_ALIGNED(m_Label, kBlockSize, kBlockAlignment)));
}
