#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/core/memory/MemoryLabel.h"

// The engine's allocation entry points. Every request names a memory label, an
// alignment (raised to at least 16 and to a multiple of 16) and its call site.
// They never throw: exhaustion gives one out-of-memory report and null.

enum AllocationOptions : int {
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,  // no out-of-memory report
};

void* AllocateWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemoryLabel label) noexcept;
// Asks the memory system ahead of time for what FreeWithLabel(ptr, label) on
// this thread will read beyond the block and its header, so that a loop that
// frees many blocks can fetch them a few frees ahead. Takes no lock and
// changes nothing the caller can see (the thread's cache may learn where the
// block lies); any pointer may be given (null, foreign, already freed).
void PrefetchForFree(const void* ptr, MemoryLabel label) noexcept;

// Labelled placement new; the matching delete runs only when a constructor throws.
void* operator new(size_t size, MemoryLabel label, bool ignored, size_t align, const char* file, int line);
void operator delete(void* ptr, MemoryLabel label, bool ignored, size_t align, const char* file, int line) noexcept;

#define ORVANE_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_MALLOC_ALIGNED(label, size, align) \
    AllocateWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_MALLOC_NULL(label, size) \
    AllocateWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ORVANE_REALLOC(label, ptr, size) \
    ReallocateWithLabel((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVANE_FREE(label, ptr) FreeWithLabel((ptr), (label))

// new/delete of one engine object under a label:
//   Foo* f = ORVANE_NEW(Foo, MemoryLabel::Manager)(args...);
//   ORVANE_DELETE(f, MemoryLabel::Manager);
#define ORVANE_NEW(type, label) new ((label), true, alignof(type), __FILE__, __LINE__) type

template <class T>
inline void DeleteWithLabel(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const volatile void*>(ptr)), label);
}
#define ORVANE_DELETE(ptr, label) DeleteWithLabel((ptr), (label))
