// orvane-test: engine-api
// The script-side wheel collider on a real scene: its suspension and friction
// values, drive and steering, and ground contacts; and the layout of the
// records the engine shares with it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxWheelShape.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/JointSpring.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/physics/WheelFrictionCurve.h"
#include "Scripts/EngineApi/WheelCollider.h"
#include "physics/ColliderTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

// Holds the script-side wheel collider against the engine one. Compile-time assertions pin the
// layout of the shared records, so either side can read memory the other filled. The fixture then
// brings up a real physics scene, and the tests write through one side and read through the other,
// down to the physics wheel shape. Ground contacts need a wheel from Wheel() and then a Step(),
// since a contact is a result of the simulation.
static_assert(sizeof(OE::JointSpring) == sizeof(::JointSpring));
// Equal sizes alone would not notice two floats that changed places, so offsets are compared as
// well.
static_assert(offsetof(OE::JointSpring, damper) == offsetof(::JointSpring, damper));
static_assert(offsetof(OE::JointSpring, targetPosition) == offsetof(::JointSpring, targetPosition));
static_assert(sizeof(OE::WheelFrictionCurve) == sizeof(::WheelFrictionCurve));
static_assert(offsetof(OE::WheelFrictionCurve, m_ExtremumValue) == offsetof(::WheelFrictionCurve, extremumValue));
static_assert(offsetof(OE::WheelFrictionCurve, m_AsymptoteSlip) == offsetof(::WheelFrictionCurve, asymptoteSlip));
static_assert(offsetof(OE::WheelFrictionCurve, m_AsymptoteValue) == offsetof(::WheelFrictionCurve, asymptoteValue));
static_assert(offsetof(OE::WheelFrictionCurve, m_StiffnessFactor) ==
              offsetof(::WheelFrictionCurve, stiffnessFactor));
static_assert(sizeof(OE::WheelHit) == sizeof(::WheelHit));
static_assert(offsetof(OE::WheelHit, m_Normal) == offsetof(::WheelHit, normal));
static_assert(offsetof(OE::WheelHit, m_ForwardDir) == offsetof(::WheelHit, forwardDir));
static_assert(offsetof(OE::WheelHit, m_SidewaysDir) == offsetof(::WheelHit, sidewaysDir));
static_assert(offsetof(OE::WheelHit, m_Force) == offsetof(::WheelHit, force));
static_assert(offsetof(OE::WheelHit, m_ForwardSlip) == offsetof(::WheelHit, forwardSlip));
static_assert(offsetof(OE::WheelHit, m_SidewaysSlip) == offsetof(::WheelHit, sidewaysSlip));
static_assert(offsetof(OE::WheelHit, m_Collider) == offsetof(::WheelHit, collider));

