#pragma once

#include <cstddef>

// Where the physics kit takes all of its memory from, handed to
// NxCreatePhysicsSDK. Requests may not fail. The kit may call it from any
// thread it runs on.
class NxUserAllocator {
public:
    virtual void* mallocDebug(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDebug(size_t size, const char* fileName, int line, const char* className, int type) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, int type) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void check() = 0;
    virtual ~NxUserAllocator() = default;
};
