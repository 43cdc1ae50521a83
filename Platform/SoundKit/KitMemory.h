#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

// The allocator of the kit's own buffers: the memory callbacks installed by
// MemoryInitialize, or the standard allocator without them. Any thread.
namespace KitMemory {

// False while a system object exists (the callbacks are fixed by then).
bool Install(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
             uint32_t memoryTypeFlags);
void SetDebugLevel(uint32_t level);
// Counts the system objects alive.
void SystemCreated();
void SystemReleased();

// Null when the allocator refuses (or the size is beyond 32 bits).
void* Allocate(size_t size, uint32_t memoryType);
void Free(void* pointer, uint32_t memoryType);

}  // namespace KitMemory

// A block of kit memory of one memory type, seen as bytes or as floats;
// moved, never copied.
class KitBuffer {
public:
    explicit KitBuffer(uint32_t memoryType) : m_Type(memoryType) {}
    ~KitBuffer();
    KitBuffer(KitBuffer&& other) noexcept;
    KitBuffer& operator=(KitBuffer&& other) noexcept;
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;

    // Keeps the first min(old, new) bytes; the rest are zero. False (and
    // the buffer unchanged) when the memory is refused.
    bool ResizeBytes(size_t size);
    bool ResizeFloats(size_t count) { return count <= SIZE_MAX / sizeof(float) && ResizeBytes(count * sizeof(float)); }
    void Clear();
    uint8_t* Bytes() { return m_Data; }
    const uint8_t* Bytes() const { return m_Data; }
    float* Floats() { return reinterpret_cast<float*>(m_Data); }
    const float* Floats() const { return reinterpret_cast<const float*>(m_Data); }
    size_t SizeBytes() const { return m_Size; }
    size_t FloatCount() const { return m_Size / sizeof(float); }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    uint32_t m_Type;
};

}  // namespace SoundKit
