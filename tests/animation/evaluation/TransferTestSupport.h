#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

namespace evaluation_test {

// Blocks written through their views and read back from the first length bytes.
using Bytes = LabeledArray<uint8_t>;

// With an arena, the arena is in the transfer's user-data slot.
template <class View>
Bytes Write(View view, gaitwork::memory::Allocator* arena = nullptr)
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.SetUserData(arena);
    transfer.GetCursor().Begin(writer);
    view.Transfer(transfer);
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return bytes;
}

template <class Block, class Reader>
Block* Read(const Bytes& bytes, size_t length, gaitwork::memory::Allocator& allocator, Reader reader)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, length);
    Block* block = reader(transfer, allocator);
    transfer.GetCursor().End();
    return block;
}

// How a refused read names the block and the field its error begins with.
inline std::string RefusedField(const char* block, const char* field)
{
    return std::string(block) + ": field \"" + field + "\"";
}

// Reading the first length bytes is refused with one error that begins with
// prefix, and nothing read stays allocated.
template <class Block, class Reader>
void ExpectRefusedWithOneError(const Bytes& bytes, size_t length, Reader reader, const std::string& prefix = "")
{
    CountingAllocator target;
    LogRecorder log;
    EXPECT_EQ(Read<Block>(bytes, length, target, reader), nullptr);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    const std::string& message = LogRecorder::Entries()[0].message;
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_EQ(target.LiveBlocks(), 0u);
}

// Reading into an in-place buffer too small for the block answers null with
// one error, until the buffer (at most capacity bytes) holds it all.
template <class Block, class Reader>
void ExpectReadOnlyIntoALargeEnoughBuffer(const Bytes& bytes, Reader reader, size_t capacity)
{
    std::vector<unsigned char> storage(capacity);
    bool read = false;
    for (size_t size = 0; size <= storage.size() && !read; size += 16) {
        gaitwork::memory::InPlaceAllocator allocator(storage.data(), size);
        LogRecorder log;
        read = Read<Block>(bytes, bytes.size(), allocator, reader) != nullptr;
        if (!read)
            EXPECT_EQ(LogRecorder::Entries().size(), 1u) << size;
    }
    EXPECT_TRUE(read);
}

} // namespace evaluation_test
