/*
 * Checks blending, layering, subtracting, adding, weighting and mirroring of human poses against
 * results worked out by hand from the inputs. The inputs come from one generator whose seed
 * changes most values, so a result can be traced to the pose it came from. Two helpers compare
 * transforms and muscles within a tolerance, and a tolerance of zero turns the muscle check into
 * one for equal values. Several tests pass the output as an operand too, which the arithmetic has
 * to support. Goal weights and look-at data stand apart from the transforms and muscles that the
 * operations combine.
 */
#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;

namespace {

HumanPose VariedPose(float seed)
{
    HumanPose pose;
    InitHumanPose(pose);
    pose.m_RootX.t = float4(seed, 2 * seed, -seed, 0);
    pose.m_RootX.q = normalize(float4(0.1f * seed, 0.3f, -0.2f, 1));
    // A scale other than one shows which operations blend it, keep it or drop it.
    pose.m_RootX.s = float4(1.5f, 1.5f, 1.5f, 1);
    for (int g = 0; g < kHumanGoalCount; ++g) {
        pose.m_GoalArray[g].m_X.t = float4(0.1f * g + seed, 0.2f, 0.3f * g, 0);
        pose.m_GoalArray[g].m_X.q = normalize(float4(0.2f * g, 0.1f * seed, 0.4f, 1));
        pose.m_GoalArray[g].m_WeightT = 0.25f;
    }
    for (int d = 0; d < kHumanDoFCount; ++d)
        pose.m_DoFArray[d] = 0.01f * d * seed - 0.2f;
    for (int d = 0; d < kHandDoFCount; ++d) {
        // The left hand rises with d and the right one falls, so for d above zero a swap of the
        // hands is visible.
        pose.m_LeftHandPose.m_DoFArray[d] = 0.02f * d + seed;
        pose.m_RightHandPose.m_DoFArray[d] = -0.03f * d + seed;
    }
    pose.m_LookAtPosition = float4(1, 2, 3, 0);
    return pose;
}

// Quaternions are compared as stored, so q and -q count as different although they are the same
// rotation; a caller that may get either sign has to align them first.
void ExpectXformNear(const xform& a, const xform& b, float tolerance = 1e-5f)
{
    ExpectNear(a.t, b.t, tolerance);
    ExpectNear(a.q, b.q, tolerance);
    ExpectNear(a.s, b.s, tolerance);
}

// A tolerance of 0.0f accepts equal values only, though 0 and -0 still pass as equal, unlike in a
// bit comparison.
void ExpectMusclesNear(const HumanPose& a, const HumanPose& b, float tolerance = 1e-6f)
{
    for (int d = 0; d < kHumanDoFCount; ++d)
        EXPECT_NEAR(a.m_DoFArray[d], b.m_DoFArray[d], tolerance) << d;
    for (int d = 0; d < kHandDoFCount; ++d) {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[d], b.m_LeftHandPose.m_DoFArray[d], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[d], b.m_RightHandPose.m_DoFArray[d], tolerance);
    }
}

} // namespace

TEST(HumanPoseBlend, OnePoseAtHalfWeightGivesHalfTheIdentity)
{
    const HumanPose pose = VariedPose(1.0f);
    const HumanPose* poses[] = {&pose};
    const float weights[] = {0.5f};
    // The output starts with other values, so anything left over from it in the root or muscles
    // would show.
    HumanPose out = VariedPose(7.0f);
    BlendHumanPoses(out, poses, weights, 1);
    // The missing half of the weight is filled with the identity rotation before normalizing.
    // Translation, scale and muscles get no such filling and simply shrink: the root scale goes
    // from 1.5 to 0.75, and muscle 30 from 0.1 to 0.05.
    ExpectNear(out.m_RootX.q, normalize(float4(0.5f) * pose.m_RootX.q + float4(0, 0, 0, 0.5f)));
    ExpectNear(out.m_RootX.t, float4(0.5f) * pose.m_RootX.t);
    ExpectNear(out.m_RootX.s, float4(0.5f) * pose.m_RootX.s);
    EXPECT_FLOAT_EQ(out.m_DoFArray[30], 0.5f * pose.m_DoFArray[30]);
    EXPECT_FLOAT_EQ(out.m_LeftHandPose.m_DoFArray[3], 0.5f * pose.m_LeftHandPose.m_DoFArray[3]);
    ExpectEqual(out.m_LookAtPosition, float4(1, 2, 3, 0));  // untouched
}

