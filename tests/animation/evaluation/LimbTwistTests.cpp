/*
 * Checks how twist about a bone's length axis is shared between neighbouring limb bones. Each test
 * writes known rotations into a local pose, calls one of the twist functions with a second pose as
 * working space, and reads the changed rotations back from the same local pose. Most expected
 * values rest on one rule: twist taken from one bone must turn up in its neighbour, so the product
 * of the two rotations stays the same. The last test covers the refusal path, where an invalid
 * human must leave the pose untouched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/animation/evaluation/LimbTwist.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "tests/LogRecorder.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::ExpectNear;
using humanoid_fixture::Humanoid;
using humanoid_fixture::Radians;

namespace {

// The axis has to be of unit length, as it is not normalised here. The angle is halved first: 40
// degrees about x gives (sin 20, 0, 0, cos 20), about (0.342, 0, 0, 0.940).
float4 AxisAngle(float x, float y, float z, float degrees)
{
    const float h = Radians(degrees) * 0.5f;
    return float4(x * std::sin(h), y * std::sin(h), z * std::sin(h), std::cos(h));
}

// q and -q are the same rotation, so a lane-by-lane comparison needs both on the same side first.
float4 SameHemisphere(const float4& q, const float4& reference) { return dot(q, reference) < 0 ? -q : q; }

struct TwistSetup {
    // The four bones get their axes before the poses are made. The tests built on this setup count
    // twist as rotation about plain x.
    TwistSetup()
    {
        body.SetIdentityAxes(kLeftLowerArm);
        body.SetIdentityAxes(kLeftHand);
        body.SetIdentityAxes(kLeftLowerLeg);
        body.SetIdentityAxes(kLeftFoot);
        local = body.NewPose();
        scratch = body.NewPose();
    }
    // Returns a reference into the local pose, so a test's writes are what the twist functions
    // read, and later reads see their result.
    float4& Rotation(int bone) { return local->m_X[body.Node(bone)].q; }

    Humanoid body;
    SkeletonPose* local;
    SkeletonPose* scratch;
};

} // namespace

// The lower arm keeps fraction * 40 degrees and the hand takes the rest: 0.5 gives 20 and 20, 0
// gives 0 and 40, 1 gives 40 and 0.
TEST(LimbTwist, FractionKeepsThatMuchOfTheTwist)
{
    struct Case {
        float fraction, kept;
    };
    for (const Case c : {Case{0.5f, 20.0f}, Case{0.0f, 0.0f}, Case{1.0f, 40.0f}}) {
        TwistSetup s;
        s.Rotation(kLeftLowerArm) = AxisAngle(1, 0, 0, 40);
        // Taken before the call, which changes both rotations in place.
        const float4 chain = quatMul(s.Rotation(kLeftLowerArm), s.Rotation(kLeftHand));
        DistributeBoneTwist(s.body.human(), *s.local, *s.scratch, kLeftLowerArm, kLeftHand, float4(c.fraction));
        ExpectNear(SameHemisphere(s.Rotation(kLeftLowerArm), quatIdentity()), AxisAngle(1, 0, 0, c.kept));
        ExpectNear(SameHemisphere(s.Rotation(kLeftHand), quatIdentity()), AxisAngle(1, 0, 0, 40 - c.kept));
        const float4 after = quatMul(s.Rotation(kLeftLowerArm), s.Rotation(kLeftHand));
        ExpectNear(SameHemisphere(after, chain), chain);
    }
}

TEST(LimbTwist, ZeroFractionKeepsTheLengthAxisOfASwungBone)
{
    TwistSetup s;
    // The twist is the right-hand factor, so it acts first and leaves the x axis where it is. The
    // direction of the bone then comes from the 30 degree swing alone: (cos 30, sin 30, 0).
    s.Rotation(kLeftLowerArm) = normalize(quatMul(AxisAngle(0, 0, 1, 30), AxisAngle(1, 0, 0, 35)));
    const float4 before = quatXAxis(s.Rotation(kLeftLowerArm));
    DistributeBoneTwist(s.body.human(), *s.local, *s.scratch, kLeftLowerArm, kLeftHand, float4(0.0f));
    ExpectNear(quatXAxis(s.Rotation(kLeftLowerArm)), before);
    // The first muscle lane is the twist, so removing all 35 degrees must bring it to zero.
    EXPECT_NEAR(SkeletonGetDoF(s.body.skeleton(), *s.local, s.body.Node(kLeftLowerArm)).x(), 0.0f, 1e-5f);
}

TEST(LimbTwist, SwingOnlyBoneIsLeftAlone)
{
    TwistSetup s;
    const float4 swing = AxisAngle(0, 0, 1, 25);
    s.Rotation(kLeftLowerArm) = swing;
    DistributeBoneTwist(s.body.human(), *s.local, *s.scratch, kLeftLowerArm, kLeftHand, float4(0.5f));
    // Compared without SameHemisphere, so the sign of the quaternion has to survive as well.
    ExpectNear(s.Rotation(kLeftLowerArm), swing);
    ExpectNear(SameHemisphere(s.Rotation(kLeftHand), quatIdentity()), quatIdentity());
}

TEST(LimbTwist, GoalBoneTwistMovesIntoTheShin)
{
    TwistSetup s;
    const float4 x40 = AxisAngle(1, 0, 0, 40);
    s.Rotation(kLeftLowerLeg) = AxisAngle(0, 0, 1, 20);
    s.Rotation(kLeftFoot) = normalize(quatMul(AxisAngle(0, 1, 0, 30), x40));
    TransferGoalBoneTwist(s.body.human(), *s.local, *s.scratch, kLeftLowerLeg, kLeftFoot);
    // The foot's 40 degree twist is appended on the right of the shin's rotation.
    const float4 shin = normalize(quatMul(AxisAngle(0, 0, 1, 20), x40));
    // The foot is multiplied on the left by the inverse of what the shin gained. In shin * foot
    // the x40 and its conjugate cancel, leaving z20 * y30 * x40, the product before the call. What
    // remains in the foot is 30 degrees about (0, cos 40, -sin 40), an axis with no x part.
    const float4 foot = normalize(quatMul(quatMul(quatConj(x40), AxisAngle(0, 1, 0, 30)), x40));
    ExpectNear(SameHemisphere(s.Rotation(kLeftLowerLeg), shin), shin);
    ExpectNear(SameHemisphere(s.Rotation(kLeftFoot), foot), foot);
}

TEST(LimbTwist, FootAtItsZeroRotationIsUnchanged)
{
    Humanoid body;  // the fixture's own axes: zero muscles are the identity rotation
    SkeletonPose* local = body.NewPose();
    SkeletonPose* scratch = body.NewPose();
    local->m_X[body.Node(kLeftLowerLeg)].q = AxisAngle(1, 0, 0, 15);
    TransferGoalBoneTwist(body.human(), *local, *scratch, kLeftLowerLeg, kLeftFoot);
    ExpectNear(local->m_X[body.Node(kLeftLowerLeg)].q, AxisAngle(1, 0, 0, 15));
    ExpectNear(local->m_X[body.Node(kLeftFoot)].q, quatIdentity());
}

TEST(LimbTwist, DistributeLimbsRefusesAnInvalidHuman)
{
    Humanoid body;
    SkeletonPose* local = body.NewPose();
    SkeletonPose* scratch = body.NewPose();
    local->m_X[body.Node(kRightLowerArm)].q = AxisAngle(1, 0, 0, 40);
    // The valid human comes first to show that this arm rotation really is changed by the call.
    // Without that, the unchanged rotation after the refusal would prove nothing.
    EXPECT_TRUE(DistributeLimbTwists(body.human(), *local, *scratch));
    EXPECT_FALSE(bitequal(local->m_X[body.Node(kRightLowerArm)].q, AxisAngle(1, 0, 0, 40)));
    body.human().m_HumanBoneIndex[kRightHand] = -1;
    local->m_X[body.Node(kRightLowerArm)].q = AxisAngle(1, 0, 0, 40);
    LogRecorder log;
    EXPECT_FALSE(DistributeLimbTwists(body.human(), *local, *scratch));
    // Stops the test on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("m_HumanBoneIndex"), std::string::npos);
    // Bit equality rules out even a rewrite with a nearly equal value.
    EXPECT_TRUE(bitequal(local->m_X[body.Node(kRightLowerArm)].q, AxisAngle(1, 0, 0, 40)));
}
