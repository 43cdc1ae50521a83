#pragma once

#include <cstddef>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/utility/CoreString.h"

class BaseAllocator;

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

    bool IsActive() const;
    bool IsSetupDone() const;
};

AllocationManager& GetAllocationManager();
