#pragma once

// Counts the calling thread's malloc, calloc and realloc calls (t_MallocCalls)
// by standing in for the C library's entry points, which still do the work.
// Include from the one source of a benchmark program.

#include <cstddef>
#include <cstdint>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

constinit thread_local uint64_t t_MallocCalls = 0;

extern "C" void* malloc(size_t size)
{
    ++t_MallocCalls;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    ++t_MallocCalls;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* ptr, size_t size)
{
    ++t_MallocCalls;
    return __libc_realloc(ptr, size);
}
