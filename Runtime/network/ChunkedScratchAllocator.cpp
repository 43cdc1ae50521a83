#include "Runtime/network/ChunkedScratchAllocator.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"

ChunkedScratchAllocator::ChunkedScratchAllocator(size_t chunkSize, MemoryLabel label)
    : m_ChunkSize(chunkSize), m_Label(label)
{
}

ChunkedScratchAllocator::Chunk* ChunkedScratchAllocator::AddChunk(size_t requestedSize)
{
    const size_t size = std::max(m_ChunkSize, requestedSize);
    auto* memory = static_cast<uint8_t*>(AllocateWithLabel(size, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (memory == nullptr)
        return nullptr;
    m_Chunks.push_back(Chunk{memory, 0, size, m_Label});
    return &m_Chunks.back();
}

void* ChunkedScratchAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Chunks.empty() && AddChunk(size) == nullptr)
        return nullptr;
    Chunk* chunk = &m_Chunks.back();
    const size_t mask = alignment > 1 ? alignment - 1 : 0;
    size_t position = (chunk->position + mask) & ~mask;
    if (position > chunk->size || size > chunk->size - position) {
        chunk = AddChunk(size);
        if (chunk == nullptr)
            return nullptr;
        position = 0;
    }
    chunk->position = position + size;
    return chunk->start + position;
}

void ChunkedScratchAllocator::Reset(bool freeAll)
{
    // Usually only the first chunk was used: it is rewound.
    if (!freeAll && m_Chunks.size() == 1) {
        m_Chunks[0].position = 0;
        return;
    }
    const size_t keep = freeAll || m_Chunks.empty() ? 0 : 1;
    for (size_t i = keep; i < m_Chunks.size(); ++i)
        FreeWithLabel(m_Chunks[i].start, m_Chunks[i].label);
    m_Chunks.resize(keep);
    if (keep == 1)
        m_Chunks[0].position = 0;
}
