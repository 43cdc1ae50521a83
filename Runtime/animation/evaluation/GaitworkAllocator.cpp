/*
 * Forwards requests to the labelled memory functions, using the same m_Label for allocation and
 * release; a null pointer is never passed on for release.
 */
#include "Runtime/animation/evaluation/GaitworkAllocator.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace gaitwork::memory {

void* GaitworkAllocator::Allocate(std::size_t size, std::size_t align)
{
    return AllocateWithLabel(size, align, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void GaitworkAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

} // namespace gaitwork::memory
