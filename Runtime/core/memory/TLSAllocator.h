#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/core/memory/BaseAllocator.h"

// Dispatches every request to the calling thread's own stack, kept in a
// thread-local slot, so temporary memory takes no lock. A thread without a
// stack gets null from Allocate (the caller then uses the default heap).
// Registered stacks (up to 128) are summed for the statistics. Only one
// instance may exist, because the slot is per process.
template <class Stack>
class TLSAllocator final : public BaseAllocator {
public:
    static constexpr int kMaxRegisteredStacks = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    // Null for pointers that are not the calling thread's stack's (or when it
    // has none), so the caller can retry under another label.
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    bool IsAvailable() const override { return GetCurrentStack() != nullptr; }
    size_t GetPtrSize(const void* ptr) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetTotalUsedSize() const override;
    size_t GetReservedSize() const override;

    // Gives the calling thread its stack / removes, destroys and frees it
    // (label Manager).
    void ThreadInitialize(BaseAllocator* stackAllocator) override;
    void ThreadCleanup() override;

    // The calling thread's stack, or null.
    Stack* GetCurrentStack() const;

private:
    template <class Measure>
    size_t SumOverStacks(Measure measure) const;

    std::atomic<Stack*> m_Stacks[kMaxRegisteredStacks] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