TEST(HumanPoseBlend, OppositeQuaternionsAlign)
{
    const HumanPose a = VariedPose(1.0f);
    HumanPose b = a;
    // Both signs mean one rotation, but a plain sum of 0.5 * q and 0.5 * -q is zero and cannot be
    // normalized. The blend has to flip one of them first.
    b.m_RootX.q = -a.m_RootX.q;
    const HumanPose* poses[] = {&a, &b};
    const float weights[] = {0.5f, 0.5f};
    HumanPose out;
    InitHumanPose(out);
    BlendHumanPoses(out, poses, weights, 2);
    ExpectNear(out.m_RootX.q, a.m_RootX.q);
}

TEST(HumanPoseBlend, OverweightAddsNoIdentity)
{
    const HumanPose a = VariedPose(1.0f), b = VariedPose(2.0f);
    const HumanPose* poses[] = {&a, &b};
    const float weights[] = {0.75f, 0.75f};
    HumanPose out;
    InitHumanPose(out);
    BlendHumanPoses(out, poses, weights, 2);
    // The second quaternion takes the sign that brings it into the hemisphere of the first, as its
    // negation would otherwise cancel part of the sum.
    const float4 sign = dot(a.m_RootX.q, b.m_RootX.q) < 0 ? float4(-0.75f) : float4(0.75f);
    ExpectNear(out.m_RootX.q, normalize(float4(0.75f) * a.m_RootX.q + sign * b.m_RootX.q));
    // The sum of 1.5 is not divided out: x becomes 0.75 * 1 + 0.75 * 2 = 2.25.
    ExpectNear(out.m_RootX.t, float4(0.75f) * a.m_RootX.t + float4(0.75f) * b.m_RootX.t);
}

TEST(HumanPoseLayers, OverrideAtOneCopiesAtZeroKeeps)
{
    const HumanPose source = VariedPose(1.0f);
    const HumanPose base = VariedPose(3.0f);
    HumanPose copied = base;
    HumanPoseOverrideLayer(copied, source, HumanPoseMask{}, 1.0f);
    // Full weight has to give the source's exact bits, which interpolating and renormalizing might
    // not.
    EXPECT_TRUE(bitequal(copied.m_RootX, source.m_RootX));
    EXPECT_TRUE(bitequal(copied.m_GoalArray[3].m_X, source.m_GoalArray[3].m_X));
    ExpectMusclesNear(copied, source, 0.0f);
    // A negative weight counts as zero and does not extrapolate away from the source.
    for (float k : {0.0f, -1.0f}) {
        HumanPose kept = base;
        HumanPoseOverrideLayer(kept, source, HumanPoseMask{}, k);
        EXPECT_TRUE(humanoid_fixture::SamePoseBits(kept, base));
    }
}

TEST(HumanPoseLayers, OverrideBlendsOnlyTheMaskedParts)
{
    const HumanPose source = VariedPose(1.0f), base = VariedPose(3.0f);
    HumanPose out = base;
    HumanPoseMask mask;
    // A part whose bit is off keeps the base value; it is not reset to identity or zero, as a
    // masked copy would do.
    mask.Set(kMaskRootBit, false);
    mask.Set(kMaskDoFBit + 5, false);
    mask.Set(kMaskRightHandBit, false);
    HumanPoseOverrideLayer(out, source, mask, 0.25f);
    EXPECT_TRUE(bitequal(out.m_RootX, base.m_RootX));
    EXPECT_EQ(out.m_DoFArray[5], base.m_DoFArray[5]);
    // With base -0.02 and source -0.14 this gives -0.015 - 0.035 = -0.05. Muscle 6 is next to the
    // masked muscle 5, so a mask shifted by one would show.
    EXPECT_FLOAT_EQ(out.m_DoFArray[6], 0.75f * base.m_DoFArray[6] + 0.25f * source.m_DoFArray[6]);
    EXPECT_EQ(out.m_RightHandPose.m_DoFArray[2], base.m_RightHandPose.m_DoFArray[2]);
    EXPECT_FLOAT_EQ(out.m_LeftHandPose.m_DoFArray[2],
                    0.75f * base.m_LeftHandPose.m_DoFArray[2] + 0.25f * source.m_LeftHandPose.m_DoFArray[2]);
}

TEST(HumanPoseLayers, AdditiveOfIdentityRootKeepsTheRoot)
{
    HumanPose source = VariedPose(1.0f);
    // With an identity root the additive layer has nothing to add there, so the base root, its
    // scale of 1.5 included, has to come through.
    source.m_RootX = xform{};
    const HumanPose base = VariedPose(3.0f);
    HumanPose out = base;
    HumanPoseAdditiveLayer(out, source, HumanPoseMask{}, 1.0f);
    ExpectXformNear(out.m_RootX, base.m_RootX);
    // Muscles are summed, not interpolated: 0.07 + -0.11 = -0.04.
    EXPECT_FLOAT_EQ(out.m_DoFArray[9], base.m_DoFArray[9] + source.m_DoFArray[9]);
}

