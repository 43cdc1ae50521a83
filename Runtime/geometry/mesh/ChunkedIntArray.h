#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A growable array of 32-bit values held in chunks that never move: the first
// chunk holds 4096 bytes and each further chunk twice as many as the one
// before. Collapse copies everything into one block.
class ChunkedIntArray {
public:
    void Add(uint32_t value)
    {
        if (m_Chunks.empty() || m_Chunks.back().used == m_Chunks.back().capacity)
            AddChunk();
        Chunk& chunk = m_Chunks.back();
        chunk.values[chunk.used++] = value;
        ++m_Size;
    }
    // Adds count values.
    void Add(const uint32_t* values, size_t count);

    size_t Size() const { return m_Size; }
    // The value last added; the array must not be empty.
    uint32_t Back() const { return m_Chunks.back().values[m_Chunks.back().used - 1]; }

    // All values in order in one block, kept until the next Collapse or the
    // array's destruction (null when empty).
    const uint32_t* Collapse();

private:
    struct Chunk {
        std::unique_ptr<uint32_t[]> values;
        size_t capacity = 0;
        size_t used = 0;
    };
    void AddChunk();

    std::vector<Chunk> m_Chunks;
    std::vector<uint32_t> m_Collapsed;
    size_t m_Size = 0;
};
