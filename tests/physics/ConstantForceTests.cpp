/*
 * Checks how a constant force acts on the Rigidbody of its own game object at each fixed step,
 * when it stays out of the way, and how it is ordered and stored. The fixture adds the component
 * without the body it would normally bring along, so tests can leave the body out. A fixed frame
 * first runs the fixed-update list, where the force is applied, and then the physics step that
 * turns it into velocity. Where there is no body, the logged error serves as a counter: it tells
 * whether the component ran, how often, and whether it ran before another behaviour.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/ConstantForce.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "tests/ConsoleCapture.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

// Matched against the captured log, so it has to follow the component's message exactly; otherwise
// the counts below would stay at 0.
constexpr char kNoBodyError[] = "ConstantForce requires a Rigidbody component, but non is present.";
// Has to equal the time one Step() simulates, since the expected velocities are acceleration times
// this value.
constexpr float kConstantForceStep = 0.02f;

class ConstantForceTest : public RigidbodyTest {
protected:
    // A constant force added to the game object as a loaded component is
    // (without the automatic Rigidbody), enabled and in the fixed-update list.
    static ConstantForce* AddForce(GameObject& go)
    {
        auto* force = Create<ConstantForce>(ClassIDs::ConstantForce);
        force->Reset();
        go.AddComponentInternal(force);
        force->OnAwake(0);
        return force;
    }
    // A body of mass 1 without gravity on a new game object.
    Rigidbody* FloatingBody()
    {
        Rigidbody* body = MakeBody();
        // With gravity off and mass 1, the velocity after one step is simply force times step
        // time.
        body->SetUseGravity(false);
        return body;
    }
    // The fixed behaviours, then the physics step.
    void FixedFrame()
    {
        // The order matters: a force applied after the step would only show in the next frame.
        FixedBehaviourManagerInstance().Update();
        Step();
    }
};

TEST_F(ConstantForceTest, EachVectorActsOnTheBodyInItsOwnFrame)
{
    Rigidbody* body = FloatingBody();
    // A quarter turn about Y: local X is world -Z.
    TransformOf(*body).SetLocalEulerDegrees({0, 90, 0});
    ConstantForce* force = AddForce(body->GetGameObject());
    force->SetForce({0, 10, 0});
    force->SetRelativeForce({5, 0, 0});
    FixedFrame();
    // The world force adds 10 * 0.02 = 0.2 along Y. The relative force of 5 along local X points
    // to world -Z and adds -0.1 there.
    ExpectVectorNear({0, 10 * kConstantForceStep, -5 * kConstantForceStep}, body->GetVelocity(), 1e-3f);

    // Torques on a body whose inertia is 1 about each axis.
    force->SetForce({});
    // Both forces and the velocity are cleared, so the second half measures the torques alone.
    force->SetRelativeForce({});
    body->SetVelocity({});
    // With the same inertia about each axis, angular acceleration equals torque however the body
    // is turned.
    body->SetInertiaTensor({1, 1, 1});
    force->SetTorque({0, 0, 3});
    force->SetRelativeTorque({2, 0, 0});
    FixedFrame();
    // The relative torque of 2 about local X acts about world -Z and works against the world
    // torque of 3, leaving 1 * 0.02 = 0.02 rad/s.
    ExpectVectorNear({0, 0, (3 - 2) * kConstantForceStep}, body->GetAngularVelocity(), 1e-3f);
}

TEST_F(ConstantForceTest, AKinematicBodyIsNotPushed)
{
    Rigidbody* body = FloatingBody();
    body->SetIsKinematic(true);
    ConstantForce* force = AddForce(body->GetGameObject());
    force->SetForce({0, 10, 0});
    force->SetRelativeForce({1, 0, 0});
    force->SetTorque({1, 0, 0});
    // Each of the four vectors is non-zero, so a push through a single one of them would move or
    // turn the body.
    force->SetRelativeTorque({0, 1, 0});
    ConsoleCapture console;
    FixedFrame();
    FixedFrame();
    ExpectVectorNear({0, 0, 0}, TransformOf(*body).GetPosition());
    ExpectVectorNear({0, 0, 0}, TransformOf(*body).GetLocalEulerDegrees());
    // A kinematic body is skipped silently; it must not be reported as missing.
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(ConstantForceTest, ZeroVectorsStillWakeTheBody)
{
    Rigidbody* body = FloatingBody();
    AddForce(body->GetGameObject());
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    // Only the behaviours run, without a physics step, so it is the component that wakes the body
    // and not the simulation.
    FixedBehaviourManagerInstance().Update();
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(ConstantForceTest, ABodyOnlyOnTheParentIsMissingOnEveryFixedStep)
{
    Rigidbody* parentBody = FloatingBody();
    // The component looks for a body on its own game object only. It neither pushes the parent's
    // body nor goes quiet after the first error, hence two errors for two frames.
    GameObject* child = MakeObject({}, &parentBody->GetGameObject());
    ConstantForce* force = AddForce(*child);
    force->SetForce({0, 10, 0});
    ConsoleCapture console;
    FixedFrame();
    FixedFrame();
    EXPECT_EQ(ConsoleCapture::Count(kNoBodyError), 2u);
    ExpectVectorNear({0, 0, 0}, parentBody->GetVelocity());
}

TEST_F(ConstantForceTest, ADisabledForceLeavesTheFixedUpdateList)
{
    GameObject* go = MakeObject();
    // There is no body here, so each run of the component logs one error. The count only grows: 0
    // while disabled, 1 once enabled again, and still 1 after destruction.
    ConstantForce* force = AddForce(*go);
    ConsoleCapture console;
    force->SetEnabled(false);
    FixedBehaviourManagerInstance().Update();
    EXPECT_EQ(ConsoleCapture::Count(kNoBodyError), 0u);
    force->SetEnabled(true);
    FixedBehaviourManagerInstance().Update();
    EXPECT_EQ(ConsoleCapture::Count(kNoBodyError), 1u);
    // Destroyed while still enabled, so the destruction itself has to take the component off the
    // list; otherwise the next update would visit a freed object.
    DestroyObjectChecked(force, true);
    FixedBehaviourManagerInstance().Update();
    EXPECT_EQ(ConsoleCapture::Count(kNoBodyError), 1u);
}

// A behaviour of the default execution order that notes how many missing-body
// errors the constant force had logged when it ran.
class OrderProbe : public Behaviour {
public:
    using Behaviour::Behaviour;
    ClassID GetClassID() const override { return ClassIDs::Halo; }
    void FixedUpdate() override { seen.push_back(ConsoleCapture::Count(kNoBodyError)); }
    // Order 0 is the default. The list links to the node inside this object, so the probe must be
    // unlinked before it goes away.
    void AddToManager() override { FixedBehaviourManagerInstance().AddBehaviour(node, 0); }
    void RemoveFromManager() override { node.Unlink(); }

    std::vector<size_t> seen;
    BehaviourListNode node{this};
};

TEST_F(ConstantForceTest, RunsBeforeBehavioursOfTheDefaultOrder)
{
    GameObject* go = MakeObject();
    // The probe joins the list first.
    OrderProbe probe(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    probe.AddToManager();
    AddForce(*go);
    ConsoleCapture console;
    FixedBehaviourManagerInstance().Update();
    FixedBehaviourManagerInstance().Update();
    // The error is already there when the probe runs, although the probe joined first. Were the
    // order reversed, it would have seen 0 and 1.
    EXPECT_EQ(probe.seen, (std::vector<size_t>{1, 2}));
    // The probe lives on the stack, and the list would otherwise keep a link to it after the test
    // returns.
    probe.RemoveFromManager();
}

TEST_F(ConstantForceTest, StoredFormIsTheBehaviourThenFourVectors)
{
    GameObject* go = MakeObject();
    ConstantForce* force = AddForce(*go);
    TypeTree tree;
    BuildTypeTree(*force, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "ConstantForce");
    EXPECT_EQ(tree.m_Version, 1);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children) {
        names.push_back(child.m_Name.c_str());
        // The name has just been added, so this is true from the third child on and skips
        // m_GameObject and m_Enabled.
        if (names.size() > 2) {
            EXPECT_EQ(std::string(child.m_Type.c_str()), "Vector3f");
            ASSERT_EQ(child.m_Children.size(), 3u);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Force", "m_RelativeForce", "m_Torque",
                                               "m_RelativeTorque"}));
}

}  // namespace
