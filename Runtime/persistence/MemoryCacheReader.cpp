/*
 * Serves reads and block locks from a byte vector; direct reads past its end are filled with
 * zeros.
 */
#include "Runtime/persistence/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::ReadDirect(void* buffer, size_t position, size_t length)
{
    const size_t available = position < m_Data.size() ? std::min(length, m_Data.size() - position) : 0;
    if (available > 0)
        std::memcpy(buffer, m_Data.data() + position, available);
    if (available < length)
        std::memset(static_cast<uint8_t*>(buffer) + available, 0, length - available);
}

void MemoryCacheReader::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    const size_t start = index * kBlockSize;
    if (start < m_Data.size()) {
        // Points into the vector itself, without a copy. For 600 bytes, block 2 spans bytes 512 to
        // 599.
        begin = const_cast<uint8_t*>(m_Data.data()) + start;
        end = begin + std::min(kBlockSize, m_Data.size() - start);
    } else {
        begin = nullptr;
        end = nullptr;
    }
    // Counted even when the block is past the end and null was returned, so such a lock needs its
    // unlock too.
    ++m_LockCount;
}

void MemoryCacheReader::UnlockBlock(size_t)
{
    --m_LockCount;
}
