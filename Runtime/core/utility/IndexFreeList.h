#pragma once

#include <cstdint>
#include <vector>

// Small integer ids handed out from a free list; 0 is taken from the start,
// so ids grow from 1. A released id is the next one taken. Not locked: the
// owner decides which thread uses it.
class IndexFreeList {
public:
    uint32_t Take();
    void Release(uint32_t id);

private:
    // next[id]: the free id after id; next[0] heads the free list (0: empty).
    std::vector<uint32_t> m_Next{0};
};
