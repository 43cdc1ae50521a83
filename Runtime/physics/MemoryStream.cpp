/*
 * Moves data between the physics kit's stream calls and one flat memory block. Reading and writing
 * keep separate offsets, so what storeBuffer appends can be read from the start by readBuffer
 * without a rewind. When Grow moves an owned block, pointers taken from GetData earlier dangle.
 */
#include "Runtime/physics/MemoryStream.h"

#include <cstring>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

constexpr size_t kBlockAlignment = 16;
constexpr uint32_t kSmallGrowth = 4096;

uint8_t* AllocateZeroed(uint32_t size)
{
    // A size of 0 still requests one byte, while memset then clears nothing.
    auto* block = static_cast<uint8_t*>(
        AllocateWithLabel(size == 0 ? 1 : size, kBlockAlignment, MemoryLabel::Physics, 0, __FILE__, __LINE__));
    std::memset(block, 0, size);
    return block;
}

}  // namespace

MemoryStream::MemoryStream(uint8_t* block, uint32_t length)
    : m_Owns(block == nullptr), m_Capacity(length), m_Data(block != nullptr ? block : AllocateZeroed(length))
{
}

MemoryStream::~MemoryStream()
{
    if (m_Owns)
        FreeWithLabel(m_Data, MemoryLabel::Physics);
}

void MemoryStream::readBuffer(void* destination, uint32_t size)
{
    // The sum is taken in 64 bits because a 32-bit one could wrap and pass the check.
    if (size == 0 || uint64_t(m_ReadPosition) + size > m_Capacity)
        return;
    std::memcpy(destination, m_Data + m_ReadPosition, size);
    m_ReadPosition += size;
}

NxStream& MemoryStream::storeBuffer(const void* source, uint32_t size)
{
    if (!m_Owns || size == 0)
        return *this;
    // A block that would fill up exactly grows as well.
    if (uint64_t(m_WriteLength) + size >= m_Capacity && !Grow(size <= kSmallGrowth ? kSmallGrowth : 2 * size))
        return *this;
    std::memcpy(m_Data + m_WriteLength, source, size);
    m_WriteLength += size;
    return *this;
}

bool MemoryStream::Grow(uint32_t extra)
{
    const uint64_t capacity = uint64_t(m_Capacity) + extra;
    if (extra < kSmallGrowth || capacity > UINT32_MAX)
        return false;
    uint8_t* block = AllocateZeroed(static_cast<uint32_t>(capacity));
    // Only the written bytes move; the rest stays zero from AllocateZeroed.
    std::memcpy(block, m_Data, m_WriteLength);
    FreeWithLabel(m_Data, MemoryLabel::Physics);
    m_Data = block;
    m_Capacity = static_cast<uint32_t>(capacity);
    return true;
}
