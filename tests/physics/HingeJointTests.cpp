// The hinge joint: its stream, how its limits, motor and spring reach the kit
// revolute joint, and a hinged body turning about its axis only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/HingeJoint.h"
#include "tests/ConsoleCapture.h"
#include "tests/physics/JointTestSupport.h"

namespace {

constexpr char kHingeOutOfBounds[] =
    "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";

class HingeJointTest : public JointTest {
protected:
    HingeJoint* AddHinge(GameObject& go) { return AddJoint<HingeJoint>(go, ClassIDs::HingeJoint); }
};

// Lists the direct children only, in stream order, so the same helper serves the whole joint and a
// nested record such as the limits.
std::vector<std::string> HingeChildNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    return names;
}

TEST_F(HingeJointTest, TheStreamPutsEachSwitchBeforeItsRecordAndTheLimitsInTheirOwnOrder)
{
    auto* hinge = Create<HingeJoint>(ClassIDs::HingeJoint);
    TypeTree tree;
    BuildTypeTree(*hinge, tree, 0);
    EXPECT_EQ(HingeChildNames(tree),
              (std::vector<std::string>{"m_GameObject", "m_ConnectedBody", "m_Anchor", "m_Axis",
                                        "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_UseSpring",
                                        "m_Spring", "m_UseMotor", "m_Motor", "m_UseLimits", "m_Limits",
                                        "m_BreakForce", "m_BreakTorque", "m_EnableCollision"}));
    const TypeTree* limits = FindTypeTreeChild(tree, "m_Limits");
    // The stream order differs from the order in memory: SetLimits below is given min and its
    // bounce first, then max and its bounce. Filling one in the order of the other would mix up
    // angles and bounces.
    EXPECT_EQ(HingeChildNames(*limits), (std::vector<std::string>{"min", "max", "minBounce", "maxBounce"}));
    const struct {
        const char* path;
        int32_t metaFlags;
    } flags[] = {{"m_Anchor", 0x200800}, {"m_AutoConfigureConnectedAnchor", 0x800}, {"m_Spring", 0},
                 {"m_Motor", 0},         {"m_EnableCollision", 0}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(FindTypeTreeChild(tree, f.path)->m_MetaFlag & ~0x4000, f.metaFlags);
    }
    const TypeTree* motor = FindTypeTreeChild(tree, "m_Motor");
    EXPECT_EQ(std::string(motor->m_Children.back().m_Type.c_str()), "int");
    // The last motor field is the free-spin switch, stored as an int; the motor set further down
    // passes it as 1.
    EXPECT_EQ(motor->m_Children.back().m_MetaFlag & 0x100, 0x100);
    DestroyObjectAndFree(hinge);
}

