/*
 * Tests MemoryPool, which cuts equal blocks from larger chunks called bubbles and takes a bubble
 * only when a block is needed and none is free. Freed blocks are reused in last-in, first-out
 * order before fresh ones. The tests follow the bubble count and the block addresses through
 * filling, reuse, reset, refusal and exhaustion, and end with pools handed over to the registered
 * pool list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

TEST(MemoryPool, FillsABubbleInAddressOrderThenAddsAnother)
{
    MemoryPool pool("EventManager", 24, 4096, MemoryLabel::PoolAlloc);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);

    void* first = pool.AllocateBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Address(first) % 16, 0u);
    // 4096 / 24 gives 170 whole blocks with 16 bytes left over; first is number 0, so this loop
    // takes the other 169.
    for (int i = 1; i < 170; ++i)
    {
        void* block = pool.Allocate(24);
        ASSERT_EQ(Address(block), Address(first) + 24u * i) << "block " << i;
        std::memset(block, 0xab, 24);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 1u);

    void* extra = pool.Allocate(24);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    // The new bubble may lie on either side of the first, so only the overlap is ruled out.
    EXPECT_TRUE(Address(extra) < Address(first) || Address(extra) >= Address(first) + 4096);
}

TEST(MemoryPool, SmallBlocksAreRaisedToEightBytes)
{
    MemoryPool pool("small", 4, 64, MemoryLabel::PoolAlloc);
    EXPECT_EQ(pool.GetBlockSize(), 8u);
    char* a = static_cast<char*>(pool.Allocate(4));
    char* b = static_cast<char*>(pool.Allocate(8));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 8);
    std::memset(a, 1, 8);
    std::memset(b, 2, 8);
    // b was filled after a, so a 1 here shows that the two blocks do not share their bytes.
    EXPECT_EQ(a[7], 1);
}

TEST(MemoryPool, RefusesRequestsLargerThanTheBlock)
{
    MemoryPool pool("EventManager", 24, 4096, MemoryLabel::PoolAlloc);
    testing::internal::CaptureStderr();
    void* block = pool.Allocate(32);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(block, nullptr);
    EXPECT_NE(output.find("requested larger amount than block size! requested: 32, blocksize: 24"), std::string::npos)
        << output;
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPool, ReusesTheLastFreedBlockFirstAndIgnoresNull)
{
    MemoryPool pool("reuse", 24, 4096, MemoryLabel::PoolAlloc);
    void* a = pool.AllocateBlock();
    void* b = pool.AllocateBlock();
    void* c = pool.AllocateBlock();
    pool.Deallocate(nullptr);
    pool.Deallocate(a);
    pool.Deallocate(c);
    EXPECT_EQ(pool.AllocateBlock(), c);
    EXPECT_EQ(pool.AllocateBlock(), a);
    // Both freed blocks are out again, so this one comes from the unused part of the same bubble.
    void* fresh = pool.AllocateBlock();
    EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, FreeAllBubblesStartsOverWithAnEmptyFreeList)
{
    MemoryPool pool("reset", 24, 4096, MemoryLabel::PoolAlloc);
    // 200 blocks spread over two bubbles, 170 and 30, so the reset has more than one to free.
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(pool.AllocateBlock(), nullptr);
    pool.FreeAllBubbles();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);

    // Handing out a block from a freed bubble would be a use after free.
    void* block = pool.AllocateBlock();
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, 24);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, BubbleSmallerThanABlockStillHoldsWholeBlocks)
{
    MemoryPool pool("tiny bubbles", 64, 16, MemoryLabel::PoolAlloc);
    std::set<void*> blocks;
    for (int i = 0; i < 3; ++i)
    {
        void* block = pool.Allocate(64);
        ASSERT_NE(block, nullptr);
        std::memset(block, i, 64);  // overflows the bubble if it were only 16 bytes
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 3u);
}

#ifndef ORVANE_SANITIZER_BUILD
TEST(MemoryPool, ReportsOutOfMemoryWhenNoBubbleCanBeHad)
{
    // Cap the address space a little above what the process already maps, so
    // a 1 GiB bubble cannot be had.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
    rlimit capped = previous;
    // The first number in statm is the mapped size in pages. 256 MiB on top leaves room for small
    // allocations but not for the 1 GiB bubble. Only the soft limit changes, so it can be raised
    // again afterwards.
    capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256u << 20);

    MemoryPool pool("huge", 1u << 30, 1u << 30, MemoryLabel::PoolAlloc);
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    void* block = pool.AllocateBlock();
    // Restored before the output is read and checked, as those steps can allocate memory
    // themselves.
    setrlimit(RLIMIT_AS, &previous);
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(block, nullptr);
    EXPECT_NE(output.find("out of memory!"), std::string::npos) << output;
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}
#endif

// The pool list owns registered pools and deletes them at runtime cleanup; the
// address-sanitizer build reports a pool or bubble left behind.
TEST(MemoryPool, RegisteredPoolsAreDeletedAtRuntimeCleanup)
{
    MemoryPool* early = ORVANE_NEW(MemoryPool, MemoryLabel::PoolAlloc)("mempoolalloc", 48, 32768, MemoryLabel::PoolAlloc);
    // Taking a block gives the pool a bubble, so cleanup has both the pool and its bubble to
    // release.
    ASSERT_NE(early->AllocateBlock(), nullptr);
    RegisterMemoryPool(early);

    RunRuntimeInitCallbacks();
    MemoryPool* pool = ORVANE_NEW(MemoryPool, MemoryLabel::PoolAlloc)("mempoolalloc", 24, 32768, MemoryLabel::PoolAlloc);
    ASSERT_NE(pool->AllocateBlock(), nullptr);
    RegisterMemoryPool(pool);
    // Deletes both pools, the one registered before the init callbacks as well; neither pointer
    // may be used after this.
    RunRuntimeCleanupCallbacks();
}
