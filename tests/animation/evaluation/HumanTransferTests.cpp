/*
 * Writes a human or a human pose to bytes, reads it back and checks that valid data survives and
 * damaged data is refused. A refused human has to come back as null, leave one log entry and
 * release whatever it had allocated. For that, tests give the reader a counting allocator and
 * record the log while it runs. The round trip goes beyond comparing fields and also retargets
 * with both humans, since a broken reference inside the record would show up there. The last test
 * inspects the type tree, whose names and types describe the stored layout.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/HumanTransfer.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"
#include "tests/animation/evaluation/TransferTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using humanoid_fixture::Humanoid;

namespace {

using evaluation_test::Bytes;
using evaluation_test::Write;

// Reads the first length bytes, which may be fewer than were written. The human is built in the
// given allocator, and on success the caller has to release it with DestroyHuman and that same
// allocator.
Human* Read(const Bytes& bytes, size_t length, memory::Allocator& allocator)
{
    return evaluation_test::Read<Human>(bytes, length, allocator, ReadHuman);
}

// The fixture's human with a handle and a collider, so every field carries data.
struct WrittenHuman {
    WrittenHuman()
    {
        Human& human = body.human();
        human.m_HandlesCount = 1;
        // The human refers to the handle and collider kept in this object, so they have to live
        // for as long as the human is used.
        human.m_Handles = &handle;
        handle.m_ID = 77;
        handle.m_ParentHumanIndex = kRightHand;
        human.m_ColliderCount = 1;
        human.m_ColliderArray = &collider;
        collider.m_MaxLimitY = 0.4f;
        human.m_ColliderIndex[kHead] = 0;
        // Neither this nor the leg stretch equals its initial value of 1 and 0.05, so a field that
        // was skipped on reading would show.
        human.m_Scale = 1.25f;
        human.m_LegStretch = 0.1f;
        // Taken last, so it holds all the values set above. A later change to the human is not in
        // these bytes and needs a new Write.
        bytes = Write(HumanTransfer{human});
    }
    Humanoid body;
    Handle handle;
    Collider collider;
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
};

} // namespace

TEST(HumanTransfer, RoundTripKeepsEveryField)
{
    WrittenHuman written;
    CountingAllocator heap;
    Human* read = Read(written.bytes, written.bytes.size(), heap);
    ASSERT_NE(read, nullptr);
    const Human& original = written.body.human();
    EXPECT_EQ(std::memcmp(read->m_HumanBoneIndex, original.m_HumanBoneIndex, sizeof read->m_HumanBoneIndex), 0);
    EXPECT_EQ(std::memcmp(read->m_HumanBoneMass, original.m_HumanBoneMass, sizeof read->m_HumanBoneMass), 0);
    EXPECT_EQ(read->m_ColliderIndex[kHead], 0);
    EXPECT_EQ(read->m_Scale, 1.25f);
    EXPECT_EQ(read->m_LegStretch, 0.1f);
    EXPECT_TRUE(read->m_HasLeftHand && read->m_HasRightHand);
    EXPECT_TRUE(bitequal(read->m_RootX, original.m_RootX));
    ASSERT_EQ(read->m_HandlesCount, 1u);
    EXPECT_EQ(read->m_Handles[0].m_ID, 77u);
    ASSERT_EQ(read->m_ColliderCount, 1u);
    EXPECT_EQ(read->m_ColliderArray[0].m_MaxLimitY, 0.4f);
    EXPECT_EQ(read->m_Skeleton->m_Count, 60u);
    EXPECT_EQ(read->m_RightHand->m_HandBoneIndex[14], original.m_RightHand->m_HandBoneIndex[14]);
    // The read human evaluates to the same bits as the one it was written from.
    HumanPose pose, outA, outB;
    // Both output poses start from the same state, so the two evaluations differ in the human
    // alone.
    InitHumanPose(pose);
    InitHumanPose(outA);
    InitHumanPose(outB);
    pose.m_DoFArray[36] = 0.4f;
    pose.m_RootX.t = float4(0.1f, 0.9f, 0.2f, 0);
    // These poses are sized by the read human's own skeleton, which has to be usable by now.
    SkeletonPose* localA = CreateSkeletonPose(*read->m_Skeleton, heap);
    SkeletonPose* globalA = CreateSkeletonPose(*read->m_Skeleton, heap);
    SkeletonPose* localB = written.body.NewPose();
    SkeletonPose* globalB = written.body.NewPose();
    ASSERT_TRUE(HumanPoseToSkeletonPose(*read, pose, nullptr, xform{}, outA, *localA, *globalA));
    ASSERT_TRUE(HumanPoseToSkeletonPose(original, pose, nullptr, xform{}, outB, *localB, *globalB));
    // Compares the raw bytes of all 60 nodes, so even a rounding difference fails.
    EXPECT_EQ(std::memcmp(localA->m_X.Get(), localB->m_X.Get(), sizeof(xform) * 60), 0);
    // The poses share the counting heap with the human, so they have to be destroyed as well
    // before the live count can reach zero.
    DestroySkeletonPose(localA, heap);
    DestroySkeletonPose(globalA, heap);
    DestroyHuman(read, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(HumanTransfer, EveryTruncationIsRefusedWithOneError)
{
    WrittenHuman written;
    // A step of 7 shares no factor with 4, so the cuts fall at each offset within a four-byte
    // unit: 0, 7, 14 and 21 leave 0, 3, 2 and 1. Length 0 covers an empty stream.
    for (size_t length = 0; length < written.bytes.size(); length += 7) {
        // A fresh heap and recorder for each length keep one failure from being counted in the
        // next.
        CountingAllocator heap;
        LogRecorder log;
        EXPECT_EQ(Read(written.bytes, length, heap), nullptr) << length;
        EXPECT_EQ(LogRecorder::Entries().size(), 1u) << length;
        EXPECT_EQ(heap.LiveBlocks(), 0u) << length;
    }
}

// The stream ending inside the padding after the hand flags.
TEST(HumanTransfer, ATruncationInsideTheClosingPaddingIsRefusedWithOneError)
{
    WrittenHuman written;
    // The flags take two bytes and the padding two more, so cuts of one and two bytes leave both
    // flags whole.
    for (size_t cut = 1; cut <= 2; ++cut) {
        CountingAllocator heap;
        LogRecorder log;
        EXPECT_EQ(Read(written.bytes, written.bytes.size() - cut, heap), nullptr) << cut;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << cut;
        // The values are all present, so the error has to name the last field, whose alignment
        // could not be completed.
        EXPECT_NE(LogRecorder::Entries()[0].message.find("m_HasRightHand"), std::string::npos);
        EXPECT_EQ(heap.LiveBlocks(), 0u) << cut;
    }
}

TEST(HumanTransfer, InvalidBonesAreRefusedByName)
{
    // One bad bone index for each case, with the field that the error has to name.
    struct Case {
        int bone;
        int32_t index;
        const char* field;
    };
    const Case cases[] = {
        {kLeftLowerArm, -1, "m_HumanBoneIndex"},  // a required bone missing
        {kJaw, 60, "m_HumanBoneIndex"},           // past the skeleton
        {kChest, -2, "m_HumanBoneIndex"},
        {kHips, 10, "m_HumanBoneIndex"},          // hips not under the root
    };
    for (const Case& c : cases) {
        WrittenHuman written;
        written.body.human().m_HumanBoneIndex[c.bone] = c.index;
        // Written again because the bytes made by the constructor still hold the valid index.
        const Bytes bytes = Write(HumanTransfer{written.body.human()});
        CountingAllocator heap;
        LogRecorder log;
        EXPECT_EQ(Read(bytes, bytes.size(), heap), nullptr) << c.bone;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        // Searching backwards from position 0 can match at the start alone, so this tests that the
        // message begins with the field's name.
        EXPECT_EQ(LogRecorder::Entries()[0].message.rfind(std::string("Human: field \"") + c.field + "\"", 0), 0u)
            << LogRecorder::Entries()[0].message;
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }
    // A hand or collider index outside its array.
    WrittenHuman hand;
    // Past the 60 nodes, so the hand is at fault; the error names the hand as a whole and not the
    // index array within it.
    hand.body.human().m_LeftHand->m_HandBoneIndex[3] = 61;
    hand.body.human().m_ColliderIndex[kHips] = 0;
    Bytes bytes = Write(HumanTransfer{hand.body.human()});
    CountingAllocator heap;
    LogRecorder log;
    EXPECT_EQ(Read(bytes, bytes.size(), heap), nullptr);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("\"m_LeftHand\""), std::string::npos);
}

TEST(HumanTransfer, HumanPoseRoundTrip)
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_GoalArray[3].m_WeightR = 0.5f;
    pose.m_DoFArray[51] = -0.25f;
    pose.m_RightHandPose.m_DoFArray[19] = 0.75f;
    pose.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    const Bytes bytes = Write(HumanPoseTransfer{pose});
    // The whole stream, and the same stream one byte short.
    for (size_t length : {bytes.size(), bytes.size() - 1}) {
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(source, 0, length);
        // Not initialized here, so the reader has to supply each value that the bit comparison
        // looks at.
        HumanPose read;
        LogRecorder log;
        const bool whole = length == bytes.size();
        EXPECT_EQ(ReadHumanPose(transfer, read), whole);
        // The cursor is ended after success and failure alike, which pairs it with the Begin
        // above.
        transfer.GetCursor().End();
        if (whole)
            EXPECT_TRUE(humanoid_fixture::SamePoseBits(read, pose));
        EXPECT_EQ(LogRecorder::Entries().size(), whole ? 0u : 1u);
    }
}

TEST(HumanTransfer, TypeTreeNamesTheFields)
{
    Humanoid body;
    TypeTree root;
    // This transfer records the names and types of the fields it visits; no bytes are written.
    TypeTreeTransfer transfer(root, 0, nullptr, 0);
    HumanTransfer view{body.human()};
    transfer.Transfer(view, "m_Human");
    EXPECT_EQ(std::string(root.m_Type.c_str()), "Human");
    struct Field {
        const char* path;
        const char* type;
    };
    // In these paths a vector has a child Array whose child data stands for one element, so
    // m_Handles.Array.data.m_ID is the ID within a handle. Fixed-size arrays appear as
    // staticvector.
    const Field fields[] = {
        {"m_RootX", "xform"},           {"m_Skeleton", "Skeleton"},        {"m_SkeletonPose", "SkeletonPose"},
        {"m_LeftHand", "Hand"},         {"m_Handles", "vector"},           {"m_Handles.Array.data.m_ID", "unsigned int"},
        {"m_ColliderArray", "vector"},  {"m_ColliderArray.Array.data", "Collider"},
        {"m_HumanBoneIndex", "staticvector"}, {"m_HumanBoneMass", "staticvector"}, {"m_FeetSpacing", "float"},
        {"m_HasRightHand", "bool"},
    };
    for (const Field& field : fields) {
        const TypeTree* node = FindTypeTreeChild(root, field.path);
        // Stops the test on a missing field, because the next line reads through the pointer.
        ASSERT_NE(node, nullptr) << field.path;
        EXPECT_EQ(std::string(node->m_Type.c_str()), field.type) << field.path;
    }
    HumanPose pose;
    InitHumanPose(pose);
    TypeTree poseRoot;
    TypeTreeTransfer poseTransfer(poseRoot, 0, nullptr, 0);
    HumanPoseTransfer poseView{pose};
    poseTransfer.Transfer(poseView, "m_Pose");
    EXPECT_EQ(std::string(FindTypeTreeChild(poseRoot, "m_GoalArray.Array.data")->m_Type.c_str()), "HumanGoal");
    EXPECT_NE(FindTypeTreeChild(poseRoot, "m_GoalArray.Array.data.m_WeightR"), nullptr);
    EXPECT_EQ(std::string(FindTypeTreeChild(poseRoot, "m_RightHandPose")->m_Type.c_str()), "HandPose");
}
