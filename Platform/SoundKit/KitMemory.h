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

// A float array in kit memory of one memory type; moved, never copied.
class KitBuffer {
public:
    explicit KitBuffer(uint32_t memoryType) : m_Type(memoryType) {}
    ~KitBuffer();
    KitBuffer(KitBuffer&& other) noexcept;
    KitBuffer& operator=(KitBuffer&& other) noexcept;
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;

    // Keeps the first min(old, new) values; the rest are zero. False (and
    // the buffer unchanged) when the memory is refused.
    bool Resize(size_t count);
    void Clear();
    float* Data() { return m_Data; }
    const float* Data() const { return m_Data; }
    size_t Size() const { return m_Count; }

private:
    float* m_Data = nullptr;
    size_t m_Count = 0;
    uint32_t m_Type;
};

}  // namespace SoundKit
