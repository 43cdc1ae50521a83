/*
 * Routes the kit's buffer memory to the installed callbacks or to malloc, chosen for each request
 * by its memory type. Install replaces the callbacks while no system object is counted, so a block
 * is not handed to a different allocator than the one it came from while a system lives. KitBuffer
 * sits on top, owns one block and passes its own type to both Allocate and Free.
 */
#include "Platform/SoundKit/KitMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace SoundKit {

namespace {

// The callbacks are process-wide, as the kit's memory set-up is: installed
// once before any system object and read by every kit thread.
struct MemoryCallbacks {
    MemoryAllocCallback alloc = nullptr;
    MemoryReallocCallback realloc = nullptr;
    MemoryFreeCallback free = nullptr;
    uint32_t typeFlags = kMemoryAll;
};

// Function-local statics are built on first use, so these four also work when called during
// another file's static set-up.
std::mutex& CallbackLock() {
    static std::mutex lock;
    return lock;
}
MemoryCallbacks& Callbacks() {
    static MemoryCallbacks callbacks;
    return callbacks;
}
std::atomic<int>& LiveSystems() {
    static std::atomic<int> count{0};
    return count;
}
std::atomic<uint32_t>& DebugLevel() {
    static std::atomic<uint32_t> level{0};
    return level;
}

// Returns a copy, so the user's callback runs after the lock is released and may itself allocate
// kit memory without a deadlock.
MemoryCallbacks CurrentCallbacks() {
    std::lock_guard<std::mutex> guard(CallbackLock());
    return Callbacks();
}

// The type flags are a bit mask: a type left out of it goes to malloc even though callbacks are
// installed.
bool UsesCallbacks(const MemoryCallbacks& callbacks, uint32_t memoryType) {
    return callbacks.alloc != nullptr && (callbacks.typeFlags & memoryType) != 0;
}

}  // namespace

namespace KitMemory {

bool Install(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
             uint32_t memoryTypeFlags) {
    // The count changes under this same lock, so no system can appear between the test and the
    // assignment.
    std::lock_guard<std::mutex> guard(CallbackLock());
    if (LiveSystems().load() > 0)
        return false;
    Callbacks() = MemoryCallbacks{alloc, realloc, free, memoryTypeFlags};
    return true;
}

void SetDebugLevel(uint32_t level) { DebugLevel().store(level); }

void SystemCreated() {
    std::lock_guard<std::mutex> guard(CallbackLock());
    LiveSystems().fetch_add(1);
}

void SystemReleased() {
    std::lock_guard<std::mutex> guard(CallbackLock());
    LiveSystems().fetch_sub(1);
}

void* Allocate(size_t size, uint32_t memoryType) {
    // The callback takes a 32-bit size, so a larger request is refused rather than cut short.
    if (size == 0 || size > std::numeric_limits<uint32_t>::max())
        return nullptr;
    const MemoryCallbacks callbacks = CurrentCallbacks();
    if (UsesCallbacks(callbacks, memoryType))
        return callbacks.alloc(static_cast<uint32_t>(size), memoryType);
    return std::malloc(size);
}

// The type has to be the one given to Allocate, because it decides between the callback and
// std::free.
void Free(void* pointer, uint32_t memoryType) {
    if (pointer == nullptr)
        return;
    const MemoryCallbacks callbacks = CurrentCallbacks();
    if (UsesCallbacks(callbacks, memoryType))
        callbacks.free(pointer, memoryType);
    else
        std::free(pointer);
}

}  // namespace KitMemory

KitBuffer::~KitBuffer() { Clear(); }

// The source is left empty, so its destructor frees nothing.
KitBuffer::KitBuffer(KitBuffer&& other) noexcept : m_Data(other.m_Data), m_Size(other.m_Size), m_Type(other.m_Type) {
    other.m_Data = nullptr;
    other.m_Size = 0;
}

KitBuffer& KitBuffer::operator=(KitBuffer&& other) noexcept {
    if (this != &other) {
        Clear();
        m_Data = other.m_Data;
        m_Size = other.m_Size;
        m_Type = other.m_Type;
        other.m_Data = nullptr;
        other.m_Size = 0;
    }
    return *this;
}

// The old block is freed after the copy, so a refusal leaves the contents as they were. Growing
// from 8 to 12 bytes copies 8 and zeroes 4.
bool KitBuffer::ResizeBytes(size_t size) {
    if (size == m_Size)
        return true;
    if (size == 0) {
        Clear();
        return true;
    }
    // A fresh block and a copy: the callbacks need not offer reallocation.
    // Kit memory comes 16-byte aligned from the callbacks and from malloc.
    uint8_t* fresh = static_cast<uint8_t*>(KitMemory::Allocate(size, m_Type));
    if (fresh == nullptr)
        return false;
    const size_t kept = size < m_Size ? size : m_Size;
    if (kept > 0)
        std::memcpy(fresh, m_Data, kept);
    std::memset(fresh + kept, 0, size - kept);
    KitMemory::Free(m_Data, m_Type);
    m_Data = fresh;
    m_Size = size;
    return true;
}

void KitBuffer::Clear() {
    KitMemory::Free(m_Data, m_Type);
    m_Data = nullptr;
    m_Size = 0;
}

}  // namespace SoundKit
