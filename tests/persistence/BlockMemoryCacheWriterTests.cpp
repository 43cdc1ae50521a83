/*
 * Writes bytes into a BlockMemoryCacheWriter and checks its size, its list of 256-byte blocks and
 * its lock count. Data normally goes through a CacheWriteCursor, whose Complete settles the final
 * size; one test locks blocks directly to watch the list grow. The blocks can then be read back
 * through MemoryCacherReadBlocks, which works on the writer's own pointers, so the writer has to
 * outlive that reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BlockMemoryCacheWriter.h"
#include "Runtime/persistence/CacheReadCursor.h"
#include "Runtime/persistence/CacheWriteCursor.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"

namespace {

class BlockMemoryCacheWriterTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // Writes count bytes (0, 1, 2, ...) through a cursor; returns the cursor's answer.
    static bool WriteBytes(BlockMemoryCacheWriter& writer, size_t count)
    {
        // The values wrap after 255, so byte 256 is 0 again and byte i equals i modulo 256.
        std::vector<uint8_t> bytes(count);
        std::iota(bytes.begin(), bytes.end(), uint8_t{0});
        CacheWriteCursor cursor;
        cursor.Begin(writer);
        // An empty vector may have a null data pointer, so a write of nothing is left out; Begin
        // and Complete still run.
        if (count > 0)
            cursor.Write(bytes.data(), bytes.size());
        return cursor.Complete();
    }
};

// The division rounds down before one is added: 255 gives 0 + 1, 256 gives 1 + 1 and 1000 gives 3
// + 1. A size that ends exactly at a block end thus keeps an empty block after it, and even an
// empty write keeps one.
TEST_F(BlockMemoryCacheWriterTest, CompletionKeepsSizeOver256PlusOneBlocks)
{
    struct Case {
        size_t size;
        size_t blocks;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {255, 1}, {256, 2}, {257, 2}, {511, 2}, {512, 3}, {1000, 4}};
    for (const Case& c : cases) {
        BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
        EXPECT_TRUE(WriteBytes(writer, c.size));
        EXPECT_EQ(writer.GetDataSize(), c.size) << "size " << c.size;
        EXPECT_EQ(writer.GetBlockCount(), c.blocks) << "size " << c.size;
        EXPECT_EQ(writer.GetLockCount(), 0) << "size " << c.size;
    }
}

// The second write starts from the beginning and does not append. 900 bytes leave 900 / 256 + 1 =
// 4 blocks, and 300 bytes cut that to 2; the read then crosses the boundary at byte 256.
TEST_F(BlockMemoryCacheWriterTest, ReusedWriterShrinksToTheLatestWriteAndReadsBackThroughBlocks)
{
    BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
    ASSERT_TRUE(WriteBytes(writer, 900));
    ASSERT_EQ(writer.GetBlockCount(), 4u);

    ASSERT_TRUE(WriteBytes(writer, 300));
    EXPECT_EQ(writer.GetDataSize(), 300u);
    EXPECT_EQ(writer.GetBlockCount(), 2u);

    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetDataSize(), writer.GetBlockSize());
    std::vector<uint8_t> back(300);
    reader.ReadDirect(back.data(), 0, back.size());
    for (size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i], static_cast<uint8_t>(i)) << "byte " << i;
}

// A cursor keeps raw pointers into a block it has locked, so growth may replace the array of
// pointers but not the blocks themselves. Locking block 600 creates all blocks up to it, 601 in
// total.
TEST_F(BlockMemoryCacheWriterTest, GrowingNeverMovesWrittenBlocks)
{
    BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockBlock(0, begin, end);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(begin) % 16, 0u);
    begin[0] = 0x5A;
    uint8_t* first = begin;

    // Far past the 256 reserved entries: the pointer array grows, blocks stay.
    writer.LockBlock(600, begin, end);
    EXPECT_EQ(writer.GetBlockCount(), 601u);
    EXPECT_EQ(writer.GetBlocks()[0], first);
    EXPECT_EQ(first[0], 0x5A);
    EXPECT_EQ(writer.GetLockCount(), 2);

    // Locking a lower block never shrinks the list.
    writer.LockBlock(3, begin, end);
    EXPECT_EQ(writer.GetBlockCount(), 601u);
    writer.UnlockBlock(3);
    writer.UnlockBlock(600);
    writer.UnlockBlock(0);
    EXPECT_EQ(writer.GetLockCount(), 0);
}

// A new writer has no block list until something is locked or written. As its data is split into
// blocks it has no single address to give, so asking for one returns null and logs one message.
TEST_F(BlockMemoryCacheWriterTest, DescribesItselfAsAMemoryStreamWithoutContiguousMemory)
{
    BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
    EXPECT_STREQ(writer.GetPathName(), "MemoryStream");
    EXPECT_EQ(writer.GetBlockSize(), 256u);
    EXPECT_EQ(writer.GetDataSize(), 0u);
    EXPECT_EQ(writer.GetBlocks(), nullptr);

    ConsoleCapture capture;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(capture.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
}

}  // namespace
