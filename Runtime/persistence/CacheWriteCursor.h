#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/persistence/CacheWriterBase.h"

// Writes a stream into a CacheWriterBase, holding one block locked. A write
// that ends strictly inside the locked block is an inline compare and copy;
// everything else goes out of line.
class CacheWriteCursor {
public:
    CacheWriteCursor() = default;
    CacheWriteCursor(const CacheWriteCursor&) = delete;
    CacheWriteCursor& operator=(const CacheWriteCursor&) = delete;

    void Begin(CacheWriterBase& writer)
    {
        m_Writer = &writer;
        m_BlockSize = writer.GetBlockSize();
        m_BlockIndex = 0;
        writer.LockBlock(0, m_BlockStart, m_End);
        m_Current = m_BlockStart;
    }
    // Unlocks the block and finishes the writer with Position(); returns its answer.
    bool Complete()
    {
        const size_t size = Position();
        m_Writer->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        m_BlockIndex = -1;
        m_Current = m_BlockStart = m_End = nullptr;
        return m_Writer->FinishWriting(size);
    }
    size_t Position() const { return static_cast<size_t>(m_Current - m_BlockStart) + static_cast<size_t>(m_BlockIndex) * m_BlockSize; }

    void Write(const void* source, size_t n)
    {
        if (m_End - m_Current > static_cast<ptrdiff_t>(n)) {
            if (n != 0)  // an empty write may come with a null source
                std::memcpy(m_Current, source, n);
            m_Current += n;
        } else {
            WriteAcrossBlocks(source, n);
        }
    }
    template <class T>
    void WriteValue(const T& value) { Write(&value, sizeof(T)); }
    void WriteByte(uint8_t value) { Write(&value, 1); }

    void WriteAcrossBlocks(const void* source, size_t n);
    void WriteLarge(const void* source, size_t n);
    void AlignTo4();
    // Where n bytes written now would go when they end strictly inside the
    // locked block (AlignedRoomFor: and start 4-aligned); null otherwise.
    // Nothing moves: the caller writes there and then Skips the bytes it
    // wrote (at most n).
    uint8_t* RoomFor(size_t n) const { return m_End - m_Current > static_cast<ptrdiff_t>(n) ? m_Current : nullptr; }
    uint8_t* AlignedRoomFor(size_t n) const
    {
        return (m_Current - m_BlockStart) % 4 == 0 ? RoomFor(n) : nullptr;
    }
    void Skip(size_t n) { m_Current += n; }
    // For a writer that keeps the position in a register over many short
    // writes: it writes from Current() on, ending strictly before
    // BlockEnd(), then moves the cursor past its bytes with MoveTo. The
    // stream is 4-aligned where (place - BlockStart()) is.
    uint8_t* Current() const { return m_Current; }
    const uint8_t* BlockStart() const { return m_BlockStart; }
    const uint8_t* BlockEnd() const { return m_End; }
    void MoveTo(uint8_t* place) { m_Current = place; }
    void LockBlockFor(size_t position);

private:
    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_End = nullptr;
    int32_t m_BlockIndex = -1;
    CacheWriterBase* m_Writer = nullptr;
    size_t m_BlockSize = 0;
};
