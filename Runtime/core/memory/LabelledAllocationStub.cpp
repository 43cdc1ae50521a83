// Temporary stand-in until the allocation manager lands: plain aligned system memory.
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/core/memory/LabelledAllocation.h"

// Adding 15 before masking rounds up, never down: 24 becomes 32, while 16 stays 16.
static size_t RoundAlign(size_t align) { return align < 16 ? 16 : (align + 15) & ~size_t(15); }

void* AllocateWithLabel(size_t size, size_t align, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    // A size of 0 is raised to 1 so that an empty request still asks for a real block. Failure
    // shows in the return code, not in p.
    return posix_memalign(&p, RoundAlign(align), size ? size : 1) == 0 ? p : nullptr;
}
void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateWithLabel(size, align, label, options, file, line);
    void* p = AllocateWithLabel(size, align, label, options, file, line);
    // The old block has not been touched yet, so on failure the caller still owns it with its
    // contents intact.
    if (p == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    // The usable size may exceed what was once requested, so the new size caps the copy: 40 usable
    // bytes moved to a 24-byte block copy 24.
    std::memcpy(p, ptr, old < size ? old : size);
    free(ptr);
    return p;
}
void FreeWithLabel(void* ptr, MemoryLabel) { free(ptr); }
void* operator new(size_t size, MemoryLabel label, bool, size_t align, const char* file, int line)
{
    return AllocateWithLabel(size, align, label, 0, file, line);
}
void operator delete(void* ptr, MemoryLabel label, bool, size_t, const char*, int) noexcept { FreeWithLabel(ptr, label); }

#include "Runtime/core/memory/AllocationManager.h"

AllocationManager& GetAllocationManager()
{
    // Built on the first call, which C++ makes thread-safe.
    static AllocationManager manager;
    return manager;
}
void AllocationManager::ThreadInitialize(size_t) {}
void AllocationManager::ThreadCleanup() {}
void AllocationManager::SetTempAllocatorSize(size_t) {}
void AllocationManager::FrameMaintenance(bool) {}
