#pragma once

#include <cstddef>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace gaitwork::memory {

// Every request goes to the engine's labelled allocation functions with the
// label given at construction; a failed request answers null.
class GaitworkAllocator final : public Allocator {
public:
    explicit GaitworkAllocator(MemoryLabel label) : m_Label(label) {}

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;

private:
    MemoryLabel m_Label;
};

} // namespace gaitwork::memory
