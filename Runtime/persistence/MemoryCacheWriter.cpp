/*
 * Grows a byte vector block by block as blocks are locked, then trims it to the final size.
 */
#include "Runtime/persistence/MemoryCacheWriter.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"

bool MemoryCacheWriter::FinishWriting(size_t size)
{
    m_Data.resize(size);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    const size_t need = index * kBlockSize + kBlockSize;
    // Locking block 2 at capacity 512 needs 768 bytes and reserves 1024. Growth can move the
    // storage, which ends the validity of pointers from earlier locks.
    if (need > m_Data.capacity())
        m_Data.reserve(std::max(need, m_Data.capacity() * 2));
    if (need > m_Data.size())
        m_Data.resize(need);
    begin = m_Data.data() + index * kBlockSize;
    end = begin + kBlockSize;
    ++m_LockCount;
}

void MemoryCacheWriter::UnlockBlock(size_t)
{
    --m_LockCount;
}

const uint8_t* MemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
