#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/devices/TextureID.h"

// The engine's record of a script-side compute buffer: `count` elements of
// `stride` bytes with type flags (2 and 4 mark buffers with a hidden
// counter), and the handle the graphics device gave it (0 once released).
// The storage is the device's. Every record sits in one process-wide list of
// live buffers from InitBuffer until DestroyBuffer (or its destruction);
// records still listed at exit are unlinked then. Main thread.
class ComputeBuffer {
public:
    static constexpr int32_t kCounterTypes = 2 | 4;

    ComputeBuffer() = default;
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;
    // Unlinks the record (the device buffer is the owner's to destroy).
    ~ComputeBuffer();

    // Stores the values, links the record into the live list, takes a handle
    // from the current device and has the device set the buffer up. The
    // caller checks the values (positive, count × stride within int32).
    void InitBuffer(int32_t count, int32_t stride, int32_t type);
    // Hands the buffer back to the device and unlinks the record.
    void DestroyBuffer();
    // Uploads to the start of the buffer: nothing without data, size or
    // handle; the size is cut to count × stride, then down to whole elements.
    void SetData(const void* data, size_t size);
    // Has the device copy the source's hidden counter into the destination
    // at the byte offset; nothing unless both have handles and the source's
    // type carries a counter.
    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, uint32_t destinationOffset);

    int32_t GetCount() const { return m_Count; }
    int32_t GetStride() const { return m_Stride; }
    int32_t GetType() const { return m_Type; }
    ComputeBufferID GetHandle() const { return m_Handle; }

    // The number of records in the live list.
    static size_t CountLive();

private:
    friend class ComputeBufferList;
    void Link();
    void Unlink();

    int32_t m_Count = 0;
    int32_t m_Stride = 0;
    int32_t m_Type = 0;
    ComputeBufferID m_Handle = 0;
    ComputeBuffer* m_Previous = nullptr;
    ComputeBuffer* m_Next = nullptr;
};
