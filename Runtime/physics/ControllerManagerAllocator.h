#pragma once

#include "Platform/PhysicsKit/NxUserAllocator.h"

// The memory of the kit's controller manager and its controllers: the C
// library's malloc, realloc and free (not the engine's labelled allocators);
// the debug and typed variants forward to the plain ones.
class ControllerManagerAllocator final : public NxUserAllocator {
public:
    void* malloc(size_t size) override;
    void* mallocDebug(size_t size, const char* fileName, int line) override;
    void* malloc(size_t size, int type) override;
    void* mallocDebug(size_t size, const char* fileName, int line, const char* className, int type) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    void check() override {}
};
