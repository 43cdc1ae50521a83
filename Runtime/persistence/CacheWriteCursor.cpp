#include "Runtime/persistence/CacheWriteCursor.h"

#include <algorithm>

void CacheWriteCursor::LockBlockFor(size_t position)
{
    const auto index = static_cast<int32_t>(position / m_BlockSize);
    if (index != m_BlockIndex) {
        m_Writer->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        m_BlockIndex = index;
        m_Writer->LockBlock(static_cast<size_t>(index), m_BlockStart, m_End);
    }
    m_Current = m_BlockStart + (position - static_cast<size_t>(index) * m_BlockSize);
}

void CacheWriteCursor::WriteAcrossBlocks(const void* source, size_t n)
{
    const auto* in = static_cast<const uint8_t*>(source);
    while (n > 0) {
        const size_t available = static_cast<size_t>(m_End - m_Current);
        const size_t count = std::min(n, available);
        if (count > 0)
            std::memcpy(m_Current, in, count);
        m_Current += count;
        in += count;
        n -= count;
        if (m_Current == m_End)
            LockBlockFor(Position());
    }
}

void CacheWriteCursor::WriteLarge(const void* source, size_t n)
{
    if (m_End - m_Current > static_cast<ptrdiff_t>(n)) {
        if (n > 0)
            std::memcpy(m_Current, source, n);
        m_Current += n;
        return;
    }
    const auto* in = static_cast<const uint8_t*>(source);
    while (n > 0) {
        const size_t piece = std::min(n, m_BlockSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        n -= piece;
    }
}

void CacheWriteCursor::AlignTo4()
{
    while (static_cast<size_t>(m_Current - m_BlockStart) % 4 != 0)
        WriteByte(0);
}
