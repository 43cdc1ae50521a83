#pragma once

#include <algorithm>
#include <cstddef>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

// Forwards to another allocator and finds the length of one chained-arena
// block (16-byte aligned data) that serves every request: the arena takes a
// request when size + align - 1 bytes are left at its cursor.
class MeasuringAllocator final : public gaitwork::memory::Allocator {
public:
    explicit MeasuringAllocator(gaitwork::memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        m_Length = std::max(m_Length, m_Cursor + size + align - 1);
        m_Cursor = (m_Cursor + align - 1) / align * align + size;
        return m_Inner.Allocate(size, align);
    }
    void Deallocate(void* pointer) override { m_Inner.Deallocate(pointer); }
    std::size_t Length() const { return m_Length; }

private:
    gaitwork::memory::Allocator& m_Inner;
    std::size_t m_Cursor = 0;
    std::size_t m_Length = 0;
};

// The block written through view, read back by read(transfer, allocator)
// into arena; length is then the bytes reading it takes there.
template <class View, class Read>
auto ReadBackMeasured(View& view, const char* name, gaitwork::memory::Allocator& arena, std::size_t& length,
                      Read read)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write;
    write.GetCursor().Begin(writer);
    write.Transfer(view, name);
    write.GetCursor().Complete();

    MeasuringAllocator measured(arena);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, bytes.size());
    auto* block = read(transfer, measured);
    transfer.GetCursor().End();
    length = measured.Length();
    return block;
}
