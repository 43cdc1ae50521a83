#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Hands out many small short-lived pieces from a list of chunks and frees
// them all at once; a single piece is never freed.
class ChunkedScratchAllocator {
public:
    ChunkedScratchAllocator(size_t chunkSize, MemoryLabel label);
    ~ChunkedScratchAllocator() { Reset(true); }
    ChunkedScratchAllocator(const ChunkedScratchAllocator&) = delete;
    ChunkedScratchAllocator& operator=(const ChunkedScratchAllocator&) = delete;

    // A piece of size bytes at the alignment (a power of two, at most 16 for
    // a piece that starts a chunk); null when memory is exhausted. Most
    // pieces fit the newest chunk: that case is inline.
    void* Allocate(size_t size, size_t alignment)
    {
        if (!m_Chunks.empty()) {
            Chunk& chunk = m_Chunks.back();
            const size_t mask = alignment > 1 ? alignment - 1 : 0;
            const size_t position = (chunk.position + mask) & ~mask;
            if (position <= chunk.size && size <= chunk.size - position) {
                chunk.position = position + size;
                return chunk.start + position;
            }
        }
        return AllocateInNewChunk(size);
    }
    // Frees every chunk; without freeAll, keeps the first chunk and rewinds
    // it (inline when it is the only one).
    void Reset(bool freeAll)
    {
        if (!freeAll && m_Chunks.size() == 1)
            m_Chunks[0].position = 0;
        else
            FreeChunks(freeAll);
    }

    size_t GetChunkCount() const { return m_Chunks.size(); }
    // The size of the chunk at the index (newest last).
    size_t GetChunkSize(size_t index) const { return m_Chunks[index].size; }

private:
    struct Chunk {
        uint8_t* start;
        size_t position;
        size_t size;
        MemoryLabel label;
    };
    // Null when the memory is exhausted (reported by the allocation).
    Chunk* AddChunk(size_t requestedSize);
    // The piece at the start of a new chunk.
    void* AllocateInNewChunk(size_t size);
    void FreeChunks(bool freeAll);

    LabeledArray<Chunk> m_Chunks{LabelAllocator<Chunk>(MemoryLabel::PoolAlloc)};
    size_t m_ChunkSize;
    MemoryLabel m_Label;
};
