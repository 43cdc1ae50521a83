#include <gtest/gtest.h>

#include <string>

#include "AllocatorOwner.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"

// orvane-test: own-program (the leak-checking setting below holds for the whole process)
// Blocks of the engine's own heaps that outlive the main thread's clean-up
// are left alone on purpose (their allocators are gone), which leak checking
// would report.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

TEST(AllocationManagerTeardown, AfterTheMainThreadsCleanupTheFallbackHeapServesEverything)
{
    AllocationManager& manager = GetAllocationManager();
    manager.ThreadInitialize();
    void* survivors[] = {
        AllocateWithLabel(64, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__),
        AllocateWithLabel(64, 16, MemoryLabel::NewDelete, kAllocateOptionNone, __FILE__, __LINE__),
        AllocateWithLabel(64, 16, MemoryLabel::StaticString, kAllocateOptionNone, __FILE__, __LINE__),
    };
    // Blocks of the request size below parked in this thread's caches: they
    // go with their heaps and are never handed out again.
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::NewDelete}) {
        void* parked[4];
        for (void*& p : parked)
            p = AllocateWithLabel(80, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        for (void* p : parked)
            FreeWithLabel(p, label);
    }
    manager.FrameMaintenance(true);
    manager.ThreadCleanup();
    ASSERT_FALSE(manager.IsActive());

    BaseAllocator* fallback = manager.GetAllocator(MemoryLabel::Default);
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::TempAlloc, MemoryLabel::NewDelete,
                              MemoryLabel::BaseObject, MemoryLabel::Texture, static_cast<MemoryLabel>(99)}) {
        const size_t usedBefore = fallback->GetAllocatedMemorySize();
        void* p = AllocateWithLabel(80, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        EXPECT_EQ(OwnerName(p), "ALLOC_FALLBACK") << GetMemoryLabelName(label);
        FreeWithLabel(p, label);
        EXPECT_EQ(fallback->GetAllocatedMemorySize(), usedBefore);
    }
    auto* viaNew = new std::string(100, 'x');
    EXPECT_EQ(OwnerName(viaNew), "ALLOC_FALLBACK");
    delete viaNew;

    // The fallback heap's own block is still its own; blocks of the allocators
    // torn down belong to nobody now and are not resized. Freeing leaves the
    // engine heaps' blocks alone; the system heap's go back to the system.
    EXPECT_EQ(OwnerName(survivors[2]), "ALLOC_FALLBACK");
    for (void* p : survivors) {
        if (p != survivors[2]) {
            EXPECT_EQ(ReallocateWithLabel(p, 128, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__),
                      nullptr);
        }
        FreeWithLabel(p, MemoryLabel::Default);
    }

    // Threads starting now, and the main thread again, find no temporary
    // allocator and keep using the fallback heap.
    manager.ThreadInitialize();
    EXPECT_FALSE(manager.IsActive());
    void* temp = AllocateWithLabel(32, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(OwnerName(temp), "ALLOC_FALLBACK");
    FreeWithLabel(temp, MemoryLabel::TempAlloc);
    manager.ThreadCleanup();
}
