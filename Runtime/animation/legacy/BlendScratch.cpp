/*
 * Takes the allocator path from kInlineBytes upwards: 1999 bytes stay in m_Inline, 2000 are
 * allocated, and the destructor frees only an allocated block.
 */
#include "Runtime/animation/legacy/BlendScratch.h"

#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"

BlendScratch::BlendScratch(size_t bytes) : m_Data(m_Inline)
{
    if (bytes < kInlineBytes)
        return;
    m_Data = AllocateWithLabel(bytes, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (m_Data == nullptr)
        throw std::bad_alloc();
}

BlendScratch::~BlendScratch()
{
    if (!IsOnStack())
        FreeWithLabel(m_Data, MemoryLabel::TempAlloc);
}
