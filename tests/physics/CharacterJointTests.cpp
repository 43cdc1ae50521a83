// The character joint: its stream, reset values, limits reaching the kit
// six-axis joint in radians, its frame and the drive target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/CharacterJoint.h"
#include "tests/physics/JointTestSupport.h"

namespace {

// Tests that need a live kit joint add one to a body's game object through this helper. Tests of
// plain data create the joint on its own and free it themselves.
class CharacterJointTest : public JointTest {
protected:
    CharacterJoint* AddCharacter(GameObject& go) { return AddJoint<CharacterJoint>(go, ClassIDs::CharacterJoint); }
};

TEST_F(CharacterJointTest, TheStreamCarriesTheSwingAxisAndTheFourLimits)
{
    auto* joint = Create<CharacterJoint>(ClassIDs::CharacterJoint);
    TypeTree tree;
    BuildTypeTree(*joint, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    // The vectors compare by order as well as by name, so moving a field in the stream fails here
    // just as renaming one does.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis",
                                               "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_SwingAxis",
                                               "m_LowTwistLimit", "m_HighTwistLimit", "m_Swing1Limit",
                                               "m_Swing2Limit", "m_BreakForce", "m_BreakTorque",
                                               "m_EnableCollision"}));
    const TypeTree* limit = FindTypeTreeChild(tree, "m_Swing1Limit");
    EXPECT_EQ(std::string(limit->m_Type.c_str()), "SoftJointLimit");
    EXPECT_EQ(limit->m_Children.size(), 4u);
    EXPECT_EQ(limit->m_Children.front().m_MetaFlag & 0x800, 0x800);
    // Bit 0x4000 is masked out first, so the check holds whether or not that bit is set.
    EXPECT_EQ(FindTypeTreeChild(tree, "m_SwingAxis")->m_MetaFlag & ~0x4000, 0x200000);
    DestroyObjectAndFree(joint);
}

TEST_F(CharacterJointTest, AResetJointLocksPositionAndLimitsTheAnglesInRadians)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    CharacterJoint* joint = AddCharacter(body->GetGameObject());
    // No setter has run, so what is read here comes from the reset values alone.
    const auto desc = LiveDesc<NxD6JointDesc>(*joint);
    EXPECT_EQ(desc.xMotion, NxD6MotionLocked);
    EXPECT_EQ(desc.yMotion, NxD6MotionLocked);
    EXPECT_EQ(desc.zMotion, NxD6MotionLocked);
    EXPECT_EQ(desc.twistMotion, NxD6MotionLimited);
    EXPECT_EQ(desc.swing1Motion, NxD6MotionLimited);
    EXPECT_EQ(desc.swing2Motion, NxD6MotionLimited);
    // In degrees the reset limits are -20 and 70 for the twist and 40 for swing 1: 70 * pi / 180
    // is about 1.222.
    EXPECT_NEAR(desc.twistLimitLow.value, -0.349f, 1e-3f);
    EXPECT_NEAR(desc.twistLimitHigh.value, 1.222f, 1e-3f);
    EXPECT_NEAR(desc.swing1Limit.value, 0.698f, 1e-3f);
    // A limit of zero still leaves the motion limited, not locked, as checked above.
    EXPECT_EQ(desc.swing2Limit.value, 0.0f);
    EXPECT_EQ(desc.flags, NxD6SlerpDrive);
    for (const NxJointDriveDesc* drive : {&desc.swingDrive, &desc.twistDrive, &desc.slerpDrive}) {
        EXPECT_EQ(drive->driveType, 0u);
        EXPECT_EQ(drive->spring, 50.0f);
        EXPECT_EQ(drive->damping, 5.0f);
        EXPECT_EQ(drive->forceLimit, 20.0f);
    }
    // This is the largest finite float, so the linear drive has in effect no force cap, unlike the
    // three angular drives with their 20.
    EXPECT_EQ(desc.xDrive.forceLimit, 3.4028235e38f);
}

