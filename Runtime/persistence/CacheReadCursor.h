#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/persistence/CacheReaderBase.h"

class ResourceImage;
struct StreamedDataRef;

// Walks the byte range [start, start + size) of a CacheReaderBase, holding one
// block locked. What the cursor reads of the locked block ends at the range's
// end: reads that stay inside it are an inline compare and copy, everything
// else goes out of line and is checked. A read outside the range logs
// the corruption message once, sets the out-of-bounds flag and yields zeros;
// from then on seeks are ignored. The source's length is taken once, at Begin:
// it must not change while the cursor walks it.
class CacheReadCursor {
public:
    CacheReadCursor() = default;
    CacheReadCursor(const CacheReadCursor&) = delete;
    CacheReadCursor& operator=(const CacheReadCursor&) = delete;
    ~CacheReadCursor()
    {
        if (m_BlockIndex != kNoBlock)
            UnlockCurrentBlock();
    }

    void Begin(CacheReaderBase& source, size_t position, size_t size);
    // Unlocks the block; returns the absolute position reached.
    size_t End()
    {
        const size_t position = Position();
        if (position < m_RangeStart || position > m_ReadableEnd)
            CheckBounds(position, 0);
        UnlockCurrentBlock();
        return position;
    }
    void Seek(size_t position);
    size_t Position() const { return static_cast<size_t>(m_Current - m_BlockStart) + m_BlockBase; }

    // Inline read of n bytes (n at most the block size).
    void Read(void* destination, size_t n)
    {
        if (m_End - m_Current >= static_cast<ptrdiff_t>(n)) {
            std::memcpy(destination, m_Current, n);
            m_Current += n;
        } else {
            ReadAcrossBlocks(destination, n);
        }
    }
    template <class T>
    void ReadValue(T& value) { Read(&value, sizeof(T)); }
    void ReadByte(uint8_t& value) { Read(&value, 1); }

    void ReadAcrossBlocks(void* destination, size_t n);
    // The next n bytes in place when they lie in the locked block and the
    // range (the position moves past them); otherwise null and the position
    // stays. The bytes have no particular alignment.
    const uint8_t* TakeFromBlock(size_t n)
    {
        if (m_End - m_Current < static_cast<ptrdiff_t>(n))
            return nullptr;
        const uint8_t* bytes = m_Current;
        m_Current += n;
        return bytes;
    }
    // Bulk read of any length; whole blocks go straight from the source.
    void ReadLarge(void* destination, size_t n)
    {
        if (m_End - m_Current >= static_cast<ptrdiff_t>(n)) {
            if (n > 0)
                std::memcpy(destination, m_Current, n);
            m_Current += n;
        } else {
            ReadLargeAcrossBlocks(destination, n);
        }
    }
    void Skip(size_t n);
    // Aligns as the data was written: from the start of the range, which need
    // not lie at a multiple of 4 in the source (a serialized file inside a web
    // file's body starts where the file before it ended).
    void AlignTo4()
    {
        const size_t offset = static_cast<size_t>(m_Current - m_BlockStart) + m_BlockBase - m_RangeStart;
        m_Current += ((offset + 3) & ~static_cast<size_t>(3)) - offset;
    }

    // Checks [position, position + length) against the source and the range;
    // the first failure logs and sets the flag. Returns whether the flag is clear.
    bool CheckBounds(size_t position, size_t length);
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // Bytes between the position and the end of the range (0 when past it).
    size_t RemainingInRange() const
    {
        if (m_Source == nullptr || m_OutOfBounds)
            return 0;
        const size_t position = Position();
        return position < m_ReadableEnd ? m_ReadableEnd - position : 0;
    }

    // Resource images of the file being read (any may be null).
    void SetResourceImages(ResourceImage* const images[3])
    {
        for (int i = 0; i < 3; ++i)
            m_Images[i] = images[i];
    }
    // Selects image 0..2 for the next array; -1 clears the selection.
    void SelectResourceImage(int index) { m_ActiveImage = index >= 0 && index < 3 ? m_Images[index] : nullptr; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveImage; }
    // The active image's data + offset; without one logs and returns null.
    const uint8_t* ResourceImageData(uint32_t offset, uint32_t size);
    void StreamedDataReference(uint32_t offset, uint32_t size, StreamedDataRef& out) const;

    CacheReaderBase* GetSource() const { return m_Source; }

private:
    static constexpr size_t kNoBlock = static_cast<size_t>(-1);

    void ReadLargeAcrossBlocks(void* destination, size_t n);
    size_t BlockOf(size_t position) const;
    // Locks block index; m_End is the end of its bytes or of the range,
    // whichever comes first.
    void LockBlockAt(size_t index);
    void UnlockCurrentBlock();

    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_End = nullptr;
    CacheReaderBase* m_Source = nullptr;
    size_t m_BlockIndex = kNoBlock;
    // The position of m_BlockStart.
    size_t m_BlockBase = 0;
    size_t m_BlockSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    // The source's length, and the end of what can be read: the smaller of it
    // and the range's end.
    size_t m_SourceLength = 0;
    size_t m_ReadableEnd = 0;
    bool m_OutOfBounds = false;
    ResourceImage* m_ActiveImage = nullptr;
    ResourceImage* m_Images[3] = {nullptr, nullptr, nullptr};
};
