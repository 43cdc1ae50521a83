#pragma once

#include <cstddef>
#include <mutex>

#include "Runtime/core/memory/AddressSet.h"
#include "Runtime/core/memory/BaseAllocator.h"

// The system heap used directly, without headers or statistics; serves global
// new and delete ("IOS new_delete"). The system heap cannot say whether it owns
// an address, so every block handed out is recorded in a lock-striped address
// set whose storage is mapped from the operating system: Contains is exact and
// blocks of other allocators never reach the system free.
class IphoneNewLabelAllocator final : public BaseAllocator {
public:
    explicit IphoneNewLabelAllocator(const char* name);

    // Aligned system allocation when align exceeds what the plain one
    // guarantees (16 here), else the plain one.
    void* Allocate(size_t size, size_t align) override;
    // Aligned: a new block and a copy; else the system reallocation. Size 0
    // keeps a minimal block (the system reallocation would free the block).
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    // Frees blocks of this allocator; other pointers are left alone.
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    // No headers: the requested size is not known.
    size_t GetPtrSize(const void*) const override { return 0; }

    // The system heap's usable size of a block of this allocator.
    size_t GetBlockSize(const void* ptr) const;

private:
    static constexpr int kStripeCount = 64;
    struct alignas(64) Stripe {
        std::mutex lock;
        AddressSet blocks;
    };

    Stripe& StripeOf(const void* ptr) const;
    bool Track(void* ptr);
    bool Untrack(void* ptr);

    mutable Stripe m_Stripes[kStripeCount];
};
