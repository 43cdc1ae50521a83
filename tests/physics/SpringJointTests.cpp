// The spring joint: its stream, how its settings reach the kit distance
// joint, and a spring pulling its body back into range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/SpringJoint.h"
#include "tests/physics/JointTestSupport.h"

namespace {

// Adds the spring joint helper to the shared joint fixture, which supplies the bodies, the
// stepping and the reading back of live kit joints.
class SpringJointTest : public JointTest {
protected:
    SpringJoint* AddSpring(GameObject& go) { return AddJoint<SpringJoint>(go, ClassIDs::SpringJoint); }
};

TEST_F(SpringJointTest, TheStreamHasNoAxisAndPutsTheSpringBeforeTheDistances)
{
    auto* spring = Create<SpringJoint>(ClassIDs::SpringJoint);
    TypeTree tree;
    // With no flags passed, the link to the game object is part of the tree, so it heads the list.
    // The whole list is compared, which catches a reordered field as well as a missing one.
    BuildTypeTree(*spring, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_ConnectedBody", "m_Anchor",
                                               "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor", "m_Spring",
                                               "m_Damper", "m_MinDistance", "m_MaxDistance", "m_BreakForce",
                                               "m_BreakTorque", "m_EnableCollision"}));
    DestroyObjectAndFree(spring);
}

TEST_F(SpringJointTest, AResetJointMakesAKitDistanceJointWithEveryBoundAndTheSpring)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    SpringJoint* spring = AddSpring(body->GetGameObject());
    // Read back from the kit joint and not from the component, so these values show what reached
    // the simulation.
    const auto desc = LiveDesc<NxDistanceJointDesc>(*spring);
    EXPECT_EQ(desc.minDistance, 0.0f);
    EXPECT_EQ(desc.maxDistance, 0.5f);
    EXPECT_EQ(desc.spring.spring, 2.0f);
    EXPECT_EQ(desc.spring.damper, 0.2f);
    EXPECT_EQ(desc.flags, 7u);
    EXPECT_EQ(desc.actor[0], body->GetActor());

    // The setters reach the live joint; the kit minimum stays the smaller distance.
    struct Case {
        float minDistance, maxDistance;
        float kitMin, kitMax;
    };
    // The rows run one after another on the same joint, each overwriting both distances. A minimum
    // of 2 with a maximum of 1 reaches the kit as 1 and 2: the pair is sorted, not clamped or
    // refused.
    for (const Case& c : {Case{0.3f, 0.0f, 0.0f, 0.3f}, Case{0.2f, 1.5f, 0.2f, 1.5f}, Case{2.0f, 1.0f, 1.0f, 2.0f}}) {
        SCOPED_TRACE(c.maxDistance);
        spring->SetMinDistance(c.minDistance);
        spring->SetMaxDistance(c.maxDistance);
        const auto live = LiveDesc<NxDistanceJointDesc>(*spring);
        EXPECT_EQ(live.minDistance, c.kitMin);
        EXPECT_EQ(live.maxDistance, c.kitMax);
    }
    spring->SetSpring(40.0f);
    spring->SetDamper(3.0f);
    const auto live = LiveDesc<NxDistanceJointDesc>(*spring);
    EXPECT_EQ(live.spring.spring, 40.0f);
    EXPECT_EQ(live.spring.damper, 3.0f);
}

TEST_F(SpringJointTest, SettingsMadeBeforeTheJointExistsAreOnlyStored)
{
    // This object has no body yet, so adding the spring leaves it without a kit joint and the
    // setters have nothing to pass their values to.
    GameObject* go = MakeObject({0, 2, 0});
    SpringJoint* spring = AddSpring(*go);
    EXPECT_EQ(spring->GetPhysicsJoint(), nullptr);
    spring->SetSpring(9.0f);
    spring->SetDamper(1.0f);
    spring->SetMaxDistance(2.0f);
    EXPECT_EQ(spring->GetPhysicsJoint(), nullptr);
    AddBody(*go);
    // Builds the kit joint now that there is a body; the stored values must all turn up in it.
    spring->Build();
    const auto desc = LiveDesc<NxDistanceJointDesc>(*spring);
    EXPECT_EQ(desc.spring.spring, 9.0f);
    EXPECT_EQ(desc.spring.damper, 1.0f);
    EXPECT_EQ(desc.maxDistance, 2.0f);
}

TEST_F(SpringJointTest, TheSpringPullsTheBodiesBackIntoRange)
{
    // Two bodies 3 m apart without gravity, held between 1 and 1.5 m.
    Rigidbody* a = MakeBody({0, 0, 0});
    Rigidbody* b = MakeBody({3, 0, 0});
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    SpringJoint* spring = AddSpring(a->GetGameObject());
    // The checks below measure between the bodies' positions, so the connected anchor must not be
    // fitted to the 3 m gap the bodies start with.
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetMinDistance(1.0f);
    spring->SetMaxDistance(1.5f);
    spring->SetSpring(50.0f);
    spring->SetDamper(5.0f);
    spring->SetConnectedBody(PPtr<Rigidbody>(b));
    for (int i = 0; i < 250; ++i)
        Step();
    const float distance = Magnitude(b->GetPosition() - a->GetPosition());
    // The limits are held by a damped spring and not rigidly, so 0.05 m of slack is allowed on
    // either side of the range 1 to 1.5.
    EXPECT_GT(distance, 0.95f);
    EXPECT_LT(distance, 1.55f);
    // Pushed closer than the minimum, they come apart again.
    b->SetPosition(a->GetPosition() + Vector3f(0.2f, 0, 0));
    // After settling, the bodies may have gone to sleep, and a sleeping body is not simulated, so
    // the spring could not push them apart.
    a->WakeUp();
    b->WakeUp();
    for (int i = 0; i < 250; ++i)
        Step();
    const float pushed = Magnitude(b->GetPosition() - a->GetPosition());
    EXPECT_GT(pushed, 0.95f);
    EXPECT_LT(pushed, 1.55f);
}

}  // namespace
