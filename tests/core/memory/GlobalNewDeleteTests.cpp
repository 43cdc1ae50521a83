/*
 * Checks the global new and delete operators on both sides of ThreadInitialize: before it blocks
 * come from the fallback heap, after it from "IOS new_delete". A block has to go back to the heap
 * it came from, whichever heap serves new at the time of the delete. The tests learn a block's
 * owner from its address through OwnerName.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "AllocatorOwner.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"

namespace {
void ExpectDistinctBlocksForSizeZero()
{
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    void* c = ::operator new[](0);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    // All three stay live until after the comparisons, since a freed address could rightly be
    // handed out again.
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    ::operator delete(a);
    ::operator delete(b);
    ::operator delete[](c);
}
}  // namespace

TEST(GlobalNewDelete, SizeZeroGivesDistinctBlocksBeforeSetUp) { ExpectDistinctBlocksForSizeZero(); }

TEST(GlobalNewDelete, SizeZeroGivesDistinctBlocksAfterSetUp)
{
    GetAllocationManager().ThreadInitialize();
    ExpectDistinctBlocksForSizeZero();
}

TEST(GlobalNewDelete, BlocksFromBeforeSetUpGoBackToTheFallbackHeap)
{
    BaseAllocator* fallback = GetAllocationManager().GetAllocator(MemoryLabel::Default);
    // 200 characters do not fit inside the string object, so this takes two blocks: the object and
    // its characters.
    auto* early = new std::string(200, 'e');
    void* earlyArray = ::operator new[](300, std::align_val_t{64});
    // Holds only while ThreadInitialize has not yet run in this process, so the early blocks must
    // come first.
    ASSERT_EQ(OwnerName(early), "ALLOC_FALLBACK");
    ASSERT_EQ(OwnerName(earlyArray), "ALLOC_FALLBACK");

    GetAllocationManager().ThreadInitialize();
    auto* late = new std::string(200, 'l');
    EXPECT_EQ(OwnerName(late), "IOS new_delete");
    EXPECT_EQ(OwnerName(late->data()), "IOS new_delete");

    const size_t before = fallback->GetAllocatedMemorySize();
    delete early;
    ::operator delete[](earlyArray, std::align_val_t{64});
    // The characters take 201 bytes with the terminator and the array 300. late does not enter the
    // sum, as it lives in the other heap.
    EXPECT_EQ(fallback->GetAllocatedMemorySize(), before - sizeof(std::string) - 201 - 300);
    delete late;
}

TEST(GlobalNewDelete, EveryFormHonoursItsAlignment)
{
    GetAllocationManager().ThreadInitialize();
    for (size_t align : {size_t(16), size_t(32), size_t(64), size_t(256), size_t(4096)}) {
        void* forms[] = {
            ::operator new(24, std::align_val_t{align}),
            ::operator new[](24, std::align_val_t{align}),
            ::operator new(24, std::align_val_t{align}, std::nothrow),
            ::operator new[](24, std::align_val_t{align}, std::nothrow),
        };
        for (void* p : forms) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
            EXPECT_EQ(OwnerName(p), "IOS new_delete");
        }
        ::operator delete(forms[0], std::align_val_t{align});
        ::operator delete[](forms[1], 24, std::align_val_t{align});
        ::operator delete(forms[2], std::align_val_t{align}, std::nothrow);
        ::operator delete[](forms[3], std::align_val_t{align}, std::nothrow);
        // Only the addresses are looked up here; the freed blocks are not read.
        for (void* p : forms)
            EXPECT_EQ(GetAllocationManager().GetAllocatorContaining(p), nullptr);
    }
    void* plain[] = {::operator new(24), ::operator new[](24), ::operator new(24, std::nothrow),
                     ::operator new[](24, std::nothrow)};
    for (void* p : plain)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    ::operator delete(plain[0], 24);
    ::operator delete[](plain[1]);
    ::operator delete(plain[2], std::nothrow);
    ::operator delete[](plain[3], std::nothrow);
}
