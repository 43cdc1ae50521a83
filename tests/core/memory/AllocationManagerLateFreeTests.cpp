#include <gtest/gtest.h>

#include <malloc.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/LabelledAllocation.h"

// orvane-test: own-program (the main thread's clean-up holds for the whole process)
// Blocks of global new that are freed after the main thread's clean-up (exit
// handlers of libraries that allocate through it) go back to the system: the
// leak check of the sanitizer build sees none of them, and the plain build
// sees a large block's mapping released.

TEST(AllocationManagerLateFree, SystemHeapBlocksFreedAfterTheCleanupReturnToTheSystem)
{
    AllocationManager& manager = GetAllocationManager();
    manager.ThreadInitialize();
    constexpr size_t kLarge = size_t(8) << 20;  // served by its own mapping
    void* large = AllocateWithLabel(kLarge, 16, MemoryLabel::NewDelete, kAllocateOptionNone, __FILE__, __LINE__);
    auto* small = new int[6]{1, 2, 3, 4, 5, 6};
    // A block parked in this thread's cache before the clean-up goes back too.
    delete[] new int[6];
    ASSERT_NE(large, nullptr);
    manager.FrameMaintenance(true);
    manager.ThreadCleanup();
    ASSERT_FALSE(manager.IsActive());

    const size_t mappedBefore = mallinfo2().hblkhd;
    FreeWithLabel(large, MemoryLabel::NewDelete);
    if (mappedBefore >= kLarge) {
        EXPECT_LE(mallinfo2().hblkhd, mappedBefore - kLarge);
    }
    EXPECT_EQ(small[5], 6);
    delete[] small;
    // A second free of the same address after it went is ignored, not passed on.
    FreeWithLabel(large, MemoryLabel::NewDelete);
}
