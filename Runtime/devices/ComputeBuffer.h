#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

// A compute buffer: `count` elements of `stride` bytes of one buffer type,
// with its device storage and the append/consume counter the device keeps
// for it. The null device keeps the storage in memory.
class ComputeBuffer {
public:
    ComputeBuffer(int32_t count, int32_t stride, int32_t type);

    int32_t GetCount() const { return m_Count; }
    int32_t GetStride() const { return m_Stride; }
    int32_t GetType() const { return m_Type; }
    // count * stride (0 when either is not positive or once released).
    size_t GetByteSize() const { return m_Storage.size(); }
    const uint8_t* GetData() const { return m_Storage.data(); }

    // Copies `byteCount` bytes into the start of the buffer, cut to the
    // buffer's size. Returns the bytes copied.
    size_t SetData(const void* data, size_t byteCount);

    uint32_t GetCounter() const { return m_Counter; }
    void SetCounter(uint32_t value) { m_Counter = value; }

    // Gives the device storage back; the buffer is empty afterwards.
    void Release();

    // Writes the counter of `source` as a 32-bit value into `destination` at
    // `byteOffset`. Nothing when either is null or the value would not fit.
    static void CopyCount(const ComputeBuffer* source, ComputeBuffer* destination, int32_t byteOffset);

private:
    int32_t m_Count;
    int32_t m_Stride;
    int32_t m_Type;
    uint32_t m_Counter = 0;
    LabeledArray<uint8_t> m_Storage;
};
