/*
 * Serves the kit's memory requests from the C heap, so a block from any of these allocation
 * methods can go to realloc or free here.
 */
#include "Runtime/physics/ControllerManagerAllocator.h"

#include <cstdlib>

void* ControllerManagerAllocator::malloc(size_t size) { return std::malloc(size); }

// The unqualified call reaches this class's own malloc; file and line are ignored.
void* ControllerManagerAllocator::mallocDebug(size_t size, const char*, int) { return malloc(size); }

void* ControllerManagerAllocator::malloc(size_t size, int) { return std::malloc(size); }

void* ControllerManagerAllocator::mallocDebug(size_t size, const char*, int, const char*, int type)
{
    return malloc(size, type);
}

void* ControllerManagerAllocator::realloc(void* memory, size_t size) { return std::realloc(memory, size); }

void ControllerManagerAllocator::free(void* memory) { std::free(memory); }