TEST_F(HingeJointTest, LimitsMotorAndSpringReachTheKitInRadiansWithTheSmallerAngleLow)
{
    struct Case {
        float min, max;
        float low, lowBounce, high, highBounce;
        // Errors logged by one build; the loop builds twice and expects double this number.
        size_t errorsPerBuild;
    };
    // In the first row min is above max, so the two are exchanged and each bounce moves with its
    // angle: low is -30 degrees = -0.5236 with max's 0.2. In the others, the angle outside the
    // range is clamped to 360 degrees = 6.2832 with its sign kept, and one error is logged.
    const Case cases[] = {
        {30.0f, -30.0f, -0.5236f, 0.2f, 0.5236f, 0.1f, 0},
        {-400.0f, 10.0f, -6.2832f, 0.1f, 0.1745f, 0.2f, 1},
        {-90.0f, 500.0f, -1.5708f, 0.1f, 6.2832f, 0.2f, 1},
    };
    Rigidbody* body = MakeBody({0, 2, 0});
    HingeJoint* hinge = AddHinge(body->GetGameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        // Each case gets its own capture, so errors of the previous case are not counted again.
        ConsoleCapture console;
        hinge->SetLimits({c.min, 0.1f, 0.0f, c.max, 0.2f, 0.0f});
        hinge->SetUseLimits(true);
        hinge->Build();
        hinge->Build();
        const auto desc = LiveDesc<NxRevoluteJointDesc>(*hinge);
        EXPECT_NEAR(desc.limit.low.value, c.low, 1e-4f);
        EXPECT_EQ(desc.limit.low.restitution, c.lowBounce);
        EXPECT_NEAR(desc.limit.high.value, c.high, 1e-4f);
        EXPECT_EQ(desc.limit.high.restitution, c.highBounce);
        EXPECT_EQ(desc.limit.low.hardness, 0.0f);
        EXPECT_EQ(desc.flags, NxRevoluteLimitEnabled);
        // Logged again at every build; the field keeps its value.
        EXPECT_EQ(ConsoleCapture::Count(kHingeOutOfBounds), 2 * c.errorsPerBuild);
        // Clamping and exchanging happen on the way to the kit only: the field still reads 30 or
        // -400.
        EXPECT_EQ(hinge->GetLimits().min, c.min);
    }
    // The target speed is in degrees per second, so 180 reaches the kit as pi. The force and the
    // free-spin switch are passed on unconverted.
    hinge->SetMotor({180.0f, 15.0f, 1});
    hinge->SetSpring({4.0f, 0.5f, 90.0f});
    // The limits are still on from the loop. The exact comparison of the flags below shows that
    // switching them off clears their flag.
    hinge->SetUseLimits(false);
    hinge->SetUseMotor(true);
    hinge->SetUseSpring(true);
    hinge->Build();
    const auto desc = LiveDesc<NxRevoluteJointDesc>(*hinge);
    EXPECT_NEAR(desc.motor.velTarget, 3.14159265f, 1e-5f);
    EXPECT_EQ(desc.motor.maxForce, 15.0f);
    EXPECT_EQ(desc.motor.freeSpin, 1u);
    EXPECT_EQ(desc.spring.spring, 4.0f);
    // The spring's target is an angle too: 90 degrees is 1.5708, while its stiffness of 4 is not
    // converted.
    EXPECT_NEAR(desc.spring.targetValue, 1.5708f, 1e-4f);
    EXPECT_EQ(desc.flags, NxRevoluteMotorEnabled | NxRevoluteSpringEnabled);
}

TEST_F(HingeJointTest, AFreshHingeTurnsFreelyAndAHingedBodyTurnsOnlyAboutItsAxis)
{
    // A pendulum: the hinge 1 m above the body, its axis along z.
    Rigidbody* body = MakeBody({0, 4, 0});
    HingeJoint* hinge = AddHinge(body->GetGameObject());
    const auto fresh = LiveDesc<NxRevoluteJointDesc>(*hinge);
    // Both limit angles are 0 here, yet the hinge is not locked, because the limit flag is not
    // set.
    EXPECT_EQ(fresh.flags, 0u);
    EXPECT_EQ(fresh.limit.low.value, 0.0f);
    EXPECT_EQ(fresh.limit.high.value, 0.0f);
    EXPECT_EQ(fresh.motor.velTarget, 0.0f);
    EXPECT_EQ(fresh.motor.maxForce, 0.0f);
    // The body is at (0, 4, 0), so the pivot lies at (0, 5, 0). Both this and the axis reach the
    // live joint without a call to Build.
    hinge->SetAnchor({0, 1, 0});
    hinge->SetAxis({0, 0, 1});
    // The x part makes the body swing about the hinge. The z part runs along the axis, and the
    // joint has to cancel it.
    body->SetVelocity({2.0f, 0.0f, 0.5f});
    for (int i = 0; i < 50; ++i)
        Step();
    const Vector3f position = body->GetPosition();
    EXPECT_NEAR(Magnitude(position - Vector3f(0, 5, 0)), 1.0f, 2e-3f);
    EXPECT_NEAR(position.z, 0.0f, 2e-3f);
    // Guards against a pass by standing still: a body that never moved would also keep its
    // distance of 1 from the pivot.
    EXPECT_GT(std::fabs(position.x), 0.05f);
    const Vector3f spin = body->GetAngularVelocity();
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(spin.y, 0.0f, 1e-3f);
    // The spin must be about z alone and must be present, so a joint that locks the rotation fails
    // here.
    EXPECT_GT(std::fabs(spin.z), 0.1f);
}

}  // namespace
