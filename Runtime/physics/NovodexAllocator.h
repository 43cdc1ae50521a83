#pragma once

#include "Platform/PhysicsKit/NxUserAllocator.h"

// The physics kit's memory: every request goes to the engine's allocation
// manager under the "Physics" label, 16-byte aligned, with an empty file name
// (the kit's own file and line are not passed on). Requests never fail: an
// exhausted heap takes the engine's out-of-memory path. Safe on any thread.
class NovodexAllocator final : public NxUserAllocator {
public:
    void* mallocDebug(size_t size, const char* fileName, int line) override;
    void* mallocDebug(size_t size, const char* fileName, int line, const char* className, int type) override;
    void* malloc(size_t size) override;
    void* malloc(size_t size, int type) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    void check() override {}
};

// The process's one instance, handed to the kit at SDK creation.
NovodexAllocator& GetNovodexAllocator();
