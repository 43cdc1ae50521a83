/*
 * Checks a two-bone solver and a limb stretch on small hand-built node chains. Both take the local
 * and global poses together, so a test brings the global pose in line with the local one before
 * calling them, and the solver tests rebuild it before reading positions. The last test makes its
 * own three-node chain for each case, runs the stretch and then the solver on it, and asks only
 * for finite numbers.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "Runtime/animation/evaluation/TwoBoneIK.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectNear;

namespace {

void ExpectFinite(const xform& x)
{
    for (const float4* v : {&x.t, &x.q, &x.s}) {
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_TRUE(std::isfinite((*v)[lane]));
    }
}

// root 0 → top 1 → mid 2 → end 3, segments of length 1 along x, the mid bent about z.
class LimbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(4, 0, heap);
        for (int i = 1; i < 4; ++i)
            skeleton->m_Node[i].m_ParentId = i - 1;
        local = CreateSkeletonPose(*skeleton, heap);
        global = CreateSkeletonPose(*skeleton, heap);
        local->m_X[0].t = float4(0, 1, 0, 0);
        local->m_X[1].q = normalize(float4(0.1f, 0, 0.1f, 1));
        local->m_X[2].t = float4(1, 0, 0, 0);
        // The raw values are normalized because a rotation needs unit length; this one bends the
        // mid by 2·atan(0.5), about 53 degrees.
        local->m_X[2].q = normalize(float4(0, 0, 0.5f, 1));
        local->m_X[3].t = float4(1, 0, 0, 0);
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    }
    // Rebuilds the global pose from the local one, so the end shows the solved local rotations,
    // not what the solver left in the global pose.
    float4 EndAfterSolving()
    {
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        return global->m_X[3].t;
    }

    CountingAllocator heap;
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

TEST_F(LimbFixture, WeightZeroRestoresTheIncomingRotations)
{
    // The target is about 1.16 from the top, well within the reach of 2, so only the zero weight
    // can hold the rotations.
    const float4 top = local->m_X[1].q, mid = local->m_X[2].q;
    SkeletonTwoBoneIK(*skeleton, 1, 2, 3, float4(0.5f, 2.0f, 0.3f, 0), *local, *global, float4(0.0f));
    ExpectNear(local->m_X[1].q, top, 1e-6f);
    ExpectNear(local->m_X[2].q, mid, 1e-6f);
}

TEST_F(LimbFixture, AReachableTargetIsReached)
{
    for (const float4& target : {float4(0.8f, 1.9f, 0.4f, 0), float4(-0.5f, 0.2f, 0.9f, 0), float4(1.2f, 1.0f, -0.6f, 0)}) {
        // The previous solve changed the local pose, so the bent limb is built anew. The targets
        // lie about 1.27, 1.30 and 1.34 from the top, inside the reach of 1 + 1 = 2.
        SetUp();
        SkeletonTwoBoneIK(*skeleton, 1, 2, 3, target, *local, *global, float4(1.0f));
        const float4 end = EndAfterSolving();
        ExpectNear(float4(end.x(), end.y(), end.z(), 0), target, 1e-4f);
    }
}

TEST_F(LimbFixture, ATargetOutOfReachStraightensTheLimbTowardsIt)
{
    const float4 target(3.0f, 3.0f, 1.0f, 0);
    SkeletonTwoBoneIK(*skeleton, 1, 2, 3, target, *local, *global, float4(1.0f));
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    const float4 A = global->m_X[1].t, B = global->m_X[2].t, C = global->m_X[3].t;
    // The target is √14, about 3.74, away. Two segments of length 1 span 2 only when in line.
    EXPECT_NEAR(length3(C - A), 2.0f, 1e-4f);
    const float4 direction = (target - A) * float4(1.0f / length3(target - A));
    ExpectNear((B - A), direction, 1e-4f);
}

TEST_F(LimbFixture, StretchStartsNearTheLimbsLengthAndStopsAtItsMaximum)
{
    // A straight limb of length 1 + 1 = 2 along x from the top at (0, 1, 0).
    local->m_X[1].q = quatIdentity();
    local->m_X[2].q = quatIdentity();
    local->m_X[2].t = float4(0.5f, 0, 0, 0);
    local->m_X[3].t = float4(0.5f, 0, 0, 0);
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    struct Case {
        float distance;
        float factor;
    };
    // The 0.05 passed below caps the factor at 1.05; at distance 1.0 a quarter of it is already in
    // use.
    const Case cases[] = {{0.5f, 1.0f}, {0.95f, 1.0f}, {1.0f, 1.0125f}, {1.1f, 1.05f}, {3.0f, 1.05f}};
    for (const Case& c : cases) {
        // The stretch scales these offsets in place, so without a reset the factors of successive
        // cases would multiply.
        local->m_X[2].t = float4(0.5f, 0, 0, 0);
        local->m_X[3].t = float4(0.5f, 0, 0, 0);
        SkeletonLimbStretch(*skeleton, 1, 2, 3, float4(c.distance, 1, 0, 0), float4(0.05f), *local, *global);
        EXPECT_FLOAT_EQ(local->m_X[2].t.x(), 0.5f * c.factor) << c.distance;
        EXPECT_FLOAT_EQ(local->m_X[3].t.x(), 0.5f * c.factor) << c.distance;
    }
}

// Degenerate limbs leave every rotation finite.
TEST(TwoBoneIKDegenerateTests, OutputsStayFinite)
{
    struct Case {
        const char* name;
        float4 midT, endT, midQ, target;
    };
    const float4 identity = quatIdentity();
    // Each case removes a direction or bend axis the maths could divide by: a segment of length 0,
    // a target in line with a straight limb, or a target on the top itself. The folded limb turns
    // the mid by 180 degrees, which puts the end back on the top.
    const Case cases[] = {
        {"zero upper segment", float4(0, 0, 0, 0), float4(1, 0, 0, 0), identity, float4(0.5f, 0.5f, 0, 0)},
        {"zero lower segment", float4(1, 0, 0, 0), float4(0, 0, 0, 0), identity, float4(0.5f, 0.5f, 0, 0)},
        {"both segments zero", float4(0, 0, 0, 0), float4(0, 0, 0, 0), identity, float4(1, 1, 1, 0)},
        {"straight limb, target behind", float4(1, 0, 0, 0), float4(1, 0, 0, 0), identity, float4(-1.5f, 0, 0, 0)},
        {"straight limb, near target", float4(1, 0, 0, 0), float4(1, 0, 0, 0), identity, float4(1, 0, 0, 0)},
        {"target at the top", float4(1, 0, 0, 0), float4(1, 0, 0, 0), normalize(float4(0, 0, 1, 1)), float4(0, 0, 0, 0)},
        {"folded limb", float4(1, 0, 0, 0), float4(1, 0, 0, 0), float4(0, 0, 1, 0), float4(2, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingAllocator heap;
        Skeleton* skeleton = CreateSkeleton(3, 0, heap);
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[2].m_ParentId = 1;
        SkeletonPose* local = CreateSkeletonPose(*skeleton, heap);
        SkeletonPose* global = CreateSkeletonPose(*skeleton, heap);
        local->m_X[1].t = c.midT;
        local->m_X[1].q = c.midQ;
        local->m_X[2].t = c.endT;
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        SkeletonLimbStretch(*skeleton, 0, 1, 2, c.target, float4(0.05f), *local, *global);
        SkeletonTwoBoneIK(*skeleton, 0, 1, 2, c.target, *local, *global, float4(1.0f));
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        for (uint32_t i = 0; i < 3; ++i) {
            ExpectFinite(local->m_X[i]);
            ExpectFinite(global->m_X[i]);
        }
    }
}

} // namespace
