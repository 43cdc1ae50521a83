#pragma once

#include <cstddef>

class NxUserAllocator;

// The kit's memory: every kit object and all of Bullet's memory go through the
// allocator handed to NxCreatePhysicsSDK (the system heap while none is set).
// Bullet's allocation hook is process-wide, so there is one kit allocator.
namespace kit_memory {

// Installs the allocator (null: back to the system heap) for the kit and Bullet.
void SetAllocator(NxUserAllocator* allocator);
void* Allocate(size_t size);
void Free(void* memory);

}  // namespace kit_memory

// Base of the kit's own heap objects: they are allocated through the kit allocator.
struct NxKitObject {
    static void* operator new(size_t size) { return kit_memory::Allocate(size); }
    static void operator delete(void* memory) { kit_memory::Free(memory); }
};
