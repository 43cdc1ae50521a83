/*
 * Checks the conversion between a node's rotation and its muscle values, and the turning of a
 * rotation so that its length axis matches a target. The fixture holds a single node under a root.
 * Each test adjusts that node's axes (limits, type, sign, pre- and post-rotation), then sets
 * muscles and inspects the quaternion, reads muscles from a given quaternion, or does both in
 * turn. An axes index of -1 selects a simpler path that ignores limits altogether.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;

namespace {

// One node with axes 0 (or none) under a root.
class MuscleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(2, 1, heap);
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[1].m_AxesId = 0;
        pose = CreateSkeletonPose(*skeleton, heap);
    }
    // Returned by reference, so changes apply to the next conversion without rebuilding the
    // skeleton.
    Axes& axes() { return skeleton->m_AxesArray[0]; }
    // Muscle -1 stands for the minimum and +1 for the maximum, in radians.
    void SetLimits(float4 min, float4 max)
    {
        axes().m_Limit.m_Min = min;
        axes().m_Limit.m_Max = max;
    }

    CountingAllocator heap;
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
};

TEST_F(MuscleFixture, NodesWithoutAxesUseTheVectorPart)
{
    skeleton->m_Node[1].m_AxesId = -1;
    pose->m_X[1].t = float4(1, 2, 3, 0);
    SkeletonSetDoF(*skeleton, *pose, float4(0.3f, -0.6f, 0.8f, 0), 1);
    // Without axes the muscles become the vector part beside w = 1, then the whole is normalised.
    ExpectNear(pose->m_X[1].q, normalize(float4(0.3f, -0.6f, 0.8f, 1)), 1e-7f);
    ExpectEqual(pose->m_X[1].t, float4(1, 2, 3, 0));
    pose->m_X[1].q = normalize(float4(0.3f, -0.6f, 0.8f, 2));
    // Reading divides the vector part by w, which undoes the normalising: (0.3, -0.6, 0.8) / 2.
    ExpectNear(SkeletonGetDoF(*skeleton, *pose, 1), float4(0.15f, -0.3f, 0.4f, 0), 1e-6f);
    pose->m_X[1].q = float4(0.5f, 0, 0, 0);
    const float4 m = SkeletonGetDoF(*skeleton, *pose, 1);
    // With w = 0 the divisor is held at 1e-6, so the result is large but finite.
    EXPECT_FLOAT_EQ(m.x(), 0.5f / 1e-6f);
}

TEST_F(MuscleFixture, ATwistOfThreeTenthsRadianForEveryType)
{
    SetLimits(float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
    for (uint32_t type : {0u, 1u, 2u, 3u, 7u}) {
        axes().m_Type = type;
        SkeletonSetDoF(*skeleton, *pose, float4(0.3f, 0, 0, 0), 1);
        // With limits of one radian, muscle 0.3 is an angle of 0.3, hence sin 0.15 = 0.14944 and
        // cos 0.15 = 0.98877. A pure twist comes out the same for each of these types.
        ExpectNear(pose->m_X[1].q, float4(0.14944f, 0, 0, 0.98877f), 1e-5f);
    }
}

TEST_F(MuscleFixture, GettingInvertsSettingWithinTheLimits)
{
    // Uneven limits, a flipped y sign and tilted pre- and post-rotations keep an error in one of
    // them from cancelling out.
    SetLimits(float4(-0.7f, -1.2f, -0.3f, 0), float4(0.9f, 0.4f, 1.1f, 0));
    axes().m_PreQ = normalize(float4(0.1f, 0.2f, -0.1f, 1));
    axes().m_PostQ = normalize(float4(-0.2f, 0.1f, 0.3f, 1));
    axes().m_Sgn = float4(1, -1, 1, 1);
    const float4 muscles(0.3f, -0.6f, 0.8f, 0);
    for (uint32_t type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        axes().m_Type = type;
        SkeletonSetDoF(*skeleton, *pose, muscles, 1);
        ExpectNear(SkeletonGetDoF(*skeleton, *pose, 1), muscles, 1e-5f);
    }
    axes().m_Type = 3;
    SkeletonSetDoF(*skeleton, *pose, muscles, 1);
    // Type 3 does not return what was set. Each muscle comes back divided by the limit on its
    // side: 0.3 / 0.9, -0.6 / 1.2 and 0.8 / 1.1, as if setting had taken the values as plain
    // radians.
    ExpectNear(SkeletonGetDoF(*skeleton, *pose, 1), float4(0.3f / 0.9f, -0.6f / 1.2f, 0.8f / 1.1f, 0), 1e-5f);
}

TEST_F(MuscleFixture, LimitsAtZeroAndAtTheirEnds)
{
    axes().m_Type = 1;
    SetLimits(float4(-0.7f, -1, -1, 0), float4(1, 0, 1, 0));
    // The y maximum is 0, so even a full muscle gives no rotation.
    SkeletonSetDoF(*skeleton, *pose, float4(0, 1, 0, 0), 1);
    ExpectEqual(pose->m_X[1].q, quatIdentity());
    SkeletonSetDoF(*skeleton, *pose, float4(-1, 0, 0, 0), 1);
    const float4 q = pose->m_X[1].q;
    // Twice the half angle recovers the twist, which for muscle -1 is the minimum, -0.7.
    EXPECT_NEAR(2.0f * std::atan2(q.x(), q.w()), -0.7f, 1e-5f);
}

TEST_F(MuscleFixture, EulerSingularityGivesExactlyMinusHalfPi)
{
    axes().m_Type = 3;
    // Limits of one make the muscle equal to the angle in radians.
    SetLimits(float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
    // x·z − y·w = 0.5: a quarter turn down about y.
    const float s = std::sqrt(0.5f);
    pose->m_X[1].q = float4(0, -s, 0, s);
    const float4 m = SkeletonGetDoF(*skeleton, *pose, 1);
    EXPECT_EQ(m.y(), -std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(m.z(), 0.0f);
}

TEST_F(MuscleFixture, AlignAxisPointsTheLengthAxisAsTheTargetDoes)
{
    float4 rotation = normalize(float4(0.1f, 0.3f, -0.2f, 1));
    const float4 same = rotation;
    SkeletonAlignAxis(*skeleton, same, rotation, 1);
    ExpectNear(rotation, same, 1e-6f);
    const float4 target = normalize(float4(0, 0, 1, 1));
    SkeletonAlignAxis(*skeleton, target, rotation, 1);
    // Only the x axes are compared, since twist about the length axis is not required to match.
    ExpectNear(quatXAxis(rotation), quatXAxis(target), 1e-5f);
    // The opposite direction turns by π rather than giving NaN.
    float4 turned = quatIdentity();
    // A half turn about z points x the opposite way, where the cross product of the two directions
    // is zero and offers no axis to turn about.
    SkeletonAlignAxis(*skeleton, float4(0, 0, 1, 0), turned, 1);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(std::isfinite(turned[lane]));
    ExpectNear(quatXAxis(turned), float4(-1, 0, 0, 0), 1e-5f);
    // Without axes there is no length axis to align, so the rotation must stay exactly as it was.
    skeleton->m_Node[1].m_AxesId = -1;
    float4 kept = same;
    SkeletonAlignAxis(*skeleton, target, kept, 1);
    ExpectEqual(kept, same);
}

} // namespace
