#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"

namespace gaitwork::memory {

// Bump allocation inside one buffer the caller owns: the position is rounded
// up to each request's alignment; a request that would pass the end answers
// null and leaves the position as it was. Deallocate does nothing.
class InPlaceAllocator final : public Allocator {
public:
    InPlaceAllocator(void* buffer, std::size_t size);

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void*) override {}

    std::size_t GetUsed() const { return m_Position - m_Begin; }

private:
    uintptr_t m_Begin;
    uintptr_t m_End;
    uintptr_t m_Position;
};

} // namespace gaitwork::memory