TEST(HumanPoseArithmetic, SubtractingAPoseFromItselfGivesZero)
{
    const HumanPose pose = VariedPose(2.0f);
    HumanPose out = pose;
    // All three arguments are one object, so each value has to be read from both operands before
    // its result is stored.
    SubtractHumanPose(out, out, out);
    // The scale of 1.5 also ends up as one, since the difference holds a neutral scale.
    ExpectXformNear(out.m_RootX, xform{});
    for (const HumanGoal& goal : out.m_GoalArray)
        ExpectXformNear(goal.m_X, xform{});
    for (float value : out.m_DoFArray)
        EXPECT_EQ(value, 0.0f);
    // The goal weight takes no part in the subtraction and stays as it was.
    EXPECT_EQ(out.m_GoalArray[0].m_WeightT, 0.25f);
}

TEST(HumanPoseArithmetic, AddingADifferenceRestores)
{
    const HumanPose a = VariedPose(1.0f);
    HumanPose b = VariedPose(2.0f);
    b.m_RootX.s = float4(1.0f);  // a difference carries no scale
    HumanPose difference;
    InitHumanPose(difference);
    SubtractHumanPose(difference, a, b);
    HumanPose back;
    InitHumanPose(back);
    AddHumanPose(back, b, difference);
    ExpectNear(back.m_RootX.q, a.m_RootX.q);
    ExpectNear(back.m_RootX.t, a.m_RootX.t);
    ExpectNear(back.m_GoalArray[2].m_X.t, a.m_GoalArray[2].m_X.t);
    // The looser tolerance allows for rounding in both the subtraction and the addition.
    ExpectMusclesNear(back, a, 1e-5f);
    // In place on the second operand reads each element before writing it.
    HumanPose inPlace = difference;
    AddHumanPose(inPlace, b, inPlace);
    ExpectMusclesNear(inPlace, back, 0.0f);
    EXPECT_TRUE(bitequal(inPlace.m_RootX, back.m_RootX));
}

TEST(HumanPoseArithmetic, WeightScalesTowardsIdentity)
{
    const HumanPose pose = VariedPose(1.0f);
    HumanPose out = pose;
    WeightHumanPose(out, out, 0.0f);
    ExpectNear(out.m_RootX.t, float4(0.0f));
    ExpectNear(out.m_RootX.q, quatIdentity());
    // A weight of zero gives a scale of one, not zero, which would collapse the body.
    ExpectEqual(out.m_RootX.s, float4(1.0f));
    EXPECT_EQ(out.m_DoFArray[40], 0.0f);
}

TEST(HumanPoseMirror, TwiceRestores)
{
    const HumanPose pose = VariedPose(1.5f);
    HumanPose out = pose;
    MirrorHumanPose(out);
    // Muscle 36 takes the value of its partner nine places on: with seed 1.5 it goes from 0.34 to
    // 0.475.
    EXPECT_EQ(out.m_DoFArray[36], pose.m_DoFArray[45]);
    // A muscle without a partner on the other side, whose motion is sideways, changes sign in
    // place: -0.185 becomes 0.185.
    EXPECT_EQ(out.m_DoFArray[1], -pose.m_DoFArray[1]);
    EXPECT_EQ(out.m_DoFArray[12], pose.m_DoFArray[12]);  // eyes stay
    EXPECT_EQ(out.m_DoFArray[13], -pose.m_DoFArray[13]);
    EXPECT_EQ(out.m_LeftHandPose.m_DoFArray[4], pose.m_RightHandPose.m_DoFArray[4]);
    EXPECT_EQ(out.m_RootX.t.x(), -pose.m_RootX.t.x());
    // Goals trade places and their x is negated as well: goal 1 has x = 1.6, so goal 0 gets -1.6.
    EXPECT_EQ(out.m_GoalArray[0].m_X.t.x(), -pose.m_GoalArray[1].m_X.t.x());
    EXPECT_EQ(out.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT);
    MirrorHumanPose(out);
    ExpectMusclesNear(out, pose, 0.0f);
    ExpectXformNear(out.m_RootX, pose.m_RootX);
    for (int g = 0; g < kHumanGoalCount; ++g) {
        const float4 a = out.m_GoalArray[g].m_X.q, b = pose.m_GoalArray[g].m_X.q;
        ExpectNear(dot(a, b) < 0 ? -a : a, b);  // a rotation and its negation are one
        ExpectNear(out.m_GoalArray[g].m_X.t, pose.m_GoalArray[g].m_X.t);
    }
}
