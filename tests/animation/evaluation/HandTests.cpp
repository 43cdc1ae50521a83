/*
 * Checks how finger muscles are written to a skeleton pose, how hand poses are reset and copied,
 * and how muscles and bones are named. The fixture builds a small skeleton with a bent starting
 * pose and maps the hand's bones onto it, and the tests then change muscles or the mapping and
 * look at the pose. Muscles are numbered four to a finger and bones three to a finger, and the
 * skeleton node is the bone number plus one.
 */
#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/Hand.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;

namespace {

// A root and the fifteen finger bones, each with axes of limits ±1.
class HandFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(1 + kHandBoneCount, kHandBoneCount, heap);
        InitHand(hand);
        for (int bone = 0; bone < kHandBoneCount; ++bone) {
            const int node = 1 + bone;
            // The first bone of each finger hangs from the root and the other two from the node
            // before: bone 3 is node 4 with parent 0, bone 4 is node 5 with parent 4.
            skeleton->m_Node[node].m_ParentId = bone % 3 == 0 ? 0 : node - 1;
            skeleton->m_Node[node].m_AxesId = bone;
            Axes& axes = skeleton->m_AxesArray[bone];
            axes.m_Type = 1;
            axes.m_Limit.m_Min = float4(-1, -1, -1, 0);
            axes.m_Limit.m_Max = float4(1, 1, 1, 0);
            hand.m_HandBoneIndex[bone] = node;
        }
        pose = CreateSkeletonPose(*skeleton, heap);
        for (uint32_t i = 0; i < pose->m_Count; ++i) {
            // No translation or rotation is left at its default except the root's, so a test can
            // tell a bone that was written from one that was left alone.
            pose->m_X[i].t = float4(0.1f * i, 0, 0, 0);
            pose->m_X[i].q = normalize(float4(0.05f * i, 0, 0, 1));
        }
        InitHandPose(handPose);
    }

    CountingAllocator heap;
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
    Hand hand;
    HandPose handPose;
};

TEST_F(HandFixture, AHandWithoutBonesLeavesThePose)
{
    // Drops the mapping made in SetUp; each bone index is -1 again.
    InitHand(hand);
    for (int32_t index : hand.m_HandBoneIndex)
        EXPECT_EQ(index, -1);
    // With muscles away from zero, a bone that was driven by mistake would not pass unnoticed.
    for (float& dof : handPose.m_DoFArray)
        dof = 0.5f;
    SkeletonPose* before = CreateSkeletonPose(*skeleton, heap);
    CopySkeletonPose(*pose, *before);
    HandPoseToSkeletonPose(hand, *skeleton, handPose, *pose);
    for (uint32_t i = 0; i < pose->m_Count; ++i)
        EXPECT_TRUE(bitequal(pose->m_X[i], before->m_X[i])) << i;
}

TEST_F(HandFixture, SpreadTurnsOnlyTheProximalBone)
{
    handPose.m_DoFArray[1 * 4 + 1] = 0.5f;  // index finger spread
    HandPoseToSkeletonPose(hand, *skeleton, handPose, *pose);
    // Index is finger 1, so its first bone is 1 * 3 = 3, found at node 4.
    const float4 proximal = pose->m_X[1 + 3].q;
    EXPECT_NE(proximal.y(), 0.0f);
    for (int bone = 0; bone < kHandBoneCount; ++bone) {
        const float4 q = pose->m_X[1 + bone].q;
        // These bones have zero muscles, yet they lose the tilt SetUp gave them: a mapped bone's
        // rotation is replaced, not added to. The translation stays.
        if (bone != 3)
            ExpectEqual(q, quatIdentity());
        EXPECT_EQ(pose->m_X[1 + bone].t.x(), 0.1f * static_cast<float>(1 + bone));
    }
    // The muscles come back from the bones they were set on.
    handPose.m_DoFArray[2 * 4 + 2] = -0.25f;  // middle finger, second stretch
    HandPoseToSkeletonPose(hand, *skeleton, handPose, *pose);
    // Finger 2, second bone: 2 * 3 + 1 = 7, at node 8. The stretch is read from z and the spread
    // from y. The index spread is still set in handPose, so it comes back as well.
    EXPECT_NEAR(SkeletonGetDoF(*skeleton, *pose, 1 + 7).z(), -0.25f, 1e-5f);
    EXPECT_NEAR(SkeletonGetDoF(*skeleton, *pose, 1 + 3).y(), 0.5f, 1e-5f);
}

TEST_F(HandFixture, BoneIndicesPastTheSkeletonAreSkipped)
{
    // The skeleton has 16 nodes, so 99 is out of range. Node 1 then has no bone mapped to it and
    // keeps its rotation from SetUp.
    hand.m_HandBoneIndex[0] = 99;
    handPose.m_DoFArray[0] = 0.5f;
    HandPoseToSkeletonPose(hand, *skeleton, handPose, *pose);
    ExpectEqual(pose->m_X[1].q, normalize(float4(0.05f, 0, 0, 1)));
}

TEST(HandPoseTests, InitAndCopyOfTheMuscles)
{
    HandPose source, destination;
    InitHandPose(source);
    EXPECT_TRUE(bitequal(source.m_GrabX, xform{}));
    EXPECT_EQ(source.m_Grab + source.m_InOut + source.m_CloseOpen + source.m_Override, 0.0f);
    for (int i = 0; i < kHandDoFCount; ++i)
        source.m_DoFArray[i] = 0.1f * i;
    InitHandPose(destination);
    // These differ from the source's zeros, so copying anything beyond the muscles would overwrite
    // them and show.
    destination.m_GrabX.t = float4(1, 2, 3, 0);
    destination.m_Grab = 0.7f;
    destination.m_Override = 0.2f;
    CopyHandPoseDoF(source, destination);
    for (int i = 0; i < kHandDoFCount; ++i)
        EXPECT_EQ(destination.m_DoFArray[i], 0.1f * i);
    ExpectEqual(destination.m_GrabX.t, float4(1, 2, 3, 0));
    EXPECT_EQ(destination.m_Grab, 0.7f);
    EXPECT_EQ(destination.m_Override, 0.2f);
}

TEST(HandNameTests, DisplayNamesOfMusclesAndBones)
{
    // Muscle 5 is 1 * 4 + 1, finger 1 and its second muscle; bone 14 is 4 * 3 + 2, the last bone
    // of the last finger.
    EXPECT_EQ(HumanHandMuscleName(5, true), "Left Index Spread");
    EXPECT_EQ(HumanHandMuscleName(0, false), "Right Thumb 1 Stretched");
    EXPECT_EQ(HumanHandMuscleName(19, true), "Left Little 3 Stretched");
    EXPECT_EQ(HumanHandBoneName(14, false), "Right Little Distal");
    EXPECT_EQ(HumanHandBoneName(4, true), "Left Index Intermediate");
    // One past the last muscle or bone still gives the side and its space, with empty names after
    // it.
    EXPECT_EQ(HumanHandMuscleName(20, true), "Left ");
    EXPECT_EQ(HumanHandBoneName(15, false), "Right ");
    EXPECT_STREQ(FingerName(5), "");
    EXPECT_STREQ(PhalangeName(3), "");
    EXPECT_STREQ(FingerDoFName(4), "");
}

} // namespace
