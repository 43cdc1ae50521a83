/*
 * Checks that a blend tree survives being written to bytes and read back, and that damaged input
 * is refused. Most tests start from SampleTree, write it, and either compare the tree read back
 * with the source or alter the tree or its bytes and expect a null result with one logged error.
 * Reads that should leave nothing behind use a separate counting allocator, so its live blocks
 * belong to the reader alone. The damage cases rely on the exact node order of SampleTree.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/BlendTreeTransfer.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/BlendTreeTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/TransferTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::TreeBuilder;

namespace {

// A 1D root over a leaf, a freeform 2D node of three leaves and a reversed,
// mirrored leaf.
BlendTreeConstant* SampleTree(TreeBuilder& builder)
{
    // The node positions are 0 for the root, 1 for leaf 10, 2 for this node, 3 for the reversed
    // leaf and 4 to 6 for this node's leaves. Each node but the root has one parent, which comes
    // before it.
    BlendTreeNodeConstant* blend2d =
        builder.Node2d(kBlendFreeformDirectional2d, {{0, 0}, {1, 0}, {0, 1}}, {4, 5, 6});
    BlendTreeNodeConstant* reversed = builder.Leaf(12, -1.5f);
    // Mirror, cycle offset and clip index are given values here so that the round trip has more
    // than initial values to carry for them.
    reversed->m_Mirror = true;
    reversed->m_CycleOffset = 0.25f;
    reversed->m_ClipIndex = 7;
    return builder.Tree({builder.Node1d({0, 1, 2}, {1, 2, 3}), builder.Leaf(10), blend2d, reversed,
                         builder.Leaf(20), builder.Leaf(21, 2.0f), builder.Leaf(22)});
}

// Reads from the first length bytes only, which lets a test cut the data short without copying it.
// The tree belongs to the caller and goes back to the same allocator.
BlendTreeConstant* ReadTree(const evaluation_test::Bytes& bytes, std::size_t length, memory::Allocator& allocator)
{
    return evaluation_test::Read<BlendTreeConstant>(bytes, length, allocator, ReadBlendTreeConstant);
}

// The first length bytes are refused with one error, naming field when one is
// given, and nothing stays allocated.
void ExpectRefused(const evaluation_test::Bytes& bytes, std::size_t length, const char* field = nullptr)
{
    CountingAllocator target;
    LogRecorder log;
    EXPECT_EQ(ReadTree(bytes, length, target), nullptr);
    // Fatal, because the message is taken from the first entry below.
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    const std::string& message = LogRecorder::Entries()[0].message;
    // rfind with position 0 can match only at the start, so this is a prefix test. The closing
    // quote is part of the prefix, so a longer field name that merely begins with field does not
    // pass.
    if (field != nullptr)
        EXPECT_EQ(message.rfind(std::string("BlendTreeConstant: field \"") + field + "\"", 0), 0u) << message;
    EXPECT_EQ(target.LiveBlocks(), 0u);
}

// Compares bytes, so floats must match to the bit and 0 differs from -0. It suits only element
// types without pointers of their own. With a count of 0 neither pointer is read, since either may
// be null.
template <class T>
void ExpectSameArray(uint32_t count, const OffsetPtr<T>& actual, const OffsetPtr<T>& expected, const char* field)
{
    if (count > 0)
        EXPECT_EQ(std::memcmp(actual.Get(), expected.Get(), sizeof(T) * count), 0) << field;
}

// Compares two nodes field by field, following their pointers into the blend data. The counts are
// fatal checks, because each one bounds the array comparison after it.
void ExpectSameNode(const BlendTreeNodeConstant& actual, const BlendTreeNodeConstant& expected)
{
    EXPECT_EQ(actual.m_BlendType, expected.m_BlendType);
    EXPECT_EQ(actual.m_BlendEventID, expected.m_BlendEventID);
    EXPECT_EQ(actual.m_BlendEventYID, expected.m_BlendEventYID);
    ASSERT_EQ(actual.m_ChildCount, expected.m_ChildCount);
    ExpectSameArray(actual.m_ChildCount, actual.m_ChildIndices, expected.m_ChildIndices, "m_ChildIndices");
    EXPECT_EQ(actual.m_ClipID, expected.m_ClipID);
    EXPECT_EQ(actual.m_ClipIndex, expected.m_ClipIndex);
    EXPECT_EQ(actual.m_Duration, expected.m_Duration);
    EXPECT_EQ(actual.m_CycleOffset, expected.m_CycleOffset);
    EXPECT_EQ(actual.m_Mirror, expected.m_Mirror);
    // Null blend data reads back as an empty record, kept.
    ASSERT_FALSE(actual.m_Blend1dData.IsNull());
    if (expected.m_Blend1dData.IsNull())
        EXPECT_EQ(actual.m_Blend1dData->m_ChildThresholdCount, 0u);
    if (const Blend1dDataConstant* data = expected.m_Blend1dData.Get()) {
        ASSERT_EQ(actual.m_Blend1dData->m_ChildThresholdCount, data->m_ChildThresholdCount);
        ExpectSameArray(data->m_ChildThresholdCount, actual.m_Blend1dData->m_ChildThresholdArray,
                        data->m_ChildThresholdArray, "m_ChildThresholdArray");
    }
    ASSERT_FALSE(actual.m_Blend2dData.IsNull());
    if (expected.m_Blend2dData.IsNull())
        EXPECT_EQ(actual.m_Blend2dData->m_ChildCount, 0u);
    if (const Blend2dDataConstant* data = expected.m_Blend2dData.Get()) {
        const Blend2dDataConstant& read = *actual.m_Blend2dData;
        const uint32_t n = data->m_ChildCount;
        ASSERT_EQ(read.m_ChildCount, n);
        ExpectSameArray(n, read.m_ChildPositionArray, data->m_ChildPositionArray, "m_ChildPositionArray");
        ExpectSameArray(n, read.m_ChildMagnitudeArray, data->m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        // The pair tables have n * n entries, so three children give nine in each.
        ExpectSameArray(n * n, read.m_ChildPairVectorArray, data->m_ChildPairVectorArray, "m_ChildPairVectorArray");
        ExpectSameArray(n * n, read.m_ChildPairAvgMagInvArray, data->m_ChildPairAvgMagInvArray,
                        "m_ChildPairAvgMagInvArray");
        // The neighbour lists hold pointers, which differ between two equal trees, so each list is
        // compared through its count and contents instead of as raw bytes.
        for (uint32_t i = 0; i < n; ++i) {
            const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
            ASSERT_EQ(read.m_ChildNeighborListArray[i].m_NeighborCount, list.m_NeighborCount);
            ExpectSameArray(list.m_NeighborCount, read.m_ChildNeighborListArray[i].m_NeighborArray,
                            list.m_NeighborArray, "m_NeighborArray");
        }
    }
}

// The leaves and duration of the tree at one input, as bits.
std::vector<uint32_t> EvaluatedBits(const BlendTreeConstant& tree, float x, float y, TreeBuilder& builder)
{
    ValueArrayConstant* parameters = evaluation_test::MakeConstant({kFloatType, kFloatType}, builder.allocator);
    ValueArray* values = CreateValueArray(*parameters, builder.allocator);
    values->m_FloatValues[0] = x;
    values->m_FloatValues[1] = y;
    BlendTreeInput input{parameters, values};
    BlendTreeOutput* output = CreateBlendTreeOutput(8, builder.allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeCount, builder.allocator);
    std::vector<ClipMuscleConstant> clips(3);
    std::vector<const ClipMuscleConstant*> clipList;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        InitClipMuscleConstant(clips[i]);
        clips[i].m_StopTime = static_cast<float>(i + 1);
        clipList.push_back(&clips[i]);
    }
    const uint32_t count = EvaluateBlendTree(tree, input, *output, *workspace, clipList.data(),
                                             static_cast<uint32_t>(clipList.size()), 0);
    // One word for the duration, then four for each leaf: weight, clip id, flags and cycle offset.
    // Two leaves make nine words, the second starting at word 5. The length depends on the leaf
    // count, so a different number of leaves also makes the vectors unequal.
    std::vector<uint32_t> bits(1 + count * 4);
    std::memcpy(&bits[0], &output->m_Duration, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const BlendTreeLeaf& leaf = output->m_Leaves[i];
        std::memcpy(&bits[1 + 4 * i], &leaf.m_Weight, 4);
        bits[2 + 4 * i] = static_cast<uint32_t>(leaf.m_ClipID);
        // Reverse takes the low bits and mirror starts at bit 8, so the two flags stay apart in
        // one word.
        bits[3 + 4 * i] = leaf.m_Reverse | (leaf.m_Mirror << 8);
        std::memcpy(&bits[4 + 4 * i], &leaf.m_CycleOffset, 4);
    }
    return bits;
}

class BlendTreeTransferTest : public ::testing::Test {
protected:
    // Runs before each test body, so the allocation manager is set up for this thread before a
    // test builds or reads a tree.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    TreeBuilder builder;
};

TEST_F(BlendTreeTransferTest, WrittenTreeReadsBackValueForValueAndEvaluatesToTheSameBits)
{
    BlendTreeConstant* tree = SampleTree(builder);
    const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*tree});
    // Apart from the builder's allocator, so that the live count at the end covers only what the
    // read allocated.
    CountingAllocator target;
    BlendTreeConstant* read = ReadTree(bytes, bytes.size(), target);
    ASSERT_NE(read, nullptr);
    // Fatal, as the loop indexes both node arrays by the source's count.
    ASSERT_EQ(read->m_NodeCount, tree->m_NodeCount);
    for (uint32_t k = 0; k < tree->m_NodeCount; ++k) {
        SCOPED_TRACE(k);
        ExpectSameNode(*read->m_NodeArray[k], *tree->m_NodeArray[k]);
    }
    // The first inputs reach each branch of the root: 0.5 blends leaf 10 with the 2D node, 1.25
    // blends the 2D node with the reversed leaf, and 1 selects the 2D node alone. Then 2 selects
    // the reversed leaf alone and -3 falls below the thresholds onto leaf 10.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0.5f, 0.3f}, {1.25f, 0.7f}, {1.0f, 0.0f},
                                                                    {2.0f, -1.0f}, {-3.0f, 0.0f}})
        EXPECT_EQ(EvaluatedBits(*read, x, y, builder), EvaluatedBits(*tree, x, y, builder)) << x << ", " << y;
    DestroyBlendTreeConstant(read, target);
    EXPECT_EQ(target.LiveBlocks(), 0u);
}

TEST_F(BlendTreeTransferTest, EmptyTreeAndNodesWithoutBlendDataReadBackEmpty)
{
    // The second tree is a single leaf as root. Its blend data pointers are null in the source,
    // which takes ExpectSameNode through its checks for empty records.
    for (BlendTreeConstant* tree : {builder.Tree({}), builder.Tree({builder.Leaf(3)})}) {
        const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*tree});
        CountingAllocator target;
        BlendTreeConstant* read = ReadTree(bytes, bytes.size(), target);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->m_NodeCount, tree->m_NodeCount);
        for (uint32_t k = 0; k < tree->m_NodeCount; ++k)
            ExpectSameNode(*read->m_NodeArray[k], *tree->m_NodeArray[k]);
        DestroyBlendTreeConstant(read, target);
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
    // Destroying a null tree must be accepted and do nothing that fails.
    DestroyBlendTreeConstant(nullptr, builder.allocator);
}

TEST_F(BlendTreeTransferTest, TypeTreeCarriesTheSerializedNames)
{
    BlendTreeConstant* tree = SampleTree(builder);
    TypeTree root;
    // The type tree is filled by passing the same transfer view through a different transfer, so
    // the names and types checked below come from the tree's own description of its fields.
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    BlendTreeConstantTransfer view{*tree};
    transfer.Transfer(view, "m_BlendTreeConstant");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "BlendTreeConstant");
    // A node is an "OffsetPtr" holding it; the 1D data is stored under the
    // 2D data's type name with its thresholds alone.
    const std::string node = "m_NodeArray.Array.data.data.";
    const std::string node1d = node + "m_Blend1dData.data";
    const std::string node2d = node + "m_Blend2dData.data.";
    const std::vector<std::pair<std::string, const char*>> nodes = {
        {"m_NodeArray", "vector"},
        {"m_NodeArray.Array.data", "OffsetPtr"},
        {"m_NodeArray.Array.data.data", "BlendTreeNodeConstant"},
        {node + "m_BlendType", "unsigned int"},
        {node + "m_BlendEventYID", "unsigned int"},
        {node + "m_ChildIndices.Array.data", "unsigned int"},
        {node + "m_Blend1dData", "OffsetPtr"},
        {node1d, "Blend2dDataConstant"},
        {node1d + ".m_ChildThresholdArray.Array.data", "float"},
        {node + "m_Blend2dData", "OffsetPtr"},
        {node + "m_Blend2dData.data", "Blend2dDataConstant"},
        {node2d + "m_ChildPositionArray.Array.data", "Vector2f"},
        {node2d + "m_ChildPositionArray.Array.data.y", "float"},
        {node2d + "m_ChildMagnitudeArray.Array.data", "float"},
        {node2d + "m_ChildPairVectorArray.Array.data", "Vector2f"},
        {node2d + "m_ChildPairAvgMagInvArray.Array.data", "float"},
        {node2d + "m_ChildNeighborListArray.Array.data", "MotionNeighborList"},
        {node2d + "m_ChildNeighborListArray.Array.data.m_NeighborArray.Array.data", "unsigned int"},
        {node + "m_ClipID", "unsigned int"},
        {node + "m_ClipIndex", "unsigned int"},
        {node + "m_Duration", "float"},
        {node + "m_CycleOffset", "float"},
        {node + "m_Mirror", "bool"},
    };
    for (const auto& [path, type] : nodes) {
        const TypeTree* found = FindTypeTreeChild(root, path.c_str());
        // Fatal, because a path that is not found gives null and the next line reads through it.
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(std::string(found->m_Type.c_str()), type) << path;
    }
    const TypeTree* blend1d = FindTypeTreeChild(root, node1d.c_str());
    // The list above shows only that expected fields are present; the count of one shows that the
    // 1D record carries no 2D fields despite its type name.
    ASSERT_EQ(blend1d->m_Children.size(), 1u);
    EXPECT_EQ(std::string(blend1d->m_Children.front().m_Name.c_str()), "m_ChildThresholdArray");
    EXPECT_EQ(FindTypeTreeChild(root, "m_NodeArray.Array.data.data")->m_Version, 2);
    for (const char* pairs : {"m_ChildPositionArray.Array.data", "m_ChildPairVectorArray.Array.data"})
        EXPECT_NE(FindTypeTreeChild(root, (node2d + pairs).c_str())->m_MetaFlag & kMetaVectorValue, 0) << pairs;
}

// Trees the writer accepts but the reader must refuse, each with one error
// naming the field; nothing stays allocated.
TEST_F(BlendTreeTransferTest, DamagedTreesAreRefusedWithOneErrorNamingTheField)
{
    // The field the error must name and a function that damages a sample tree in place.
    struct Case {
        const char* field;
        void (*damage)(BlendTreeConstant&);
    };
    // The root's children are {1, 2, 3} and node 2's are {4, 5, 6}, out of seven nodes. The index
    // cases cover 7, the first past the end, the root as its own child, an earlier node, the
    // largest 32-bit value, a repeated child and a child that already belongs to the root. The
    // count cases set two thresholds against three children and two children against three
    // positions. The last uses neighbour 3 where only 0 to 2 exist.
    const Case cases[] = {
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_ChildIndices[1] = 7; }},
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_ChildIndices[0] = 0; }},
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[2]->m_ChildIndices[0] = 1; }},
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_ChildIndices[2] = 0xFFFFFFFFu; }},
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[2]->m_ChildIndices[1] = 4; }},
        {"m_ChildIndices", [](BlendTreeConstant& t) { t.m_NodeArray[2]->m_ChildIndices[0] = 3; }},
        {"m_Blend1dData.m_ChildThresholdArray",
         [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdCount = 2; }},
        {"m_Blend2dData.m_ChildPositionArray", [](BlendTreeConstant& t) { t.m_NodeArray[2]->m_ChildCount = 2; }},
        {"m_Blend2dData.m_ChildNeighborListArray.m_NeighborArray",
         [](BlendTreeConstant& t) { t.m_NodeArray[2]->m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0] = 3; }},
    };
    for (const Case& c : cases) {
        // Damage changes the tree itself, so each case builds its own and none inherits the damage
        // of another.
        TreeBuilder local;
        BlendTreeConstant* tree = SampleTree(local);
        c.damage(*tree);
        const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*tree});
        SCOPED_TRACE(c.field);
        ExpectRefused(bytes, bytes.size(), c.field);
    }
}

// Stored counts patched in the bytes to run past the bytes left.
TEST_F(BlendTreeTransferTest, CountsPastTheBytesLeftAreRefused)
{
    BlendTreeConstant* tree = SampleTree(builder);
    const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*tree});
    struct Case {
        const char* field;
        std::size_t offset;
        uint32_t count;
    };
    // The node count leads; the root's child count follows its three ids.
    const Case cases[] = {
        {"m_NodeArray", 0, 0x40000000u},
        {"m_NodeArray", 0, static_cast<uint32_t>(bytes.size())},
        {"m_ChildIndices", 16, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        // A copy for each case keeps the written bytes intact for the next.
        evaluation_test::Bytes damaged = bytes;
        std::memcpy(&damaged[c.offset], &c.count, 4);
        SCOPED_TRACE(c.count);
        ExpectRefused(damaged, damaged.size(), c.field);
    }
}

TEST_F(BlendTreeTransferTest, TruncatedTreesAreRefusedWithOneError)
{
    const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*SampleTree(builder)});
    // Covers each length from 0 to one byte short of the whole, so the data ends inside every
    // field in turn. No field name is given, because it changes with the length.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(bytes, length);
    }
}

TEST_F(BlendTreeTransferTest, ReadingIntoTooSmallAnAllocatorAnswersNullWithOneError)
{
    const evaluation_test::Bytes bytes = evaluation_test::Write(BlendTreeConstantTransfer{*SampleTree(builder)});
    std::vector<unsigned char> storage(4096);
    bool read = false;
    // Grows the room by 16 bytes at a time from 0 until the read succeeds, so allocation fails at
    // different points of the read along the way. Each failure must give null and exactly one
    // error.
    for (std::size_t size = 0; size <= storage.size() && !read; size += 16) {
        // Made anew on the same storage in each round, so a failed attempt takes no room from the
        // next. The tree that is finally read lives in that storage and is not destroyed
        // separately.
        memory::InPlaceAllocator allocator(storage.data(), size);
        LogRecorder log;
        BlendTreeConstant* tree = ReadTree(bytes, bytes.size(), allocator);
        read = tree != nullptr;
        if (!read)
            EXPECT_EQ(LogRecorder::Entries().size(), 1u) << size;
    }
    // Without this the loop could end with every size refused and the test would still pass.
    EXPECT_TRUE(read);
}

} // namespace
