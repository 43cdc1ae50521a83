/*
 * Routes the kit's and Bullet's allocations through one process-wide allocator pointer, falling
 * back to malloc and free while it is null.
 */
#include "Platform/PhysicsKit/KitMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "Platform/PhysicsKit/NxUserAllocator.h"

namespace kit_memory {
namespace {

std::atomic<NxUserAllocator*> s_Allocator{nullptr};

void* BulletAllocate(size_t size) { return Allocate(size); }
void BulletFree(void* memory) { Free(memory); }

}  // namespace

void SetAllocator(NxUserAllocator* allocator)
{
    // Free() uses whichever allocator is installed when it runs, not the one a block came from.
    // Change it only while no block from the previous one is still in use.
    s_Allocator.store(allocator, std::memory_order_release);
    if (allocator != nullptr)
        btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    else
        btAlignedAllocSetCustom(nullptr, nullptr);
}

void* Allocate(size_t size)
{
    if (NxUserAllocator* allocator = s_Allocator.load(std::memory_order_acquire))
        return allocator->malloc(size);
    return std::malloc(size);
}

void Free(void* memory)
{
    if (memory == nullptr)
        return;
    if (NxUserAllocator* allocator = s_Allocator.load(std::memory_order_acquire))
        allocator->free(memory);
    else
        std::free(memory);
}

}  // namespace kit_memory
