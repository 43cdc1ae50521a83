#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"

namespace gaitwork::memory {

// Bump allocation through a chain of blocks taken from the engine heap under
// the Animation label (16-byte aligned). A request that does not fit the last
// block chains a new one of max(request, block size) bytes; the space left at
// the end of the old block is abandoned. Deallocate does nothing: every block
// is freed at once by Reset, and when the allocator is destroyed. Allocate and
// Reserve answer null and false only when the heap cannot give a block.
class ChainedAllocator final : public Allocator {
public:
    explicit ChainedAllocator(std::size_t blockSize);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void*) override {}

    // Makes the next allocations of up to length bytes in all come from one
    // block: the first block is exactly length bytes, a later one max(block
    // size, length), chained after the last. Nothing for a length of 0.
    bool Reserve(std::size_t length);
    // Frees every block; every record allocated before is gone.
    void Reset();

private:
    struct Block {
        Block* next;
        uint8_t* data;
        std::size_t capacity;
    };
    Block* NewBlock(std::size_t capacity);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uintptr_t m_Cursor = 0;
    std::size_t m_BlockSize;
};

} // namespace gaitwork::memory
