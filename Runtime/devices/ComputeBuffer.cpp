/*
 * Holds a compute buffer's bytes in a zero-filled array whose size bounds the writes made here.
 * The counter lives beside the bytes and reaches a buffer's contents only through CopyCount.
 */
#include "Runtime/devices/ComputeBuffer.h"

#include <cstring>

namespace {

size_t ByteSize(int32_t count, int32_t stride)
{
    if (count <= 0 || stride <= 0)
        return 0;
    // Widened before multiplying: with a 64-bit size_t, 65536 * 65536 gives 4294967296 instead of
    // overflowing int32_t.
    return static_cast<size_t>(count) * static_cast<size_t>(stride);
}

}  // namespace

ComputeBuffer::ComputeBuffer(int32_t count, int32_t stride, int32_t type)
    : m_Count(count),
      m_Stride(stride),
      m_Type(type),
      m_Storage(ByteSize(count, stride), 0, LabelAllocator<uint8_t>(MemoryLabel::GfxDevice))
{
}

size_t ComputeBuffer::SetData(const void* data, size_t byteCount)
{
    const size_t copied = byteCount < m_Storage.size() ? byteCount : m_Storage.size();
    if (copied > 0)
        std::memcpy(m_Storage.data(), data, copied);
    return copied;
}

void ComputeBuffer::Release()
{
    m_Storage.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back. Count
    // and stride keep their values.
    m_Storage.shrink_to_fit();
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, ComputeBuffer* destination, int32_t byteOffset)
{
    if (source == nullptr || destination == nullptr || byteOffset < 0)
        return;
    const uint32_t counter = source->m_Counter;
    // The value needs four whole bytes: in a 16-byte buffer offset 12 fits and 13 does not.
    // Negative offsets are turned away earlier, since the cast would make them huge.
    if (static_cast<size_t>(byteOffset) + sizeof(counter) > destination->m_Storage.size())
        return;
    std::memcpy(destination->m_Storage.data() + byteOffset, &counter, sizeof(counter));
}
