/*
 * Writes animation blocks to bytes through their transfer views, reads them back, and checks the
 * values, the serialized type names and the refusal of damaged data. Test data is built on the
 * fixture's heap; evaluation_test::Write turns a view of it into bytes, and evaluation_test::Read
 * hands a reader those bytes, a length and an allocator. Damage is done to the block before
 * writing or to the bytes after it, and a shorter length cuts the data off. The refusal tests read
 * into an allocator of their own, under a LogRecorder, so that what they count belongs to that
 * read alone.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/TransferTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::MakeConstant;

namespace {


// The parents {-1, 0, 1, 1} form a valid tree: node 0 is the root, and a parent has a lower index
// than its children. The axes ids give nodes 1 and 2 the two axes records, while -1 leaves nodes 0
// and 3 without one. BadSkeletonsAreRefusedWithOneError starts from this data and breaks one rule
// per case, so a change here can change what its cases test.
Skeleton* SampleSkeleton(memory::Allocator& allocator)
{
    Skeleton* skeleton = CreateSkeleton(4, 2, allocator);
    const int32_t parents[] = {-1, 0, 1, 1};
    const int32_t axes[] = {-1, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        skeleton->m_Node[i] = Node{parents[i], axes[i]};
        skeleton->m_ID[i] = 0xA0 + i;
    }
    Axes& first = skeleton->m_AxesArray[0];
    first.m_PreQ = normalize(float4(0.1f, 0.2f, 0.3f, 1));
    first.m_Limit.m_Min = float4(-0.5f, -1, -0.25f, 0);
    first.m_Limit.m_Max = float4(0.5f, 1, 0.75f, 0);
    first.m_Length = 0.4f;
    first.m_Type = 3;
    skeleton->m_AxesArray[1].m_Sgn = float4(-1, 1, -1, 1);
    return skeleton;
}

class BlockTransferTest : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
    // The test framework builds a new fixture for each test, so counts do not carry over from one
    // test to the next.
    CountingAllocator heap;
};

TEST_F(BlockTransferTest, SkeletonPoseAndConstantReadBackValueForValue)
{
    Skeleton* skeleton = SampleSkeleton(heap);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
    for (uint32_t i = 0; i < 4; ++i) {
        // The fourth lane of t is 0.5, not a neutral 0 or 1, so a transfer that drops or resets
        // that lane fails the comparison below.
        pose->m_X[i].t = float4(1.0f * i, 2, 3, 0.5f);
        pose->m_X[i].q = normalize(float4(0.1f * i, 0.2f, -0.3f, 1));
        pose->m_X[i].s = float4(1, 2, 3, 1);
    }
    ValueArrayConstant* constant = MakeConstant({kFloatType, kQuaternionType, kTriggerType, kFloatType, 0}, heap);
    constant->m_ValueArray[2].m_TypeID = 77;

    memory::ChainedAllocator chained(4096);
    const evaluation_test::Bytes skeletonBytes = evaluation_test::Write(SkeletonTransfer{*skeleton});
    Skeleton* readSkeleton = evaluation_test::Read<Skeleton>(skeletonBytes, skeletonBytes.size(), chained, ReadSkeleton);
    ASSERT_NE(readSkeleton, nullptr);
    ASSERT_EQ(readSkeleton->m_Count, 4u);
    ASSERT_EQ(readSkeleton->m_AxesCount, 2u);
    // Comparing raw memory works for nodes because a node is two 32-bit integers, 8 bytes with no
    // padding between or after them.
    EXPECT_EQ(std::memcmp(readSkeleton->m_Node.Get(), skeleton->m_Node.Get(), 4 * sizeof(Node)), 0);
    EXPECT_EQ(std::memcmp(readSkeleton->m_ID.Get(), skeleton->m_ID.Get(), 4 * sizeof(uint32_t)), 0);
    for (uint32_t i = 0; i < 2; ++i) {
        // Field by field: the record's tail padding carries nothing.
        const Axes& read = readSkeleton->m_AxesArray[i];
        const Axes& written = skeleton->m_AxesArray[i];
        EXPECT_TRUE(bitequal(read.m_PreQ, written.m_PreQ) && bitequal(read.m_PostQ, written.m_PostQ) &&
                    bitequal(read.m_Sgn, written.m_Sgn) && bitequal(read.m_Limit.m_Min, written.m_Limit.m_Min) &&
                    bitequal(read.m_Limit.m_Max, written.m_Limit.m_Max))
            << i;
        EXPECT_EQ(read.m_Length, written.m_Length);
        EXPECT_EQ(read.m_Type, written.m_Type);
    }

    const evaluation_test::Bytes poseBytes = evaluation_test::Write(SkeletonPoseTransfer{*pose});
    // A 4-byte count, then four transforms of three float4 values, 3 * 16 = 48 bytes each: 196
    // bytes, with no padding after the count.
    EXPECT_EQ(poseBytes.size(), 4u + 4u * 48u);
    SkeletonPose* readPose = evaluation_test::Read<SkeletonPose>(poseBytes, poseBytes.size(), chained, ReadSkeletonPose);
    ASSERT_NE(readPose, nullptr);
    ASSERT_EQ(readPose->m_Count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(bitequal(readPose->m_X[i], pose->m_X[i])) << i;
    // The skeleton was read through the same allocator just before, so the 16-byte alignment must
    // hold from wherever that read left it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(readPose->m_X.Get()) % 16, 0u);

    const evaluation_test::Bytes constantBytes = evaluation_test::Write(ValueArrayConstantTransfer{*constant});
    ValueArrayConstant* readConstant =
        evaluation_test::Read<ValueArrayConstant>(constantBytes, constantBytes.size(), chained, ReadValueArrayConstant);
    ASSERT_NE(readConstant, nullptr);
    ASSERT_EQ(readConstant->m_Count, 5u);
    EXPECT_EQ(std::memcmp(readConstant->m_ValueArray.Get(), constant->m_ValueArray.Get(), 5 * sizeof(ValueConstant)), 0);
}

TEST_F(BlockTransferTest, EmptyBlocksReadBackEmpty)
{
    Skeleton* skeleton = CreateSkeleton(0, 0, heap);
    memory::ChainedAllocator chained(256);
    const evaluation_test::Bytes bytes = evaluation_test::Write(SkeletonTransfer{*skeleton});
    Skeleton* read = evaluation_test::Read<Skeleton>(bytes, bytes.size(), chained, ReadSkeleton);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Count, 0u);
    // A count of zero has to leave the array pointers null, so code that walks these arrays must
    // go by the count.
    EXPECT_TRUE(read->m_Node.IsNull() && read->m_ID.IsNull() && read->m_AxesArray.IsNull());
}

TEST_F(BlockTransferTest, TypeTreesCarryTheSerializedNames)
{
    Skeleton* skeleton = SampleSkeleton(heap);
    TypeTree root;
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    SkeletonTransfer view{*skeleton};
    transfer.Transfer(view, "m_Skeleton");
    // The first node transferred is the tree's root.
    EXPECT_EQ(std::string(root.m_Name.c_str()), "m_Skeleton");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "Skeleton");
    const TypeTree* nodes = FindTypeTreeChild(root, "m_Node");
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(std::string(nodes->m_Type.c_str()), "vector");
    // Paths are dotted, and a vector adds two levels: its Array node and, below that, the data
    // node that describes one element. The fields of a node record are therefore found under
    // m_Node.Array.data.
    const TypeTree* parent = FindTypeTreeChild(root, "m_Node.Array.data.m_ParentId");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(std::string(parent->m_Type.c_str()), "int");
    const TypeTree* limit = FindTypeTreeChild(root, "m_AxesArray.Array.data.m_Limit.m_Max.w");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(std::string(limit->m_Type.c_str()), "float");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_AxesArray.Array.data.m_Limit")->m_Type.c_str()), "Limit");
    EXPECT_EQ(std::string(FindTypeTreeChild(root, "m_AxesArray.Array.data.m_PreQ")->m_Type.c_str()), "float4");

    HandPose handPose;
    InitHandPose(handPose);
    TypeTree poseRoot;
    TypeTreeTransfer poseTransfer(poseRoot, 0, nullptr, 0);
    HandPoseTransfer poseView{handPose};
    poseTransfer.Transfer(poseView, "m_LeftHandPose");
    EXPECT_EQ(std::string(poseRoot.m_Type.c_str()), "HandPose");
    EXPECT_EQ(std::string(FindTypeTreeChild(poseRoot, "m_GrabX")->m_Type.c_str()), "xform");
    // This array gets another type name than m_Node, which is a "vector". Both names are part of
    // the serialized description, so they must not be swapped.
    EXPECT_EQ(std::string(FindTypeTreeChild(poseRoot, "m_DoFArray")->m_Type.c_str()), "staticvector");
    EXPECT_NE(FindTypeTreeChild(poseRoot, "m_Grab"), nullptr);
    EXPECT_NE(FindTypeTreeChild(poseRoot, "m_GrabX.q.w"), nullptr);
}

TEST_F(BlockTransferTest, HandsAndHandPosesRoundTrip)
{
    Hand hand;
    InitHand(hand);
    hand.m_HandBoneIndex[3] = 12;
    HandPose pose;
    InitHandPose(pose);
    pose.m_GrabX.t = float4(1, 2, 3, 4);
    pose.m_DoFArray[19] = 0.5f;
    pose.m_InOut = 0.25f;
    const evaluation_test::Bytes handBytes = evaluation_test::Write(HandTransfer{hand});
    // A 4-byte count comes before the 15 bone indices of 4 bytes, which makes 64 bytes.
    EXPECT_EQ(handBytes.size(), 4u + 15u * 4u);
    const evaluation_test::Bytes poseBytes = evaluation_test::Write(HandPoseTransfer{pose});
    Hand readHand;
    InitHand(readHand);
    HandPose readPose;
    InitHandPose(readPose);
    // The view refers to readHand, so the transfer fills that object in place. The callback has no
    // new block to hand back and returns null, which is no sign of failure here.
    evaluation_test::Read<void>(handBytes, handBytes.size(), heap, [&](BinaryReadTransfer& t, memory::Allocator&) -> void* {
        HandTransfer{readHand}.Transfer(t);
        return nullptr;
    });
    evaluation_test::Read<void>(poseBytes, poseBytes.size(), heap, [&](BinaryReadTransfer& t, memory::Allocator&) -> void* {
        HandPoseTransfer{readPose}.Transfer(t);
        return nullptr;
    });
    EXPECT_EQ(std::memcmp(readHand.m_HandBoneIndex, hand.m_HandBoneIndex, sizeof hand.m_HandBoneIndex), 0);
    EXPECT_TRUE(bitequal(readPose.m_GrabX, pose.m_GrabX));
    EXPECT_EQ(readPose.m_DoFArray[19], 0.5f);
    EXPECT_EQ(readPose.m_InOut, 0.25f);
}

// Damaged data is refused with one error that names the block and the field.
TEST_F(BlockTransferTest, BadSkeletonsAreRefusedWithOneError)
{
    struct Case {
        const char* name;
        void (*damage)(Skeleton&);
        const char* field;
    };
    // A parent must have a lower index than its node, so 3 for node 1 and 2 for node 2 are both
    // refused, and -1 is accepted for node 0 but not for node 3. With two axes records the valid
    // axes ids are -1, 0 and 1, which puts 2 just past the end and -5 below the one negative value
    // allowed.
    const Case cases[] = {
        {"parent after its node", [](Skeleton& s) { s.m_Node[1].m_ParentId = 3; }, "m_ParentId"},
        {"parent is the node", [](Skeleton& s) { s.m_Node[2].m_ParentId = 2; }, "m_ParentId"},
        {"second root", [](Skeleton& s) { s.m_Node[3].m_ParentId = -1; }, "m_ParentId"},
        {"axes past the array", [](Skeleton& s) { s.m_Node[1].m_AxesId = 2; }, "m_AxesId"},
        {"negative axes", [](Skeleton& s) { s.m_Node[1].m_AxesId = -5; }, "m_AxesId"},
        {"fewer ids than nodes", [](Skeleton& s) { s.m_Count = 4; }, "m_ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skeleton* skeleton = SampleSkeleton(heap);
        c.damage(*skeleton);
        evaluation_test::Bytes bytes = evaluation_test::Write(SkeletonTransfer{*skeleton});
        // The damage function of this case sets m_Count to the 4 it already holds. The mismatch is
        // made in the written bytes instead, since the block has one count for both nodes and ids.
        if (std::strcmp(c.field, "m_ID") == 0) {
            // Rewrite the id count as 3.
            const uint32_t three = 3;
            // The id count follows the 4-byte node count and four 8-byte nodes, at byte 4 + 32 =
            // 36.
            std::memcpy(bytes.data() + 4 + 4 * 8, &three, 4);
        }
        // The source skeleton stays on the fixture's heap, so blocks still live in this allocator
        // could come only from the refused read.
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<Skeleton>(bytes, bytes.size(), target, ReadSkeleton), nullptr);
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        const std::string& message = LogRecorder::Entries()[0].message;
        EXPECT_NE(message.find("Skeleton"), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
        // A refused read must give back whatever it had allocated before it met the bad field.
        EXPECT_EQ(target.LiveBlocks(), 0u);
    }
}

TEST_F(BlockTransferTest, TruncatedBlocksAndCountsPastTheEndAreRefused)
{
    Skeleton* skeleton = SampleSkeleton(heap);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
    ValueArrayConstant* constant = MakeConstant({kFloatType, kIntType}, heap);
    struct Case {
        const char* block;
        evaluation_test::Bytes bytes;
        // The three readers return different pointer types, so lambdas without captures wrap them
        // into one function pointer type that returns void*.
        void* (*read)(BinaryReadTransfer&, memory::Allocator&);
    };
    Case cases[] = {
        {"Skeleton", evaluation_test::Write(SkeletonTransfer{*skeleton}),
         [](BinaryReadTransfer& t, memory::Allocator& a) -> void* { return ReadSkeleton(t, a); }},
        {"SkeletonPose", evaluation_test::Write(SkeletonPoseTransfer{*pose}),
         [](BinaryReadTransfer& t, memory::Allocator& a) -> void* { return ReadSkeletonPose(t, a); }},
        {"ValueArrayConstant", evaluation_test::Write(ValueArrayConstantTransfer{*constant}),
         [](BinaryReadTransfer& t, memory::Allocator& a) -> void* { return ReadValueArrayConstant(t, a); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Every length short of the full size is tried, so the cut falls inside the counts,
        // between fields and inside single elements. Length 0 does not even hold the first count.
        for (size_t length = 0; length < c.bytes.size(); ++length) {
            CountingAllocator target;
            LogRecorder log;
            EXPECT_EQ(evaluation_test::Read<void>(c.bytes, length, target, c.read), nullptr) << length;
            ASSERT_EQ(LogRecorder::Entries().size(), 1u) << length;
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the block's name.
            EXPECT_EQ(LogRecorder::Entries()[0].message.rfind(std::string(c.block) + ": field \"", 0), 0u)
                << LogRecorder::Entries()[0].message;
            EXPECT_EQ(target.LiveBlocks(), 0u);
        }
        // A huge first count.
        const uint32_t huge = 0x7FFFFFFF;
        // The first four bytes of these three blocks are an element count. It is overwritten after
        // the truncation loop, which needs the bytes intact.
        std::memcpy(c.bytes.data(), &huge, 4);
        CountingAllocator target;
        LogRecorder log;
        EXPECT_EQ(evaluation_test::Read<void>(c.bytes, c.bytes.size(), target, c.read), nullptr);
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        EXPECT_NE(LogRecorder::Entries()[0].message.find("past the bytes left"), std::string::npos);
        // One allocation is the limit for the whole read, so the count has to be checked against
        // the bytes left before memory for that many elements is requested.
        EXPECT_EQ(target.allocations, 1);
    }
}

TEST_F(BlockTransferTest, ConstantsWhoseIndicesPassTheirTypeAreRefused)
{
    ValueArrayConstant* constant = MakeConstant({kFloatType, kIntType, kFloatType}, heap);
    // An index counts within its own type. The constant has three values but one int, whose valid
    // index is 0, so 1 is refused although it is below the total and would fit the two floats.
    constant->m_ValueArray[1].m_Index = 1;
    const evaluation_test::Bytes bytes = evaluation_test::Write(ValueArrayConstantTransfer{*constant});
    CountingAllocator target;
    LogRecorder log;
    EXPECT_EQ(evaluation_test::Read<ValueArrayConstant>(bytes, bytes.size(), target, ReadValueArrayConstant), nullptr);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("m_Index"), std::string::npos);
}

} // namespace
