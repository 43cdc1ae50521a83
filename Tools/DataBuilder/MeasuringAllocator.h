#pragma once

#include <algorithm>
#include <cstddef>

#include "Runtime/animation/evaluation/Allocator.h"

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
