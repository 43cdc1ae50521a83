/*
 * Holds the slow paths behind the inline Allocate and Reset: adding a chunk when the newest one
 * has no room, and freeing chunks.
 */
#include "Runtime/network/ChunkedScratchAllocator.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"

ChunkedScratchAllocator::ChunkedScratchAllocator(size_t chunkSize, MemoryLabel label)
    : m_ChunkSize(chunkSize), m_Label(label)
{
}

ChunkedScratchAllocator::Chunk* ChunkedScratchAllocator::AddChunk(size_t requestedSize)
{
    // A request above the chunk size gets a chunk of its own size: with 4096, a request for 10000
    // makes a 10000-byte chunk.
    const size_t size = std::max(m_ChunkSize, requestedSize);
    auto* memory = static_cast<uint8_t*>(AllocateWithLabel(size, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (memory == nullptr)
        return nullptr;
    m_Chunks.push_back(Chunk{memory, 0, size, m_Label});
    // Valid until m_Chunks next grows, which may move its elements.
    return &m_Chunks.back();
}

void* ChunkedScratchAllocator::AllocateInNewChunk(size_t size)
{
    Chunk* chunk = AddChunk(size);
    if (chunk == nullptr)
        return nullptr;
    chunk->position = size;
    return chunk->start;
}

void ChunkedScratchAllocator::FreeChunks(bool freeAll)
{
    const size_t keep = freeAll || m_Chunks.empty() ? 0 : 1;
    for (size_t i = keep; i < m_Chunks.size(); ++i)
        FreeWithLabel(m_Chunks[i].start, m_Chunks[i].label);
    m_Chunks.resize(keep);
    if (keep == 1)
        m_Chunks[0].position = 0;
}
