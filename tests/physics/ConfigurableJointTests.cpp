// The configurable joint: its stream, how each setting maps onto the kit
// six-axis joint, world-space axes, swapped bodies and a broken kit joint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/ConfigurableJoint.h"
#include "tests/physics/JointTestSupport.h"

namespace {

class ConfigurableJointTest : public JointTest {
protected:
    ConfigurableJoint* AddConfigurable(GameObject& go)
    {
        // AddJoint comes from the shared joint fixture. The tests below read a kit joint straight
        // after this call, so a joint on a game object with a body comes back already built.
        return AddJoint<ConfigurableJoint>(go, ClassIDs::ConfigurableJoint);
    }
};

TEST_F(ConfigurableJointTest, TheStreamFollowsItsOwnOrderAndDrivesCarryVersionTwo)
{
    auto* joint = Create<ConfigurableJoint>(ClassIDs::ConfigurableJoint);
    TypeTree tree;
    // The tree is built from a bare component that sits on no game object; the test only looks at
    // field names, types and versions, so no kit joint is needed.
    BuildTypeTree(*joint, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    const std::vector<std::string> expected = {
        "m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis", "m_AutoConfigureConnectedAnchor",
        "m_ConnectedAnchor", "m_SecondaryAxis", "m_XMotion", "m_YMotion", "m_ZMotion", "m_AngularXMotion",
        "m_AngularYMotion", "m_AngularZMotion", "m_LinearLimit", "m_LowAngularXLimit", "m_HighAngularXLimit",
        "m_AngularYLimit", "m_AngularZLimit", "m_TargetPosition", "m_TargetVelocity", "m_XDrive", "m_YDrive",
        "m_ZDrive", "m_TargetRotation", "m_TargetAngularVelocity", "m_RotationDriveMode", "m_AngularXDrive",
        "m_AngularYZDrive", "m_SlerpDrive", "m_ProjectionMode", "m_ProjectionDistance", "m_ProjectionAngle",
        "m_ConfiguredInWorldSpace", "m_SwapBodies", "m_BreakForce", "m_BreakTorque", "m_EnableCollision"};
    // Comparing the whole list catches a field that is missing, extra or moved. The order is part
    // of the stored format, so a new field has to be added here at its exact place.
    EXPECT_EQ(names, expected);
    for (const char* drive : {"m_XDrive", "m_AngularYZDrive", "m_SlerpDrive"}) {
        SCOPED_TRACE(drive);
        const TypeTree* node = FindTypeTreeChild(tree, drive);
        EXPECT_EQ(std::string(node->m_Type.c_str()), "JointDrive");
        EXPECT_EQ(node->m_Version, 2);
        // The four children match the four values a drive is set from below: type, spring, a third
        // value and the force limit.
        EXPECT_EQ(node->m_Children.size(), 4u);
    }
    EXPECT_EQ(std::string(FindTypeTreeChild(tree, "m_TargetRotation")->m_Type.c_str()), "Quaternionf");
    // The joint was never added to a game object, so the test destroys it itself.
    DestroyObjectAndFree(joint);
}

TEST_F(ConfigurableJointTest, AResetJointConstrainsNothingAndSettingsMapOntoTheKit)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    ConfigurableJoint* joint = AddConfigurable(body->GetGameObject());
    // Read before any setter runs, so these checks cover the defaults as they reach the kit.
    const auto fresh = LiveDesc<NxD6JointDesc>(*joint);
    for (int motion : {fresh.xMotion, fresh.yMotion, fresh.zMotion, fresh.twistMotion, fresh.swing1Motion,
                       fresh.swing2Motion})
        EXPECT_EQ(motion, NxD6MotionFree);
    for (const NxJointDriveDesc* drive :
         {&fresh.xDrive, &fresh.yDrive, &fresh.zDrive, &fresh.swingDrive, &fresh.twistDrive, &fresh.slerpDrive}) {
        EXPECT_EQ(drive->driveType, 0u);
        // This is the largest finite float, so a default drive has no practical force limit. Its
        // type of 0 keeps it from driving at all.
        EXPECT_EQ(drive->forceLimit, 3.4028235e38f);
    }
    EXPECT_EQ(fresh.flags, 0u);
    // The angle is kept in degrees and handed over in radians: 0.0873 is 5 degrees.
    EXPECT_NEAR(fresh.projectionAngle, 0.0873f, 1e-4f);
    EXPECT_EQ(fresh.projectionDistance, 0.1f);

    // The order is x, y, z, then angular x, y, z. Angular x becomes the twist, angular y swing 1
    // and angular z swing 2. Neighbouring values differ, so two exchanged axes would show up in
    // the checks.
    joint->SetMotions({1, 0, 2, 1, 2, 0});
    joint->SetLinearLimit({0.5f, 0.3f, 0.0f, 0.0f});
    // The high limit is the first argument and the low limit the second. Each holds the angle in
    // degrees, then restitution, spring and damping, so the low side must arrive as -45 degrees =
    // -0.7854 with restitution 0.4 and damping 0.5.
    joint->SetAngularXLimits({45.0f, 0.1f, 1.0f, 0.2f}, {-45.0f, 0.4f, 3.0f, 0.5f});
    // Mode 1 becomes the slerp flag. The twist and swing drives set next are still passed on in
    // this mode, as the checks on twistDrive and swingDrive show.
    joint->SetRotationDriveMode(1);
    joint->SetAngularXDrive({1, 10.0f, 1.0f, 50.0f});
    joint->SetAngularYZDrive({2, 0.0f, 4.0f, 60.0f});
    joint->SetProjection(1, 0.2f, 10.0f);
    // One explicit build passes on the settings made above, so the checks do not depend on which
    // setters update a live joint by themselves.
    joint->Build();
    const auto desc = LiveDesc<NxD6JointDesc>(*joint);
    EXPECT_EQ(desc.xMotion, 1);
    EXPECT_EQ(desc.yMotion, 0);
    EXPECT_EQ(desc.zMotion, 2);
    EXPECT_EQ(desc.twistMotion, 1);
    EXPECT_EQ(desc.swing1Motion, 2);
    EXPECT_EQ(desc.swing2Motion, 0);
    EXPECT_EQ(desc.linearLimit.value, 0.5f);
    EXPECT_EQ(desc.linearLimit.restitution, 0.3f);
    EXPECT_NEAR(desc.twistLimitLow.value, -0.7854f, 1e-4f);
    EXPECT_EQ(desc.twistLimitLow.restitution, 0.4f);
    EXPECT_EQ(desc.twistLimitLow.damping, 0.5f);
    EXPECT_NEAR(desc.twistLimitHigh.value, 0.7854f, 1e-4f);
    EXPECT_EQ(desc.twistLimitHigh.spring, 1.0f);
    EXPECT_EQ(desc.flags, NxD6SlerpDrive);
    EXPECT_EQ(desc.twistDrive.driveType, 1u);
    EXPECT_EQ(desc.twistDrive.spring, 10.0f);
    EXPECT_EQ(desc.swingDrive.driveType, 2u);
    EXPECT_EQ(desc.swingDrive.forceLimit, 60.0f);
    EXPECT_EQ(desc.projectionMode, 1);
    // The projection angle is the last argument: 10 degrees is 0.1745 radians.
    EXPECT_NEAR(desc.projectionAngle, 0.1745f, 1e-4f);
    EXPECT_EQ(desc.gearRatio, 1.0f);
}

TEST_F(ConfigurableJointTest, AxesConfiguredInWorldSpaceDoNotTurnWithTheBody)
{
    for (bool world : {true, false}) {
        SCOPED_TRACE(world);
        Rigidbody* body = MakeBody({0, 2, 0});
        TransformOf(*body).SetRotation(QuaternionFromEulerRadians({0.0f, 1.5707963f, 0.0f}));
        // Put together by hand instead of through AddConfigurable, because the world-space flag
        // has to be set before the kit joint is first built. Reset comes before the flag so that
        // it cannot undo it.
        auto* joint = Create<ConfigurableJoint>(ClassIDs::ConfigurableJoint);
        joint->Reset();
        joint->SetConfiguredInWorldSpace(world);
        body->GetGameObject().AddComponentInternal(joint);
        joint->OnAwake(0);
        // Side 1 is the world: its axis is the joint's world axis.
        const auto desc = LiveDesc<NxD6JointDesc>(*joint);
        // The default axis is (1, 0, 0). Taken as a world axis it stays so; taken as a local axis,
        // the quarter turn about Y carries it to (0, 0, -1).
        if (world)
            ExpectNxNear({1, 0, 0}, desc.localAxis[1]);
        else
            ExpectNxNear({0, 0, -1}, desc.localAxis[1]);
    }
}

TEST_F(ConfigurableJointTest, SwappedBodiesPutTheConnectedBodyFirstAndKeepEachAnchorWithItsBody)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    Rigidbody* other = MakeBody({3, 0, 0});
    ConfigurableJoint* joint = AddConfigurable(body->GetGameObject());
    // Set before the connected body, because SetConnectedBody builds the joint and that build has
    // to see the swap.
    joint->SetSwapBodies(true);
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    auto desc = LiveDesc<NxD6JointDesc>(*joint);
    EXPECT_EQ(desc.actor[0], other->GetActor());
    EXPECT_EQ(desc.actor[1], body->GetActor());
    ExpectNxNear({0, 0, 0}, desc.localAnchor[1]);
    // The anchor is the body's origin, world (0, 2, 0). Seen from the other body at (3, 0, 0) that
    // is (-3, 2, 0), now on side 0.
    ExpectNxNear({-3, 2, 0}, desc.localAnchor[0]);
    // No Build follows: the setter itself updates the live joint and has to respect the swapped
    // sides. The world anchor moves to (0, 3, 0), which the other body sees as (-3, 3, 0).
    joint->SetAnchor({0, 1, 0});
    desc = LiveDesc<NxD6JointDesc>(*joint);
    ExpectNxNear({0, 1, 0}, desc.localAnchor[1]);
    ExpectNxNear({-3, 3, 0}, desc.localAnchor[0]);
    EXPECT_EQ(desc.actor[0], other->GetActor());
}

TEST_F(ConfigurableJointTest, AKitJointThatStaysBrokenIsReleasedAndCreatedAnew)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    Rigidbody* other = MakeBody({3, 0, 0});
    ConfigurableJoint* joint = AddConfigurable(body->GetGameObject());
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    NxJoint* broken = joint->GetPhysicsJoint();
    // Taking the connected body out of the scene breaks the kit joint, but the component keeps its
    // pointer to it. The state is read before Build, which releases that joint and leaves the
    // local pointer stale.
    other->GetGameObject().Deactivate(0);
    ASSERT_EQ(broken->getState(), NxJointStateBroken);
    joint->Build();
    ASSERT_NE(joint->GetPhysicsJoint(), nullptr);
    EXPECT_EQ(joint->GetPhysicsJoint()->getState(), NxJointStateSimulating);
    // A count of one shows that the broken joint was released and not left in the scene beside its
    // replacement.
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 1u);
    // The connected body is still inactive, so the new joint ties the body to the world, which the
    // kit expresses as a null actor.
    EXPECT_EQ(LiveDesc<NxD6JointDesc>(*joint).actor[1], nullptr);
}

}  // namespace
