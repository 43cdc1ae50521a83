/*
 * Checks that IphoneNewLabelAllocator recognises its own blocks by exact address, keeps contents
 * and alignment through reallocation, and tracks blocks correctly while several threads use one
 * heap. Pointers it did not hand out must be turned away without being freed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/core/memory/IphoneNewLabelAllocator.h"

TEST(IphoneNewLabelAllocator, OwnsExactlyTheBlocksItHandedOut)
{
    IphoneNewLabelAllocator heap("test system heap");
    auto* p = static_cast<char*>(heap.Allocate(40, 16));
    void* aligned = heap.Allocate(40, 128);
    void* foreign = std::malloc(40);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
    EXPECT_TRUE(heap.Contains(aligned));
    EXPECT_FALSE(heap.Contains(p + 16));
    EXPECT_FALSE(heap.Contains(foreign));
    EXPECT_FALSE(heap.TryDeallocate(foreign));
    heap.Deallocate(foreign);  // not its block: left alone
    std::free(foreign);
    // The real block may be larger than the 40 bytes asked for, hence no exact match; GetPtrSize
    // reports 0 even for a live block.
    EXPECT_GE(heap.GetBlockSize(p), 40u);
    EXPECT_EQ(heap.GetPtrSize(p), 0u);
    EXPECT_TRUE(heap.TryDeallocate(p));
    EXPECT_FALSE(heap.Contains(p));
    heap.Deallocate(aligned);
    EXPECT_FALSE(heap.Contains(aligned));
}

TEST(IphoneNewLabelAllocator, ReallocationKeepsDataAndNeverFreesBehindTheCallersBack)
{
    IphoneNewLabelAllocator heap("test system heap");
    for (size_t align : {size_t(8), size_t(16), size_t(64)}) {
        auto* p = static_cast<char*>(heap.Allocate(16, align));
        // Fifteen characters and the terminator fill the 16 bytes exactly, so the string
        // comparison covers the whole old block.
        std::memcpy(p, "0123456789abcde", 16);
        auto* q = static_cast<char*>(heap.Reallocate(p, 4000, align));
        ASSERT_NE(q, nullptr);
        EXPECT_STREQ(q, "0123456789abcde");
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % align, 0u);
        EXPECT_TRUE(heap.Contains(q));
        // Size 0 keeps a valid block: the caller still owns (and later frees) it.
        void* r = heap.Reallocate(q, 0, align);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(heap.Contains(r));
        EXPECT_TRUE(heap.TryDeallocate(r));
    }
}

TEST(IphoneNewLabelAllocator, ThreadsTrackTheirBlocksConcurrently)
{
    IphoneNewLabelAllocator heap("test system heap");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&heap] {
            std::vector<void*> blocks;
            for (int round = 0; round < 4; ++round) {
                // Sizes cycle from 16 to 160 bytes in steps of 24. With eight threads up to 16000
                // blocks are live at once.
                for (int i = 0; i < 2000; ++i)
                    blocks.push_back(heap.Allocate(16 + (i % 7) * 24, 16));
                // Later rounds may get addresses another thread has just freed, so a record lost
                // in between would show here.
                for (void* p : blocks)
                    ASSERT_TRUE(heap.Contains(p));
                for (void* p : blocks)
                    ASSERT_TRUE(heap.TryDeallocate(p));
                blocks.clear();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
}
