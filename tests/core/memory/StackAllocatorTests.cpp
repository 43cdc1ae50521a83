/*
 * Checks a stack allocator first on its own, then as the per-thread temporary allocator behind the
 * TempAlloc label. The direct tests follow its main rule: memory comes back from the top down, and
 * a lower block freed early waits for those above it. The last two tests run on a fresh thread,
 * where requests too big for the thread's stack go to an overflow heap while the stack keeps count
 * of their bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"

namespace {
// Gives the stack of the calling thread, so it must be called inside the thread under test. The
// cast is unchecked and relies on TempAlloc being served by a TLSAllocator of StackAllocator.
StackAllocator* ThreadStack()
{
    auto* temp = static_cast<TLSAllocator<StackAllocator>*>(GetAllocationManager().GetAllocator(MemoryLabel::TempAlloc));
    return temp->GetCurrentStack();
}

void* TempAlloc(size_t size)
{
    return AllocateWithLabel(size, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

// Runs the body on an engine thread with the standard 64 KiB stack.
template <class Body>
void OnEngineThread(Body body)
{
    GetAllocationManager().ThreadInitialize();  // main thread: full set-up
    std::thread worker([&body] {
        GetAllocationManager().ThreadInitialize();
        body();
        // Reached even when a fatal assertion fails in the body, since that returns from the
        // body's lambda alone. The join below keeps the captured reference valid.
        GetAllocationManager().ThreadCleanup();
    });
    worker.join();
}
}  // namespace

TEST(StackAllocator, FreeingTheTopReleasesEverythingFreedBelowIt)
{
    StackAllocator stack(4096, "test stack");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(50, 16);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);

    // Freed out of order, a and b leave the statistics at once, 350 down to 50 bytes, but their
    // room cannot be reused while c sits above them.
    stack.Deallocate(a);
    stack.Deallocate(b);
    EXPECT_FALSE(stack.IsEmpty());  // their memory waits for the top
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 50u);
    stack.Deallocate(c);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 350u);
    // The same address as the first block proves that the stack wound all the way back to its
    // start.
    EXPECT_EQ(stack.Allocate(10, 16), a);
}

TEST(StackAllocator, BlocksAreAlignedAndSized)
{
    StackAllocator stack(8192, "test stack");
    void* blocks[5];
    const size_t aligns[] = {16, 32, 64, 128, 48};
    for (int i = 0; i < 5; ++i) {
        blocks[i] = stack.Allocate(10 + i, aligns[i]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % aligns[i], 0u);
        EXPECT_EQ(stack.GetPtrSize(blocks[i]), 10u + i);
        EXPECT_TRUE(stack.Contains(blocks[i]));
    }
    for (int i = 4; i >= 0; --i)
        stack.Deallocate(blocks[i]);
    EXPECT_TRUE(stack.IsEmpty());
    // The address still lies within the stack's memory, but Contains answers for live blocks, not
    // for the address range.
    EXPECT_FALSE(stack.Contains(blocks[0]));
}

// Loosely aligned requests (text, bytes) still leave room for a properly
// aligned header below each block: reads and frees of odd-sized neighbours
// stay sound.
TEST(StackAllocator, LooselyAlignedBlocksKeepTheirHeadersAligned)
{
    StackAllocator stack(8192, "test stack");
    void* blocks[4];
    for (int i = 0; i < 4; ++i) {
        // Alternates the alignments 1 and 0; zero is accepted too and must still give a
        // pointer-aligned block.
        blocks[i] = stack.Allocate(3 + i, i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % alignof(void*), 0u) << i;
        EXPECT_EQ(stack.GetPtrSize(blocks[i]), 3u + i);
    }
    // Freed early from the middle, so freeing block 2 later has to step down over this one. The
    // loop skips it to avoid a second free.
    stack.Deallocate(blocks[1]);
    for (int i = 3; i >= 0; --i)
        if (i != 1)
            stack.Deallocate(blocks[i]);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ReallocationStaysInPlaceOnlyWhenItCan)
{
    StackAllocator stack(4096, "test stack");
    auto* low = static_cast<char*>(stack.Allocate(64, 16));
    auto* top = static_cast<char*>(stack.Allocate(64, 16));
    std::memset(low, 'L', 64);
    std::memset(top, 'T', 64);

    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top);  // the top grows into the free room
    EXPECT_EQ(stack.GetPtrSize(top), 1000u);
    EXPECT_EQ(stack.Reallocate(low, 32, 16), low);  // anything may shrink
    // 1000 bytes for the grown top and 32 for the shrunken lower block; the bytes cut off no
    // longer count.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 1032u);

    // Growing low in place would run into top, so it is copied to a new block above. The move
    // frees the old one, which is why releasing moved and then top empties the stack.
    auto* moved = static_cast<char*>(stack.Reallocate(low, 128, 16));  // below the top: moves
    ASSERT_NE(moved, low);
    // The earlier shrink to 32 gave up the rest, so no more than 32 bytes are promised.
    EXPECT_EQ(std::string(moved, 32), std::string(32, 'L'));
    EXPECT_EQ(std::string(top, 64), std::string(64, 'T'));
    stack.Deallocate(moved);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ResizingIsRefusedWhileBlocksLive)
{
    StackAllocator stack(1024, "test stack");
    void* p = stack.Allocate(16, 16);
    // Resizing under a live block would pull the memory from beneath it; the refusal must also
    // leave the old size in force.
    EXPECT_FALSE(stack.SetBlockSize(4096));
    EXPECT_EQ(stack.GetBlockSize(), 1024u);
    stack.Deallocate(p);
    EXPECT_TRUE(stack.SetBlockSize(4096));
    EXPECT_EQ(stack.GetBlockSize(), 4096u);
    EXPECT_EQ(stack.GetReservedSize(), 4096u);
}

TEST(StackAllocator, RequestsLargerThanTheThreadStackOverflowToTempOverflow)
{
    OnEngineThread([] {
        StackAllocator* stack = ThreadStack();
        // 0x10000 is 65536 bytes, so the 102400 bytes requested below cannot fit. With a larger
        // stack nothing would overflow and the test would show nothing.
        ASSERT_EQ(stack->GetBlockSize(), 0x10000u);
        BaseAllocator* overflow = GetAllocationManager().GetAllocator(MemoryLabel::TempOverflow);
        void* small = TempAlloc(64);
        void* big = TempAlloc(100 * 1024);
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(overflow->Contains(big));
        EXPECT_EQ(stack->GetOverflowBytes(), 100u * 1024);
        EXPECT_EQ(stack->GetAllocatedMemorySize(), 64u);

        auto* grown = static_cast<char*>(
            ReallocateWithLabel(big, 120 * 1024, 16, MemoryLabel::TempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        EXPECT_EQ(stack->GetOverflowBytes(), 120u * 1024);
        // A peak of 120 KiB, not 220, shows that the resize replaces the old size in the count
        // instead of adding the new one to it.
        EXPECT_EQ(stack->GetPeakOverflowBytes(), 120u * 1024);
        FreeWithLabel(grown, MemoryLabel::TempAlloc);
        EXPECT_FALSE(overflow->Contains(grown));
        EXPECT_EQ(stack->GetOverflowBytes(), 0u);
        FreeWithLabel(small, MemoryLabel::TempAlloc);
        EXPECT_TRUE(stack->IsEmpty());
    });
}

TEST(StackAllocator, OtherBlocksOfTheOverflowHeapAreNotTheStacks)
{
    OnEngineThread([] {
        StackAllocator* stack = ThreadStack();
        void* overflowed = TempAlloc(100 * 1024);
        void* plain = AllocateWithLabel(64, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__);
        // If the stack claimed this block, the free below under the TempAlloc label would take 64
        // bytes off a count that never included them.
        EXPECT_FALSE(stack->Contains(plain));
        FreeWithLabel(plain, MemoryLabel::TempAlloc);  // freed by its owner, not counted off the overflow
        EXPECT_EQ(GetAllocationManager().GetAllocatorContaining(plain), nullptr);
        EXPECT_EQ(stack->GetOverflowBytes(), 100u * 1024);
        FreeWithLabel(overflowed, MemoryLabel::TempAlloc);
        EXPECT_EQ(stack->GetOverflowBytes(), 0u);
    });
}
