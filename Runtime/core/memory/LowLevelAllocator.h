#pragma once

#include <cstddef>

// The system heap with a 16-byte prefix that records the requested size:
// n bytes take n + 16 from the system heap and the caller gets the address 16
// bytes in. Sizes whose prefix arithmetic would overflow give null.
struct LowLevelAllocator {
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);  // zero-filled
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // The size recorded in the prefix.
    static size_t GetSize(const void* ptr) { return *reinterpret_cast<const size_t*>(static_cast<const char*>(ptr) - 16); }
};
