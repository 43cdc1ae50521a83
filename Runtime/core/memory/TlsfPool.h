#pragma once

#include <cstddef>

// A two-level segregated-fit pool over one caller-owned memory block: O(1)
// allocate and free with immediate coalescing. The pool's control structure
// lives at the start of the block; blocks handed out are 8-byte aligned.
class TlsfPool {
public:
    // Builds a pool over [memory, memory + bytes); null when the block is too small.
    static TlsfPool* Create(void* memory, size_t bytes);
    // Invalidates the pool; the caller frees the block.
    static void Destroy(TlsfPool* pool);

    void* Allocate(size_t size);
    // Resizes in place where it can, else moves within the pool; null on failure
    // (the old block stays valid). Null pointer allocates; size 0 frees.
    void* Reallocate(void* ptr, size_t size);
    void Free(void* ptr);

    // Usable size of a block handed out by this pool.
    static size_t BlockSize(const void* ptr);

    // Walks every block of the pool in address order.
    using Walker = void (*)(void* ptr, size_t size, bool used, void* user);
    void Walk(Walker walker, void* user) const;
    // Checks the free lists and the block chain; true when consistent.
    bool Check() const;

    TlsfPool() = delete;
};
