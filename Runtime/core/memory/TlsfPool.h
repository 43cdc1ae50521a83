#pragma once

#include <cstddef>
#include <cstdint>

// A two-level segregated-fit pool over one caller-owned memory block: O(1)
// allocate and free with immediate coalescing. The pool's control structure
// lives at the start of the block; blocks handed out are 8-byte aligned.
// Free blocks are kept in lists by size class: the first level is the power of
// two of the size, the second splits each power of two into 32 equal classes.
// Blocks are at most 4 GiB; a larger memory block is used up to that size.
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

private:
    struct Block;
    static constexpr int kFirstLevelCount = 25;
    static constexpr int kSecondLevelCount = 32;

    TlsfPool(Block* first, Block* sentinel);

    void InsertFree(Block* block);
    void RemoveFree(Block* block);
    Block* FindFree(size_t size) const;
    // Cuts the tail beyond `size` off a block that is out of the free lists and
    // gives it back to the pool.
    void Trim(Block* block, size_t size);
    bool GrowIntoNext(Block* block, size_t size);
    bool CheckBlockChain(size_t& freeBlocks) const;
    bool CheckFreeLists(size_t& freeBlocks) const;
    bool InPool(const Block* block) const;

    uint32_t m_FirstLevelMap = 0;
    uint32_t m_SecondLevelMap[kFirstLevelCount] = {};
    Block* m_Free[kFirstLevelCount][kSecondLevelCount] = {};
    Block* m_First;
    Block* m_Sentinel;
};
