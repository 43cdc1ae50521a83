/*
 * Reads across separate memory blocks as if they were one stream of m_Length bytes; ReadDirect
 * goes through LockBlock for each block it touches.
 */
#include "Runtime/persistence/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void MemoryCacherReadBlocks::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    const size_t start = index * GetBlockSize();
    if (m_Blocks == nullptr || start >= m_Length) {
        begin = nullptr;
        end = nullptr;
        return;
    }
    begin = m_Blocks[index];
    end = begin + std::min(GetBlockSize(), m_Length - start);
}

void MemoryCacherReadBlocks::ReadDirect(void* buffer, size_t position, size_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const size_t index = position / GetBlockSize();
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        LockBlock(index, begin, end);
        const size_t offset = position - index * GetBlockSize();
        const size_t inBlock = static_cast<size_t>(end - begin);
        // Past the end, or with no blocks, the rest is zeroed. With 100-byte blocks and length
        // 250, reading 20 bytes at 240 copies 10 from block 2, then finds offset 50 at its end and
        // clears the other 10.
        if (offset >= inBlock) {
            std::memset(out, 0, length);
            return;
        }
        const size_t count = std::min(length, inBlock - offset);
        std::memcpy(out, begin + offset, count);
        UnlockBlock(index);
        out += count;
        position += count;
        length -= count;
    }
}
