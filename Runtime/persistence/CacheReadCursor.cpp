#include "Runtime/persistence/CacheReadCursor.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/StreamedDataRef.h"

size_t CacheReadCursor::BlockOf(size_t position) const
{
    // Below 4 GB a 32-bit division gives the same quotient several times faster.
    if (((position | m_BlockSize) >> 32) == 0)
        return static_cast<uint32_t>(position) / static_cast<uint32_t>(m_BlockSize);
    return position / m_BlockSize;
}

inline void CacheReadCursor::LockBlockAt(size_t index)
{
    m_BlockIndex = index;
    m_BlockBase = index * m_BlockSize;
    m_Source->LockBlock(index, m_BlockStart, m_End);
    m_Current = m_BlockStart;
    if (m_RangeEnd - m_BlockBase < static_cast<size_t>(m_End - m_BlockStart))
        m_End = m_BlockStart + (m_RangeEnd - m_BlockBase);
}

void CacheReadCursor::UnlockCurrentBlock()
{
    if (m_Source != nullptr && m_BlockIndex != kNoBlock)
        m_Source->UnlockBlock(m_BlockIndex);
    m_BlockIndex = kNoBlock;
    m_Current = m_BlockStart = m_End = nullptr;
}

void CacheReadCursor::Begin(CacheReaderBase& source, size_t position, size_t size)
{
    if (m_BlockIndex != kNoBlock)
        UnlockCurrentBlock();
    m_Source = &source;
    m_BlockSize = source.GetBlockSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_SourceLength = source.GetFileLength();
    m_ReadableEnd = std::min(m_RangeEnd, m_SourceLength);
    m_OutOfBounds = false;
    LockBlockAt(BlockOf(position));
    // The block of position is the one just locked: only a start past the
    // source or a range that wraps around needs the full check (which logs).
    if ((position > m_SourceLength || m_RangeEnd < position) && !CheckBounds(position, 0))
        return;
    m_Current = m_BlockStart + (position - m_BlockBase);
}

void CacheReadCursor::Seek(size_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
        return;
    const size_t index = BlockOf(position);
    if (index != m_BlockIndex) {
        UnlockCurrentBlock();
        LockBlockAt(index);
    }
    m_Current = m_BlockStart + (position - m_BlockBase);
}

bool CacheReadCursor::CheckBounds(size_t position, size_t length)
{
    if (m_OutOfBounds)
        return false;
    const size_t fileLength = m_SourceLength;
    const size_t end = position + length;
    size_t limit = 0;
    const char* relation = ">";
    if (end > fileLength || end < position) {
        limit = fileLength;
    } else if (end > m_RangeEnd) {
        limit = m_RangeEnd;
    } else if (position < m_RangeStart) {
        limit = m_RangeStart;
        relation = "<";
    } else {
        return true;
    }
    const char* path = m_Source == nullptr ? "" : m_Source->GetPathName();
    ErrorString(PrintfToString("The file '%s' is corrupted! Remove it and launch orvane again!\n"
                               "[Position out of bounds! %zu %s %zu]",
                               path, end, relation, limit)
                    .c_str());
    m_OutOfBounds = true;
    return false;
}

void CacheReadCursor::ReadAcrossBlocks(void* destination, size_t n)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (!CheckBounds(Position(), n)) {
        std::memset(out, 0, n);
        return;
    }
    while (n > 0) {
        const ptrdiff_t available = m_End - m_Current;
        if (available <= 0) {
            const size_t position = Position();
            Seek(position);
            if (m_End - m_Current <= 0) {
                // The source holds less than it claims: nothing more to read here.
                std::memset(out, 0, n);
                return;
            }
            continue;
        }
        const size_t count = std::min(n, static_cast<size_t>(available));
        std::memcpy(out, m_Current, count);
        m_Current += count;
        out += count;
        n -= count;
    }
}

void CacheReadCursor::ReadLargeAcrossBlocks(void* destination, size_t n)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (!CheckBounds(Position(), n)) {
        std::memset(out, 0, n);
        return;
    }
    size_t position = Position();
    if (position % m_BlockSize != 0) {
        const size_t head = std::min(n, m_BlockSize - position % m_BlockSize);
        ReadAcrossBlocks(out, head);
        out += head;
        n -= head;
        position += head;
    }
    const size_t wholeBlocks = (std::min(m_SourceLength, position + n) - position) / m_BlockSize;
    if (wholeBlocks > 0) {
        const size_t bytes = wholeBlocks * m_BlockSize;
        m_Source->ReadDirect(out, position, bytes);
        out += bytes;
        n -= bytes;
        position += bytes;
        Seek(position);
    }
    while (n > 0) {
        const size_t piece = std::min(n, m_BlockSize);
        ReadAcrossBlocks(out, piece);
        out += piece;
        n -= piece;
    }
}

void CacheReadCursor::Skip(size_t n)
{
    if (m_End - m_Current >= static_cast<ptrdiff_t>(n))
        m_Current += n;
    else
        Seek(Position() + n);
}

const uint8_t* CacheReadCursor::ResourceImageData(uint32_t offset, uint32_t)
{
    if (m_ActiveImage == nullptr || m_ActiveImage->GetData() == nullptr) {
        const char* path = m_Source == nullptr ? "" : m_Source->GetPathName();
        ErrorString((CoreString("Resource image for '") + path + "' couldn't be loaded!").c_str());
        return nullptr;
    }
    return m_ActiveImage->GetData() + offset;
}

void CacheReadCursor::StreamedDataReference(uint32_t offset, uint32_t size, StreamedDataRef& out) const
{
    out.offset = offset;
    out.size = size;
    out.path = m_ActiveImage == nullptr ? CoreString() : m_ActiveImage->GetPath();
}
