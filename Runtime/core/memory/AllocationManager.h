#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/utility/CoreString.h"

class BaseAllocator;
class IphoneNewLabelAllocator;
class StackAllocator;
struct LowLevelAllocator;
template <class LLAlloc>
class DynamicHeapAllocator;
template <class LLAlloc>
class OrvaneDefaultAllocator;
template <class Stack>
class TLSAllocator;

// Maps each memory label to the allocator that serves it and routes allocation,
// reallocation and freeing through it. One per process, built on first use in a
// static arena (it takes no heap memory of its own). Before the main thread's
// full set-up, and again after its clean-up, every request goes to the
// fallback heap.
class AllocationManager {
public:
    static constexpr int kMaxAllocators = 16;

    // The label's allocator for the built-in labels; null for Count and above.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    // The allocator that owns the pointer, or null.
    BaseAllocator* GetAllocatorContaining(const void* ptr) const;
    void FreeAnywhere(void* ptr);

    // Per-thread temporary stack: every engine thread calls ThreadInitialize
    // first and ThreadCleanup last. On the main thread the first call runs the
    // full set-up (512 KiB stack) and the cleanup tears the manager down.
    void ThreadInitialize(size_t stackSize = 0);
    void ThreadCleanup();
    void SetTempAllocatorSize(size_t size);

    void FrameMaintenance(bool isShutdown);
    void BeginObjectScan() {}
    void EndObjectScan() {}

    void WriteMemoryOverview(CoreString& text) const;

    void RegisterExternalAllocation(const void* key, size_t size, const void* ownerKey, const char* file, int line);
    void UnregisterExternalAllocation(const void* key, const char* file, int line);

    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
    bool IsSetupDone() const;

private:
    using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
    using TempAllocator = TLSAllocator<StackAllocator>;
    using DefaultHeap = OrvaneDefaultAllocator<LowLevelAllocator>;

    AllocationManager();
    friend AllocationManager& GetAllocationManager();
    friend void* AllocateWithLabel(size_t, size_t, MemoryLabel, int, const char*, int);
    friend void* ReallocateWithLabel(void*, size_t, size_t, MemoryLabel, int, const char*, int);
    friend void FreeWithLabel(void*, MemoryLabel) noexcept;
    friend void PrefetchForFreeAndLearn(const void*, MemoryLabel) noexcept;
    friend struct LabelledFree;

    // The manager and its request paths are reached only through the entry
    // points of LabelledAllocation.cpp, inside the engine library: they are
    // not exported, so those calls are direct and can be inlined.
    [[gnu::visibility("hidden")]] static AllocationManager& Instance()
    {
        AllocationManager* manager = s_Instance.load(std::memory_order_acquire);
        return manager != nullptr ? *manager : CreateInstance();
    }
    [[gnu::visibility("hidden")]] static AllocationManager& CreateInstance();

    // The heap with thread caches that serves the label (NewDelete excepted),
    // for the entry points' fast paths; null when the label's allocator keeps
    // no caches, and for every label while the manager is not active.
    [[gnu::visibility("hidden")]] static DefaultHeap* CachedHeapFor(MemoryLabel label)
    {
        const auto index = static_cast<uint32_t>(label);
        return s_CachedHeaps[index < static_cast<uint32_t>(kBuiltinMemoryLabelCount) ? index : 0].load(
            std::memory_order_acquire);
    }
    // The system heap behind NewDelete when it keeps caches and the manager is active.
    [[gnu::visibility("hidden")]] static IphoneNewLabelAllocator* CachedSystemHeap()
    {
        return s_CachedSystemHeap.load(std::memory_order_acquire);
    }
    // Fills the fast paths' tables once the labels are routed; empties them
    // before the heaps are torn down.
    void PublishCachedHeaps(std::initializer_list<DefaultHeap*> heaps);
    void WithdrawCachedHeaps();
    // The full ways of the entry points, out of line so that their fast paths
    // need no stack frame.
    [[gnu::visibility("hidden"), gnu::noinline]] static void* AllocateThroughManager(size_t size, size_t align,
                                                                                    MemoryLabel label, int options,
                                                                                    const char* file, int line);
    [[gnu::visibility("hidden"), gnu::noinline]] static void FreeThroughManager(void* ptr, MemoryLabel label) noexcept;
    [[gnu::visibility("hidden")]] void* Allocate(size_t size, size_t align, MemoryLabel label, int options,
                                                 const char* file, int line);
    [[gnu::visibility("hidden")]] void* Reallocate(void* ptr, size_t size, size_t align, MemoryLabel label,
                                                   int options, const char* file, int line);
    [[gnu::visibility("hidden")]] void Free(void* ptr, MemoryLabel label);
    void* MoveToLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options, const char* file,
                      int line);

    // The label's allocator; labels past the built-in ones use the default heap.
    BaseAllocator* AllocatorForLabel(MemoryLabel label) const
    {
        const auto index = static_cast<uint32_t>(label);
        return m_LabelAllocators[index < static_cast<uint32_t>(kBuiltinMemoryLabelCount) ? index : 0];
    }
    // How many bytes of a block of another allocator may be copied when it moves.
    size_t CopyableSize(BaseAllocator* owner, const void* ptr) const;

    void FullSetup();
    void MainThreadCleanup();
    void DropRetiredSystemHeap();
    void AddToList(BaseAllocator* allocator);

    void ReportOutOfMemory(size_t size, size_t align, MemoryLabel label, const char* file, int line) const;
    // Writes the overview into a fixed buffer (no allocation); returns its length.
    size_t FormatMemoryOverview(char* buffer, size_t capacity) const;

    int32_t m_AllocatorCount = 0;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_SetupDone = false;
    std::atomic<bool> m_Active{false};
    TempAllocator* m_TempAllocator = nullptr;
    FallbackAllocator* m_FallbackAllocator = nullptr;
    BaseAllocator* m_LabelAllocators[kBuiltinMemoryLabelCount] = {};
    IphoneNewLabelAllocator* m_SystemHeap = nullptr;  // also in the list; knows the system block sizes
    // After the clean-up: the system heap of the last set-up, retired, so the
    // blocks it handed out that are freed later (exit handlers of other
    // libraries) still go back to the system. Dropped by the next set-up.
    IphoneNewLabelAllocator* m_RetiredSystemHeap = nullptr;

    // The manager once built: requests read it without the first-use guard.
    [[gnu::visibility("hidden")]] static constinit std::atomic<AllocationManager*> s_Instance;
    [[gnu::visibility("hidden")]] static constinit std::atomic<DefaultHeap*> s_CachedHeaps[kBuiltinMemoryLabelCount];
    [[gnu::visibility("hidden")]] static constinit std::atomic<IphoneNewLabelAllocator*> s_CachedSystemHeap;
};

AllocationManager& GetAllocationManager();
