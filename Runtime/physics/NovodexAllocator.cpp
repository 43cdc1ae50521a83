/*
 * Routes the physics kit's memory calls to the engine's labelled allocator, with one label for
 * allocating, reallocating and freeing.
 */
#include "Runtime/physics/NovodexAllocator.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

// The line is a fixed number for each overload, the one argument that tells their requests apart.
void* AllocatePhysics(size_t size, int line)
{
    return AllocateWithLabel(size, 16, MemoryLabel::Physics, kAllocateOptionNone, "", line);
}

}  // namespace

void* NovodexAllocator::mallocDebug(size_t size, const char*, int) { return AllocatePhysics(size, 112); }

void* NovodexAllocator::mallocDebug(size_t size, const char*, int, const char*, int)
{
    return AllocatePhysics(size, 107);
}

void* NovodexAllocator::malloc(size_t size) { return AllocatePhysics(size, 102); }

void* NovodexAllocator::malloc(size_t size, int) { return AllocatePhysics(size, 97); }

void* NovodexAllocator::realloc(void* memory, size_t size)
{
    return ReallocateWithLabel(memory, size, 16, MemoryLabel::Physics, kAllocateOptionNone, "", 118);
}

void NovodexAllocator::free(void* memory) { FreeWithLabel(memory, MemoryLabel::Physics); }

NovodexAllocator& GetNovodexAllocator()
{
    // Constructed on the first call; the language makes that initialization happen once even when
    // threads race.
    static NovodexAllocator s_Allocator;
    return s_Allocator;
}
