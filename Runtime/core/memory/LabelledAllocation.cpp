#include "Runtime/core/memory/LabelledAllocation.h"

#include "Runtime/core/memory/AllocationManager.h"

void* AllocateWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    return AllocationManager::Instance().Allocate(size, align, label, options, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file,
                          int line)
{
    return AllocationManager::Instance().Reallocate(ptr, size, align, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        AllocationManager::Instance().Free(ptr, label);
}

void* operator new(size_t size, MemoryLabel label, bool, size_t align, const char* file, int line)
{
    return AllocateWithLabel(size, align, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemoryLabel label, bool, size_t, const char*, int) noexcept
{
    FreeWithLabel(ptr, label);
}