namespace {

// Turns a script vector into an engine one, so that EXPECT_EQ compares two values of the same
// type.
Vector3f Engine3(OE::Vector3 v) { return {v.x, v.y, v.z}; }

class WheelColliderApi : public ::testing::Test {
protected:
    // The manager must be in its slot and awake before GetPhysicsScene() is checked. A failed
    // ASSERT here makes gtest skip the test body, so Step() never dereferences a null scene.
    void SetUp() override
    {
        StartScriptBindings();
        auto* manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // A wheel of radius 0.4 on a car body whose origin is `height` above the
    // ground's top.
    WheelCollider* Wheel(float height)
    {
        // A second call in the same test builds another floor and car, and `floor` then points to
        // the newer one.
        floor = AddTo<BoxCollider>(Node("Floor"), "BoxCollider");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0.
        floor->GetGameObject().GetTransform()->SetLocalPosition({0, -0.5f, 0});
        floor->SetSize({40, 1, 40});
        GameObject* car = Node("Car");
        car->GetTransform()->SetLocalPosition({0, height, 0});
        AddTo<Rigidbody>(car, "Rigidbody");
        auto* wheel = AddTo<WheelCollider>(Node("Wheel", car), "WheelCollider");
        wheel->SetRadius(0.4f);
        // Suspension travel and radius together reach 0.3 + 0.4 = 0.7 below the wheel's origin. A
        // height of 0.6 therefore touches the ground, and a height of 50 does not.
        wheel->SetSuspensionDistance(0.3f);
        wheel->SetSuspensionSpring(::JointSpring{35000.0f, 4500.0f, 0.0f});
        return wheel;
    }
    static void Step()
    {
        NxScene& scene = *GetPhysicsScene();
        scene.simulate(0.02f);
        // The `true` blocks until the step has finished, so contacts can be read as soon as Step()
        // returns.
        scene.fetchResults(NxRigidBodyFinished, true);
    }

    BoxCollider* floor = nullptr;
};

}  // namespace

TEST_F(WheelColliderApi, AFreshFrictionCurveKeepsZeroWhereNothingWasSet)
{
    OE::WheelFrictionCurve curve;
    curve.set_extremumSlip(1.5f);
    const float expected[5] = {1.5f, 0, 0, 0, 0};
    // Comparing the whole record as bytes checks the field order too, and shows that the four
    // fields not yet set are really zero.
    EXPECT_EQ(std::memcmp(&curve, expected, sizeof(curve)), 0);
    curve.set_extremumValue(2);
    curve.set_asymptoteSlip(3);
    curve.set_asymptoteValue(4);
    curve.set_stiffnessFactor(5);
    const float all[5] = {1.5f, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(&curve, all, sizeof(curve)), 0);
}

TEST_F(WheelColliderApi, ValuesReachTheEngineWheelAndComeBack)
{
    WheelCollider* wheel = Wheel(0.6f);
    auto* script = Script<OE::WheelCollider>(wheel);
    OE::WheelFrictionCurve forward;
    forward.set_extremumSlip(1);
    forward.set_extremumValue(20000);
    forward.set_asymptoteSlip(2);
    forward.set_asymptoteValue(10000);
    forward.set_stiffnessFactor(1);
    OE::WheelFrictionCurve sideways = forward;
    // Only the stiffness differs from the forward curve, so a setter that wrote to the wrong axis
    // would show up below.
    sideways.set_stiffnessFactor(0.5f);
    script->set_forwardFriction(forward);
    script->set_sidewaysFriction(sideways);
    script->set_suspensionSpring({20000, 2000, 0.1f});
    script->set_suspensionDistance(0.25f);
    script->set_mass(30);
    script->set_steerAngle(15);
    script->set_motorTorque(100);
    script->set_brakeTorque(5);

    EXPECT_EQ(wheel->GetForwardFriction(), (::WheelFrictionCurve{1, 20000, 2, 10000, 1}));
    EXPECT_EQ(wheel->GetSidewaysFriction(), (::WheelFrictionCurve{1, 20000, 2, 10000, 0.5f}));
    const OE::WheelFrictionCurve back = script->get_sidewaysFriction();
    EXPECT_EQ(std::memcmp(&back, &sideways, sizeof(back)), 0);
    EXPECT_EQ(wheel->GetSuspensionSpring(), (::JointSpring{20000, 2000, 0.1f}));
    EXPECT_EQ(script->get_suspensionSpring().damper, 2000.0f);
    EXPECT_EQ(script->get_suspensionDistance(), 0.25f);
    EXPECT_EQ(wheel->GetMass(), 30.0f);
    EXPECT_EQ(script->get_steerAngle(), 15.0f);
    ASSERT_NE(wheel->GetWheelShape(), nullptr);
    // Both torques are read from the physics shape itself, which proves that they got past the
    // collider component.
    EXPECT_EQ(wheel->GetWheelShape()->getMotorTorque(), 100.0f);
    EXPECT_EQ(wheel->GetWheelShape()->getBrakeTorque(), 5.0f);
    // The radius was set on the engine side in Wheel(), so this checks the opposite direction.
    EXPECT_EQ(script->get_radius(), 0.4f);
    EXPECT_EQ(Engine3(script->get_center()), wheel->GetCenter());
    EXPECT_EQ(script->get_rpm(), wheel->GetRpm());
}

TEST_F(WheelColliderApi, GroundHitsFillTheRecordOnlyOnTheGround)
{
    WheelCollider* airborne = Wheel(50);
    OE::WheelHit hit;
    // The fill pattern makes any write to the record visible. The cast to void* states that
    // overwriting the object's raw bytes is intended.
    std::memset(static_cast<void*>(&hit), 0x5A, sizeof(hit));
    const OE::WheelHit before = hit;
    auto* script = Script<OE::WheelCollider>(airborne);
    EXPECT_FALSE(script->GetGroundHit(hit)) << "before any step";
    Step();
    EXPECT_FALSE(script->GetGroundHit(hit)) << "in the air";
    // Two refused queries, one before and one after a step, must leave the caller's record
    // untouched.
    EXPECT_EQ(std::memcmp(&hit, &before, sizeof(hit)), 0);

    WheelCollider* grounded = Wheel(0.6f);
    Step();
    auto* groundedScript = Script<OE::WheelCollider>(grounded);
    ASSERT_TRUE(groundedScript->GetGroundHit(hit));
    ::WheelHit engine;
    ASSERT_TRUE(grounded->GetGroundHit(engine));
    // The script record must hold the script object of the floor and not the engine pointer,
    // although both fields sit at the same offset.
    EXPECT_EQ(hit.m_Collider, Script(floor));
    EXPECT_EQ(Engine3(hit.get_hitPoint()), engine.point);
    EXPECT_EQ(Engine3(hit.m_SidewaysDir), engine.sidewaysDir);
    EXPECT_EQ(hit.m_Force, engine.force);
    EXPECT_GT(hit.m_Force, 0.0f);

    DestroyGameObject(&grounded->GetGameObject());
    // The script object outlives its engine wheel, and a call on it must raise a script exception.
    EXPECT_EQ(RaisedBy([&] { groundedScript->GetGroundHit(hit); }), "System.NullReferenceException:");
}
