/*
 * Runs a ColorRGBA through type tree generation, binary writing and binary reading. One test
 * inspects the tree's node and its children; the other writes a colour to memory, compares the raw
 * bytes and reads them back into a second colour. Together they hold the declared layout and the
 * written bytes to the same four floats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// The float colour's field helpers: the type tree declares what the binary
// transfers write, four floats in r, g, b, a order.
TEST(ColorRGBATransferTest, TypeTreeFlagsTheNodeAndDescribesTheFourChannels)
{
    ColorRGBA color(0.25f, 0.5f, 0.75f, 1.0f);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.OpenNode("Base", "Holder", nullptr, 0);
    color.TransferTypeTree(transfer, "m_Color", 0x800);
    transfer.CloseNode();

    const TypeTree* node = FindTypeTreeChild(tree, "m_Color");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->m_Type.c_str()), "ColorRGBA");
    // The 0x800 passed in comes back joined by 0x200000; each channel below carries the same two
    // bits plus 1.
    EXPECT_EQ(node->m_MetaFlag, 0x200800);
    EXPECT_EQ(node->m_ByteSize, 16);
    std::vector<std::string> names;
    for (const TypeTree& child : node->m_Children) {
        names.emplace_back(child.m_Name.c_str());
        EXPECT_EQ(std::string(child.m_Type.c_str()), "float");
        EXPECT_EQ(child.m_ByteSize, 4);
        EXPECT_EQ(child.m_MetaFlag, 0x200801) << child.m_Name.c_str();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"r", "g", "b", "a"}));
}

TEST(ColorRGBATransferTest, WriteAndReadCarryTheFourFloatsInOrder)
{
    // Four different values, so that two swapped channels show up in the byte comparison.
    ColorRGBA color(0.25f, 0.5f, 0.75f, 1.0f);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write;
    write.GetCursor().Begin(writer);
    color.TransferWrite(write);
    write.GetCursor().Complete();

    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The size has to match first, or memcmp could read past the end of a shorter buffer.
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);

    ColorRGBA read;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    read.TransferRead(transfer);
    EXPECT_EQ(read, color);
}
