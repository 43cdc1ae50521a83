// The chunked scratch allocator: chunk sizes, padding for alignment, and the
// rewind that keeps one chunk.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/network/ChunkedScratchAllocator.h"

namespace {

TEST(ChunkedScratchAllocatorTests, ALargeRequestGetsAChunkOfExactlyItsSize)
{
    ChunkedScratchAllocator allocator(1024, MemoryLabel::Network);
    void* piece = allocator.Allocate(5000, 4);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % 16, 0u);
    ASSERT_EQ(allocator.GetChunkCount(), 1u);
    EXPECT_EQ(allocator.GetChunkSize(0), 5000u);
    allocator.Allocate(1, 1);
    ASSERT_EQ(allocator.GetChunkCount(), 2u);
    EXPECT_EQ(allocator.GetChunkSize(1), 1024u);
}

TEST(ChunkedScratchAllocatorTests, AlignmentPadsInsideAChunkAndAMissStartsTheNextAtItsStart)
{
    ChunkedScratchAllocator allocator(8, MemoryLabel::Network);
    auto* first = static_cast<uint8_t*>(allocator.Allocate(1, 1));
    auto* second = static_cast<uint8_t*>(allocator.Allocate(4, 4));
    EXPECT_EQ(second - first, 4);  // 3 bytes of padding
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    auto* third = static_cast<uint8_t*>(allocator.Allocate(4, 4));
    EXPECT_EQ(allocator.GetChunkCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(third) % 16, 0u);
}

TEST(ChunkedScratchAllocatorTests, ResetWithoutFreeAllKeepsTheFirstChunkRewound)
{
    ChunkedScratchAllocator allocator(64, MemoryLabel::Network);
    void* start = allocator.Allocate(16, 16);
    for (int i = 0; i < 10; ++i)
        allocator.Allocate(40, 8);
    EXPECT_GT(allocator.GetChunkCount(), 3u);
    allocator.Reset(false);
    EXPECT_EQ(allocator.GetChunkCount(), 1u);
    EXPECT_EQ(allocator.Allocate(3, 1), start);
    allocator.Reset(true);
    EXPECT_EQ(allocator.GetChunkCount(), 0u);
}

}  // namespace
