/*
 * Writes and reads a body in memory by position, splitting each request at block borders. Store
 * creates a block when the first byte reaches it and enters its address in both members; Read
 * walks positions the same way and allocates nothing.
 */
#include "Runtime/bundles/WebFileBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/core/logging/LogAssert.h"

// Rounding down and adding one leaves room for a partial last block: 250000 bytes give 3 entries,
// 102400 give 2.
WebFileBlocks::WebFileBlocks(uint64_t expectedSize)
    : m_Blocks(static_cast<size_t>(expectedSize / kBlockSize + 1)), m_Table(m_Blocks.size(), nullptr)
{
}

bool WebFileBlocks::Store(uint64_t position, const uint8_t* bytes, size_t length)
{
    while (length > 0) {
        const uint64_t index = position / kBlockSize;
        if (index >= m_Blocks.size())
            return false;
        std::unique_ptr<uint8_t[]>& block = m_Blocks[static_cast<size_t>(index)];
        if (block == nullptr) {
            block.reset(new (std::nothrow) uint8_t[kBlockSize]);
            if (block == nullptr) {
                ConsolePrint("Could not allocate small decompress buffer block (size %d)\n", int(kBlockSize));
                return false;
            }
            m_Table[static_cast<size_t>(index)] = block.get();
        }
        const size_t offset = static_cast<size_t>(position % kBlockSize);
        // Twenty bytes at position 102390 become ten at the end of block 0 and ten at the start of
        // block 1.
        const size_t count = std::min(length, kBlockSize - offset);
        std::memcpy(block.get() + offset, bytes, count);
        position += count;
        bytes += count;
        length -= count;
    }
    return true;
}

void WebFileBlocks::Read(uint64_t position, uint8_t* out, size_t length) const
{
    while (length > 0) {
        const uint8_t* block = Block(static_cast<size_t>(position / kBlockSize));
        const size_t offset = static_cast<size_t>(position % kBlockSize);
        const size_t count = std::min(length, kBlockSize - offset);
        // A block that no byte reached reads as zeros.
        if (block != nullptr)
            std::memcpy(out, block + offset, count);
        else
            std::memset(out, 0, count);
        position += count;
        out += count;
        length -= count;
    }
}
