/*
 * Appends runs of values by filling the last chunk and opening a larger one when it is full, then
 * joins the used parts in order on Collapse.
 */
#include "Runtime/geometry/mesh/ChunkedIntArray.h"

#include <algorithm>

namespace {
constexpr size_t kFirstChunkValues = 4096 / sizeof(uint32_t);
}

void ChunkedIntArray::AddChunk()
{
    const size_t capacity = m_Chunks.empty() ? kFirstChunkValues : m_Chunks.back().capacity * 2;
    // The new values stay uninitialised; only those below used may be read.
    m_Chunks.push_back(Chunk{std::make_unique_for_overwrite<uint32_t[]>(capacity), capacity, 0});
}

void ChunkedIntArray::Add(const uint32_t* values, size_t count)
{
    // A run may span chunks: 1500 values added to an empty array put 1024 in the first and 476 in
    // the second.
    while (count > 0) {
        if (m_Chunks.empty() || m_Chunks.back().used == m_Chunks.back().capacity)
            AddChunk();
        Chunk& chunk = m_Chunks.back();
        const size_t taken = std::min(count, chunk.capacity - chunk.used);
        std::copy(values, values + taken, chunk.values.get() + chunk.used);
        chunk.used += taken;
        m_Size += taken;
        values += taken;
        count -= taken;
    }
}

const uint32_t* ChunkedIntArray::Collapse()
{
    m_Collapsed.resize(m_Size);
    uint32_t* out = m_Collapsed.data();
    for (const Chunk& chunk : m_Chunks)
        out = std::copy(chunk.values.get(), chunk.values.get() + chunk.used, out);
    return m_Collapsed.empty() ? nullptr : m_Collapsed.data();
}
