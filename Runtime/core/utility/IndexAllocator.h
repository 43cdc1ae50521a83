#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

// Hands out small positive integer ids. Fresh ids come out as 1, 2, 3, ...;
// freed ids are reused, the last freed first. Id 0 is never handed out.
// Not thread-safe: callers serialise access.
class IndexAllocator {
public:
    IndexAllocator();

    int32_t Allocate();
    // Makes `index` available again. An index this allocator never handed out
    // (0, negative or beyond the largest one given) is ignored.
    void Free(int32_t index);

private:
    // m_Links[i] is the id handed out after i once i is free (a free list
    // threaded through the array); element 0 is a placeholder.
    LabeledArray<int32_t> m_Links;
    int32_t m_NextFree;
};