TEST_F(CharacterJointTest, SwappedTwistLimitsKeepTheirOwnBouncinessSpringAndDamper)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    CharacterJoint* joint = AddCharacter(body->GetGameObject());
    // Each limit lists angle, bounciness, spring and damper. Low (30) is above high (-10) on
    // purpose.
    joint->SetLowTwistLimit({30.0f, 0.1f, 2.0f, 0.3f});
    joint->SetHighTwistLimit({-10.0f, 0.4f, 5.0f, 0.6f});
    joint->Build();
    const auto desc = LiveDesc<NxD6JointDesc>(*joint);
    // The limits change places as whole records: -10° (-0.17453 rad) becomes the low one and
    // brings along 0.4, 5 and 0.6. Swapping the angles alone would leave 0.1, 2 and 0.3 here.
    EXPECT_NEAR(desc.twistLimitLow.value, -0.17453f, 1e-4f);
    EXPECT_EQ(desc.twistLimitLow.restitution, 0.4f);
    EXPECT_EQ(desc.twistLimitLow.spring, 5.0f);
    EXPECT_EQ(desc.twistLimitLow.damping, 0.6f);
    EXPECT_NEAR(desc.twistLimitHigh.value, 0.5236f, 1e-4f);
    EXPECT_EQ(desc.twistLimitHigh.restitution, 0.1f);
    EXPECT_EQ(desc.twistLimitHigh.damping, 0.3f);
}

TEST_F(CharacterJointTest, TheConsistencyCheckClampsTheLimits)
{
    auto* joint = Create<CharacterJoint>(ClassIDs::CharacterJoint);
    // The twist limits are held to -180..180 and the swing limits to 0..180, so the four values
    // lie just outside one end or the other: -200 gives -180, while -5 as a swing gives 0.
    joint->SetLowTwistLimit({-200.0f});
    joint->SetHighTwistLimit({190.0f});
    joint->SetSwing1Limit({-5.0f});
    joint->SetSwing2Limit({270.0f});
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -180.0f);
    EXPECT_EQ(joint->GetHighTwistLimit().limit, 180.0f);
    EXPECT_EQ(joint->GetSwing1Limit().limit, 0.0f);
    EXPECT_EQ(joint->GetSwing2Limit().limit, 180.0f);
    DestroyObjectAndFree(joint);
}

TEST_F(CharacterJointTest, TheDriveAimsAtTheBodysRotationAndAParallelSwingAxisStillGivesAFrame)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    const Quaternionf turned = QuaternionFromEulerRadians({0.0f, 0.8f, 0.3f});
    // The body is turned before the joint is added, so the target rotation read below can be
    // compared with this turn.
    TransformOf(*body).SetRotation(turned);
    CharacterJoint* joint = AddCharacter(body->GetGameObject());
    EXPECT_LT(QuaternionAngle(joint->GetTargetRotation(), turned), 1e-4f);
    EXPECT_NEAR(Magnitude(joint->GetTargetRotation()), 1.0f, 1e-5f);

    // With both axes parallel their cross product is zero and gives no normal, so the frame needs
    // another direction. The length of 2 also shows that the axis need not be a unit vector.
    joint->SetSwingAxis({2, 0, 0});
    const auto desc = LiveDesc<NxD6JointDesc>(*joint);
    // The kit descriptor holds one axis and normal for each of the two joined bodies, and both
    // pairs must be perpendicular.
    for (int side = 0; side < 2; ++side) {
        const Vector3f axis = FromNx(desc.localAxis[side]), normal = FromNx(desc.localNormal[side]);
        EXPECT_NEAR(Magnitude(normal), 1.0f, 1e-4f);
        EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-4f);
    }
    EXPECT_EQ(desc.twistMotion, NxD6MotionLimited);
    // A target set later is stored normalised; zero stands for none.
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 2));
    // (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1), the identity.
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf());
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 0));
    // A zero quaternion has no length to divide by, so the identity is expected in its place
    // instead of NaNs.
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf());
}

TEST_F(CharacterJointTest, ALimbKeepsWithinItsSwingLimit)
{
    // A limb hanging from the world by a character joint whose axis points down.
    Rigidbody* body = MakeBody({0, 4, 0});
    CharacterJoint* joint = AddCharacter(body->GetGameObject());
    // The anchor is in the body's space: with the body at height 4 it lies at (0, 5, 0) in the
    // world, the pivot used in the distance check below.
    joint->SetAnchor({0, 1, 0});
    joint->SetAxis({0, -1, 0});
    joint->SetSwingAxis({1, 0, 0});
    joint->Build();
    body->AddForce({30.0f, 0.0f, 0.0f}, 1);
    for (int i = 0; i < 100; ++i)
        Step();
    // Swing 1 (about x) is 40°, swing 2 (about z) is 0: the push along x is refused.
    const Vector3f position = body->GetPosition();
    // The locked position keeps the body's centre one unit from the pivot. Without this check a
    // joint that had come apart could still pass the test on x.
    EXPECT_NEAR(Magnitude(position - Vector3f(0, 5, 0)), 1.0f, 5e-3f);
    EXPECT_NEAR(position.x, 0.0f, 0.02f);
}

}  // namespace
