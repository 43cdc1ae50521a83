/*
 * Checks the basic operations on human records and poses: name and muscle tables, initial values,
 * reset, full and masked copies, and the mask's leg test. The copy and reset tests start from
 * poses numbered from a base value, so a wrong source or index shows as a wrong number. Across
 * these tests, transforms and muscles are what gets copied or cleared, while goal weights and
 * look-at weights are left alone. A masked copy also clears the parts it does not select, so its
 * destination holds no stale motion.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/animation/evaluation/Human.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::ExpectEqual;

namespace {

// A pose whose every animated value differs from the others and from its initial value.
HumanPose NumberedPose(float base)
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = float4(base, base + 1, base + 2, 0);
    pose.m_RootX.q = normalize(float4(0.1f, 0.2f, 0.3f, 1));
    pose.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    for (int g = 0; g < kHumanGoalCount; ++g) {
        pose.m_GoalArray[g].m_X.t = float4(base + g, 0, 0, 0);
        pose.m_GoalArray[g].m_WeightT = 0.1f * g;
    }
    for (int d = 0; d < kHumanDoFCount; ++d)
        pose.m_DoFArray[d] = base + 0.01f * d;
    for (int d = 0; d < kHandDoFCount; ++d) {
        pose.m_LeftHandPose.m_DoFArray[d] = base - 0.01f * d;
        // The extra 0.5 keeps the right hand's values clear of the left hand's.
        pose.m_RightHandPose.m_DoFArray[d] = base + 0.5f + 0.01f * d;
    }
    return pose;
}

} // namespace

TEST(HumanRecords, NamesFollowTheTables)
{
    EXPECT_STREQ(HumanBoneName(0), "Hips");
    EXPECT_STREQ(HumanBoneName(8), "Chest");
    EXPECT_STREQ(HumanBoneName(23), "Jaw");
    EXPECT_STREQ(HumanDoFName(0), "Spine Front-Back");
    EXPECT_STREQ(HumanDoFName(36), "Left Arm Down-Up");
    EXPECT_STREQ(HumanDoFName(51), "Right Hand In-Out");
}

TEST(HumanRecords, EveryDoFDrivesExactlyOneBoneComponent)
{
    // Counts the bone components that name each muscle. A count of zero would be a muscle that
    // moves nothing, and two would move two components with one value; a negative entry means that
    // the component has no muscle.
    int uses[kHumanDoFCount] = {};
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        for (int c = 0; c < 3; ++c)
            if (HumanBoneDoF(bone, c) >= 0)
                ++uses[HumanBoneDoF(bone, c)];
    for (int d = 0; d < kHumanDoFCount; ++d)
        EXPECT_EQ(uses[d], 1) << HumanDoFName(d);
}

TEST(HumanRecords, InitHumanNormalizesTheMasses)
{
    Human human;
    // Fills the record with a junk pattern first, so a field that InitHuman failed to set would
    // not pass as a lucky zero.
    std::memset(&human, 0x5a, sizeof human);
    InitHuman(human);
    // Masses are stored as shares of the body's total, so the chest's 24 becomes about 0.291.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kChest], 24.0f / 82.5f);  // the single-precision sum is near 82.5
    float sum = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone) {
        sum += human.m_HumanBoneMass[bone];
        // An index of -1 marks a bone with no node and no collider; zero could not serve, as it is
        // a valid index.
        EXPECT_EQ(human.m_HumanBoneIndex[bone], -1);
        EXPECT_EQ(human.m_ColliderIndex[bone], -1);
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // These last bones carry no mass, so they do not pull on the centre of mass.
    for (int bone = 21; bone < 24; ++bone)
        EXPECT_EQ(human.m_HumanBoneMass[bone], 0.0f);
    EXPECT_TRUE(human.m_Skeleton.IsNull());
    EXPECT_EQ(human.m_HandlesCount, 0u);
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_EQ(human.m_ForeArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_FALSE(human.m_HasLeftHand);
}

TEST(HumanRecords, GoalRotationOffsetsAreTheStoredValues)
{
    ExpectEqual(HumanGoalRotationOffset(0), float4(0.5f, -0.5f, 0.5f, 0.5f));
    // The comparison is exact, so the table has to hold the rounded 0.707107; a value computed as
    // the square root of one half would differ in its last bits.
    ExpectEqual(HumanGoalRotationOffset(2), float4(0.707107f, 0, 0.707107f, 0));
    ExpectEqual(HumanGoalRotationOffset(3), float4(0, 0.707107f, 0, 0.707107f));
}

TEST(HumanRecords, ResetKeepsLookAtWeightsAndHandScalars)
{
    HumanPose pose = NumberedPose(1.0f);
    // Set to a value that reset would change if it cleared weights along with the goal transforms.
    pose.m_GoalArray[1].m_WeightT = 0.7f;
    pose.m_LeftHandPose.m_Grab = 0.3f;
    ResetHumanPose(pose);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.7f);
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.3f);
    ExpectEqual(pose.m_LookAtWeight, float4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(bitequal(pose.m_RootX, xform{}));
    EXPECT_TRUE(bitequal(pose.m_GoalArray[3].m_X, xform{}));
    // Muscle 10 was 1.1 and the right hand's muscle 19 was 1.69, so these zeros come from the
    // reset.
    EXPECT_EQ(pose.m_DoFArray[10], 0.0f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.0f);
}

TEST(HumanRecords, CopyLeavesLookAtAndWeights)
{
    const HumanPose source = NumberedPose(2.0f);
    // Muscles of body and hands are copied in both modes; the flag decides whether the root and
    // goal transforms come along.
    for (bool musclesOnly : {false, true}) {
        HumanPose destination;
        InitHumanPose(destination);
        CopyHumanPose(destination, source, musclesOnly);
        EXPECT_EQ(destination.m_DoFArray[51], source.m_DoFArray[51]);
        EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[7], source.m_LeftHandPose.m_DoFArray[7]);
        // The source holds 0.2 here, so a zero shows that the destination kept its own weight.
        EXPECT_EQ(destination.m_GoalArray[2].m_WeightT, 0.0f);
        ExpectEqual(destination.m_LookAtWeight, float4(0.0f));
        // One line covers both modes: the transforms have to match in a full copy and have to
        // differ when muscles alone are copied.
        EXPECT_EQ(bitequal(destination.m_RootX, source.m_RootX), !musclesOnly);
        EXPECT_EQ(bitequal(destination.m_GoalArray[1].m_X, source.m_GoalArray[1].m_X), !musclesOnly);
    }
}

TEST(HumanRecords, MaskedCopySelectsAndNeutralizes)
{
    const HumanPose source = NumberedPose(3.0f);
    // Mask bits as two words, with bits 32 and up in word1. Clearing the lowest bit of word0 drops
    // the root; clearing bit 26 of word1, which is mask bit 58, drops the right hand.
    struct Case {
        uint32_t word0, word1;
        bool root, rightHand, leftHand;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 0x07FFFFFFu, true, true, true},
        {0xFFFFFFFFu, 0x03FFFFFFu, true, false, true},
        {0xFFFFFFFEu, 0x07FFFFFFu, false, true, true},
    };
    for (const Case& c : cases) {
        // Numbered from 9 while the source is numbered from 3, so an old value cannot be taken for
        // a copied or cleared one.
        HumanPose destination = NumberedPose(9.0f);
        CopyHumanPoseMasked(destination, source, HumanPoseMask{c.word0, c.word1});
        EXPECT_TRUE(bitequal(destination.m_RootX, c.root ? source.m_RootX : xform{}));
        // A selected right hand gives 3.54 at muscle 4; an unselected one gives 0, not the 9.54
        // that was there before.
        EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[4], c.rightHand ? source.m_RightHandPose.m_DoFArray[4] : 0.0f);
        EXPECT_EQ(destination.m_LeftHandPose.m_DoFArray[4], c.leftHand ? source.m_LeftHandPose.m_DoFArray[4] : 0.0f);
        for (int d = 0; d < kHumanDoFCount; ++d)
            EXPECT_EQ(destination.m_DoFArray[d], source.m_DoFArray[d]);
        for (int g = 0; g < kHumanGoalCount; ++g) {
            EXPECT_TRUE(bitequal(destination.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X));
            EXPECT_EQ(destination.m_GoalArray[g].m_WeightT, 0.1f * g);  // weights are never copied
        }
        ExpectEqual(destination.m_LookAtWeight, float4(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(HumanRecords, MaskedCopyZeroesUnselectedDoFsAndGoals)
{
    const HumanPose source = NumberedPose(3.0f);
    HumanPoseMask mask;
    // Mask positions are muscle numbers shifted by kMaskDoFBit, so the constant has to be added.
    mask.Set(kMaskDoFBit + 7, false);
    mask.Set(kMaskGoalBit + 2, false);
    HumanPose destination = NumberedPose(9.0f);
    CopyHumanPoseMasked(destination, source, mask);
    // The old 9.07 has to become 0 rather than stay. The next muscle and the next goal are checked
    // too, to catch a bit that is off by one.
    EXPECT_EQ(destination.m_DoFArray[7], 0.0f);
    EXPECT_EQ(destination.m_DoFArray[8], source.m_DoFArray[8]);
    EXPECT_TRUE(bitequal(destination.m_GoalArray[2].m_X, xform{}));
    EXPECT_TRUE(bitequal(destination.m_GoalArray[3].m_X, source.m_GoalArray[3].m_X));
}

TEST(HumanRecords, MaskHasLegsNeedsEveryLegMuscle)
{
    HumanPoseMask full;
    EXPECT_TRUE(HumanPoseMaskHasLegs(full));
    // Losing a single leg muscle is enough to make the answer false.
    HumanPoseMask without34 = full;
    without34.Set(34, false);
    EXPECT_FALSE(HumanPoseMaskHasLegs(without34));
    HumanPoseMask legsOnly{0, 0};
    // The leg bits run from 19 to 34 and cross the word boundary: 13 of them fill the top of word0
    // and three the bottom of word1.
    for (uint32_t bit = 19; bit <= 34; ++bit)
        legsOnly.Set(bit, true);
    EXPECT_EQ(legsOnly.word0, 0xFFF80000u);
    EXPECT_EQ(legsOnly.word1, 0x00000007u);
    // Bits outside the legs do not matter to the answer, so a mask with nothing else set still
    // passes.
    EXPECT_TRUE(HumanPoseMaskHasLegs(legsOnly));
}
