#pragma once

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/animation/evaluation/Allocator.h"

namespace evaluation_test {

// Blocks written through their views and read back from the first length bytes.
using Bytes = LabeledArray<uint8_t>;

template <class View>
Bytes Write(View view)
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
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

} // namespace evaluation_test
