/*
 * Drives one heap type, a tracking allocator over LowLevelAllocator, through allocating, resizing
 * and freeing, and compares what it reports with what was asked for. Each test builds its own
 * heap, so the counters start at zero and exact totals can be expected. The statistics count
 * requested bytes, not overhead, and the refusal tests show that a null result leaves ownership
 * and totals as they were.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"

using DefaultHeap = OrvaneDefaultAllocator<LowLevelAllocator>;

TEST(OrvaneDefaultAllocator, BlocksCarryTheirSizeAlignmentAndOwnership)
{
    DefaultHeap heap("test heap");
    // The rows include the odd corners: size 0 must still give a distinct owned block, 48 is an
    // alignment that is no power of two, and 8 and 4 lie below the usual 16.
    const struct {
        size_t size;
        size_t align;
    } cases[] = {{0, 16}, {1, 16}, {24, 16}, {100, 32}, {4000, 64}, {70000, 4096}, {33, 48}, {8, 8}, {12, 4}};
    for (const auto& c : cases) {
        auto* p = static_cast<char*>(heap.Allocate(c.size, c.align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u) << c.align;
        EXPECT_EQ(heap.GetPtrSize(p), c.size);
        EXPECT_TRUE(heap.Contains(p));
        EXPECT_FALSE(heap.Contains(p + 16));  // interior addresses are not blocks
        std::memset(p, 0xAB, c.size);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), c.size);
        EXPECT_EQ(heap.GetLiveAllocationCount(), 1u);
        heap.Deallocate(p);
        EXPECT_FALSE(heap.Contains(p));
        EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(heap.GetLiveAllocationCount(), 0u);
    }
    // The blocks lived one at a time, so the peak is the largest single size, not the sum of the
    // rows.
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), 70000u);
}

TEST(OrvaneDefaultAllocator, ForeignPointersAreNeitherOwnedNorFreed)
{
    DefaultHeap heap("test heap");
    void* foreign = std::malloc(64);
    EXPECT_FALSE(heap.Contains(foreign));
    EXPECT_FALSE(heap.TryDeallocate(foreign));
    EXPECT_EQ(heap.Reallocate(foreign, 128, 16), nullptr);
    std::free(foreign);  // still ours to free: a double free would abort
}

TEST(OrvaneDefaultAllocator, TracksBlocksInEveryAddressWindow)
{
    // Spread blocks over many 4 GiB windows: different size classes, blocks
    // mapped separately, per-thread heaps, and mappings placed after address
    // space reserved in 4 GiB steps.
    DefaultHeap heap("test heap");
    std::vector<void*> blocks;
    for (size_t size = 16; size <= (size_t(4) << 20); size *= 2)
        blocks.push_back(heap.Allocate(size, 16));
    std::vector<void*> reservations;
    for (int i = 0; i < 8; ++i) {
        // PROT_NONE with MAP_NORESERVE takes address space without memory. A refused reservation
        // is skipped, since the window count below decides whether the spread was enough.
        void* r = mmap(nullptr, size_t(4) << 30, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (r != MAP_FAILED)
            reservations.push_back(r);
        blocks.push_back(heap.Allocate(1 << 20, 16));
    }
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes its own element and the vector never moves under
    // them; no lock is needed.
    std::vector<void*> threadBlocks(4);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&heap, &threadBlocks, i] { threadBlocks[i] = heap.Allocate(64, 16); });
    for (std::thread& t : threads)
        t.join();
    blocks.insert(blocks.end(), threadBlocks.begin(), threadBlocks.end());

    std::set<uintptr_t> windows;
    for (void* p : blocks) {
        ASSERT_NE(p, nullptr);
        // Dropping the low 32 bits leaves the number of the 4 GiB window: 0x7f1234567890 becomes
        // 0x7f12.
        windows.insert(reinterpret_cast<uintptr_t>(p) >> 32);
    }
    ASSERT_GE(windows.size(), 6u) << "the blocks did not spread over enough windows to show anything";
    // Ownership is checked for the whole set before the first free, so a block hidden by another
    // window's entry would show up here.
    for (void* p : blocks)
        EXPECT_TRUE(heap.Contains(p)) << p;
    for (void* p : blocks)
        EXPECT_TRUE(heap.TryDeallocate(p)) << p;
    EXPECT_EQ(heap.GetLiveAllocationCount(), 0u);
    for (void* r : reservations)
        munmap(r, size_t(4) << 30);
}

TEST(OrvaneDefaultAllocator, ReallocationKeepsTheData)
{
    DefaultHeap heap("test heap");
    const struct {
        size_t size;
        size_t align;
    } steps[] = {{10, 16}, {1000, 16}, {500, 64}, {3000, 16}, {40, 256}, {20000, 16}, {8, 16}};
    auto* p = static_cast<unsigned char*>(heap.Allocate(10, 16));
    for (int i = 0; i < 10; ++i)
        p[i] = static_cast<unsigned char>(i);
    // The smallest size so far bounds the bytes that must survive, because a shrink may drop the
    // tail for good. It stays 10 until the last step lowers it to 8.
    size_t kept = 10;
    for (const auto& step : steps) {
        auto* q = static_cast<unsigned char*>(heap.Reallocate(p, step.size, step.align));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % step.align, 0u);
        EXPECT_EQ(heap.GetPtrSize(q), step.size);
        if (step.size < kept)
            kept = step.size;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(q[i], i) << step.size;
        // A resize may stay in place, and then the old address is still the live block; it has to
        // be disowned only after a move.
        if (q != p) {
            EXPECT_FALSE(heap.Contains(p));
        }
        EXPECT_TRUE(heap.Contains(q));
        EXPECT_EQ(heap.GetAllocatedMemorySize(), step.size);
        EXPECT_EQ(heap.GetLiveAllocationCount(), 1u);
        p = q;
    }
    heap.Deallocate(p);
}

TEST(OrvaneDefaultAllocator, SizesBeyondTheHeaderAreRefused)
{
    DefaultHeap heap("test heap");
    void* p = heap.Allocate(64, 16);
    // 0x80000000 is 2^31, one more than a signed 32-bit value can hold. The SIZE_MAX requests
    // would wrap around as soon as any overhead were added to them.
    EXPECT_EQ(heap.Allocate(size_t(0x80000000), 16), nullptr);
    EXPECT_EQ(heap.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(heap.Allocate(16, SIZE_MAX), nullptr);
    EXPECT_EQ(heap.Reallocate(p, size_t(0x80000000), 16), nullptr);
    // The refused resize must not consume its input: p stays live with its 64 bytes and still
    // needs the free below.
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 64u);
    EXPECT_EQ(heap.GetLiveAllocationCount(), 1u);
    heap.Deallocate(p);
}
