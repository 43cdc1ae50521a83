/*
 * Checks the wheel collider from its settings up to a driving car. The first tests compare the
 * component's values with those of the kit's wheel shape, which exists only while the enabled
 * wheel has a rigid body to belong to; the component keeps its stored settings without one. Others
 * cover fitting to a renderer and the stored bytes. The last tests put a car with four wheels on a
 * floor, step the kit scene and read ground contacts, velocity and heading, so each action is
 * followed by enough steps to show its effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ColliderTestSupport.h"
#include "ConsoleCapture.h"
#include "Platform/PhysicsKit/NxWheelShape.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/rendering/MeshRenderer.h"

namespace {

// A mesh renderer with fixed local bounds, as one with geometry would have.
class WheelMeshRenderer : public MeshRenderer {
public:
    // The y and z extents are equal and larger than x, as for a wheel turning about the x axis.
    static inline const AABB kBounds{Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.2f, 0.4f, 0.4f)};
    WheelMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& bounds) const override
    {
        bounds = kBounds;
        return true;
    }
};

// Puts the renderer above in the place of the MeshRenderer class, so the component added by that
// name reports the fixed bounds.
void DeclareWheelMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(WheelMeshRenderer),
                           &ProduceObject<WheelMeshRenderer>, false);
}

constexpr const char* kNeedsBody = "WheelCollider requires an attached Rigidbody to function.";

// Starts a scene for each test and offers helpers to place objects and step the simulation.
class WheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartPhysicsScene(&DeclareWheelMeshRendererClass);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    static GameObject* Placed(const char* name, const Vector3f& position, GameObject* parent = nullptr)
    {
        GameObject* go = Node(name, parent);
        go->GetTransform()->SetLocalPosition(position);
        return go;
    }
    // Valid only while the wheel has a shape. A wheel without a body, or a disabled one, has none,
    // and this would dereference null.
    static NxWheelShape& Kit(WheelCollider* wheel) { return *wheel->GetWheelShape(); }
    static void Simulate(int steps)
    {
        NxScene& scene = *GetPhysicsScene();
        for (int i = 0; i < steps; ++i) {
            // Steps the kit scene directly by 0.02 s, so 50 steps make a second. The blocking
            // fetch finishes each step before the next one starts and before a test reads any
            // result.
            scene.simulate(0.02f);
            scene.fetchResults(NxRigidBodyFinished, true);
        }
    }
};

TEST_F(WheelTest, ANewWheelHandsItsSettingsToTheKit)
{
    GameObject* car = Node("Car");
    // Three different scales show which axis is used: the reset radius 1 and travel 0.1 become 3
    // and 0.3, where x or z would have given other numbers.
    car->GetTransform()->SetLocalScale(Vector3f(2, 3, 4));
    AddTo<Rigidbody>(car, "Rigidbody");
    auto* wheel = AddTo<WheelCollider>(car, "WheelCollider");
    ASSERT_NE(wheel->GetWheelShape(), nullptr);
    NxWheelShape& kit = Kit(wheel);
    // The reset values, radius and travel scaled by y.
    EXPECT_FLOAT_EQ(kit.getRadius(), 3.0f);
    EXPECT_FLOAT_EQ(kit.getSuspensionTravel(), 0.3f);
    EXPECT_EQ(kit.getSuspension(), (NxSpringDesc{1.0f, 0.0f, 0.0f}));
    const NxTireFunctionDesc curve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
    EXPECT_EQ(kit.getLongitudinalTireForceFunction(), curve);
    EXPECT_EQ(kit.getLateralTireForceFunction(), curve);
    EXPECT_EQ(kit.getInverseWheelMass(), 1.0f);
    EXPECT_EQ(kit.getWheelFlags(), 6u);
    EXPECT_EQ(kit.getMaterial(), 2);
    EXPECT_EQ(kit.getFlags(), 0x120008u);
    EXPECT_FALSE(wheel->GetIsTrigger());

    // The same kit reference is read after each setter, so the changes must reach the existing
    // shape and not replace it. Radius 0.5 times scale 3 gives 1.5.
    wheel->SetRadius(0.5f);
    EXPECT_FLOAT_EQ(kit.getRadius(), 1.5f);
    // The sign is dropped: 0.2 * 3 = 0.6.
    wheel->SetSuspensionDistance(-0.2f);
    EXPECT_FLOAT_EQ(kit.getSuspensionTravel(), 0.6f);
    wheel->SetRadius(0.0f);
    EXPECT_FLOAT_EQ(kit.getRadius(), 0.00001f);
    wheel->SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.5f});
    EXPECT_EQ(kit.getSuspension(), (NxSpringDesc{35000.0f, 4500.0f, 0.5f}));
    wheel->SetSidewaysFriction(WheelFrictionCurve{0.5f, 1.0f, 0.8f, 0.5f, 2.0f});
    EXPECT_EQ(kit.getLateralTireForceFunction(), (NxTireFunctionDesc{0.5f, 1.0f, 0.8f, 0.5f, 2.0f}));
    EXPECT_EQ(kit.getLongitudinalTireForceFunction(), curve);
    // A change of scale alone must also be passed on; at scale 1 the travel is the bare 0.2.
    car->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(kit.getSuspensionTravel(), 0.2f);
}

TEST_F(WheelTest, MassSteerAndRpmConvertForTheKit)
{
    GameObject* car = Node("Car");
    Rigidbody* body = AddTo<Rigidbody>(car, "Rigidbody");
    auto* wheel = AddTo<WheelCollider>(car, "WheelCollider");
    NxWheelShape& kit = Kit(wheel);

    // The kit takes the inverse of the mass, so a mass of zero would divide by zero. It is raised
    // to 0.00001, whose inverse is 100000.
    wheel->SetMass(0.0f);
    EXPECT_EQ(wheel->GetMass(), 0.00001f);
    EXPECT_EQ(kit.getInverseWheelMass(), 100000.0f);
    wheel->SetMass(4.0f);
    EXPECT_EQ(kit.getInverseWheelMass(), 0.25f);

    wheel->SetSteerAngle(30.0f);
    // The angle goes to the kit in radians, 30 * pi / 180 = 0.5235988, and comes back in degrees,
    // so a small rounding error is allowed.
    EXPECT_NEAR(wheel->GetSteerAngle(), 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(kit.getSteerAngle(), 0.5235988f);
    // 2 * pi radians per second is one turn a second, which is 60 a minute.
    kit.setAxleSpeed(2.0f * 3.1415927f);
    EXPECT_FLOAT_EQ(wheel->GetRpm(), 60.0f);

    // Every change reaches a sleeping body.
    body->GetActor()->putToSleep();
    wheel->SetMotorTorque(12.0f);
    // A sleeping body is not simulated, so the torque would do nothing until something else woke
    // the car.
    EXPECT_FALSE(body->GetActor()->isSleeping());
    EXPECT_EQ(kit.getMotorTorque(), 12.0f);
    wheel->SetBrakeTorque(34.0f);
    EXPECT_EQ(kit.getBrakeTorque(), 34.0f);
}

TEST_F(WheelTest, WithoutABodyTheWheelLogsAtEveryBuildAndKeepsItsSettings)
{
    // Has to exist before the wheel is added, because the messages counted below come from adding
    // it.
    ConsoleCapture console;
    GameObject* car = Node("Car");
    auto* wheel = AddTo<WheelCollider>(car, "WheelCollider");
    EXPECT_EQ(wheel->GetShape(), nullptr);
    // Adding a component wakes it twice: two builds.
    EXPECT_EQ(ConsoleCapture::Count(kNeedsBody), 2u) << ConsoleCapture::Text();

    wheel->SetRadius(0.25f);
    wheel->SetMotorTorque(100.0f);
    wheel->SetSteerAngle(10.0f);
    // The radius is stored in the component, while the steer angle and motor torque live only in
    // the kit shape. Without a shape those two are dropped, and reading the angle or the speed
    // gives 0.
    EXPECT_EQ(wheel->GetRadius(), 0.25f);
    EXPECT_EQ(wheel->GetSteerAngle(), 0.0f);
    EXPECT_EQ(wheel->GetRpm(), 0.0f);
    WheelHit hit;
    // A marker value: it must survive the failed query, which shows that a miss leaves the
    // caller's record untouched.
    hit.force = 7.0f;
    EXPECT_FALSE(wheel->GetGroundHit(hit));
    EXPECT_EQ(hit.force, 7.0f);
    wheel->OnForceRecreate();
    EXPECT_EQ(ConsoleCapture::Count(kNeedsBody), 3u) << ConsoleCapture::Text();

    // A body brings the shape, with the stored radius and none of the torque.
    AddTo<Rigidbody>(car, "Rigidbody");
    // Adding the body alone is enough to have the wheel build its shape, and since that build
    // succeeds the message count stays at 3.
    ASSERT_NE(wheel->GetWheelShape(), nullptr);
    EXPECT_EQ(Kit(wheel).getMotorTorque(), 0.0f);
    EXPECT_EQ(Kit(wheel).getSteerAngle(), 0.0f);
    EXPECT_FLOAT_EQ(Kit(wheel).getRadius(), 0.25f);
    EXPECT_EQ(ConsoleCapture::Count(kNeedsBody), 3u) << ConsoleCapture::Text();
}

TEST_F(WheelTest, ResetFitsTheRenderersBoundsAndAMaterialIsRefused)
{
    GameObject* drawn = Node("Drawn");
    AddTo<Rigidbody>(drawn, "Rigidbody");
    AddTo<MeshRenderer>(drawn, "MeshRenderer");
    auto* wheel = AddTo<WheelCollider>(drawn, "WheelCollider");
    EXPECT_EQ(wheel->GetCenter(), WheelMeshRenderer::kBounds.m_Center);
    // The radius is the 0.4 extent, and the travel is a tenth of it, the same ratio as the
    // defaults 1 and 0.1.
    EXPECT_EQ(wheel->GetRadius(), 0.4f);
    EXPECT_FLOAT_EQ(wheel->GetSuspensionDistance(), 0.04f);
    EXPECT_EQ(wheel->GetForwardFriction(), (WheelFrictionCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f}));
    ExpectNear(wheel->GetShape()->getLocalPose().t, NxVec3(0, 0.5f, 0));

    ConsoleCapture console;
    auto* material = CreateSceneObject<PhysicMaterial>(ClassIDs::PhysicMaterial);
    wheel->SetMaterial(PPtr<PhysicMaterial>(material));
    EXPECT_EQ(
        ConsoleCapture::Count("Setting the Material property is not supported for Colliders of type WheelCollider."),
        1u)
        << ConsoleCapture::Text();
}

TEST_F(WheelTest, TheStoredFormHasNoMaterialOrTriggerFlag)
{
    GameObject* car = Node("Car");
    // There is no body here, so the wheel has no shape, and what is written must come from the
    // stored settings alone.
    auto* wheel = AddTo<WheelCollider>(car, "WheelCollider");
    wheel->SetCenter(Vector3f(1, 2, 3));
    wheel->SetRadius(0.5f);
    wheel->SetSuspensionDistance(0.2f);
    wheel->SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.5f});
    wheel->SetMass(20.0f);
    wheel->SetForwardFriction(WheelFrictionCurve{1, 2, 3, 4, 5});
    wheel->SetSidewaysFriction(WheelFrictionCurve{6, 7, 8, 9, 10});
    wheel->SetEnabled(false);
    // Nineteen floats make 76 bytes; the enabled flag, here 0, and three zero bytes after it fill
    // the record to 80.
    const std::vector<uint8_t> bytes = ByteStream()
                                           .Put(Vector3f(1, 2, 3)).Put(0.5f).Put(0.2f)
                                           .Put(35000.0f).Put(4500.0f).Put(0.5f)
                                           .Put(20.0f)
                                           .Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f).Put(5.0f)
                                           .Put(6.0f).Put(7.0f).Put(8.0f).Put(9.0f).Put(10.0f)
                                           .Put(uint8_t{0}).Put(uint8_t{0}).Put(uint16_t{0})
                                           .bytes;
    EXPECT_EQ(Written(*wheel, kSkipHierarchyLinks), bytes);

    TypeTree tree;
    BuildTypeTree(*wheel, tree, 0);
    std::vector<std::string> names, types;
    for (const TypeTree& child : tree.m_Children) {
        names.emplace_back(child.m_Name.c_str());
        types.emplace_back(child.m_Type.c_str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Center", "m_Radius", "m_SuspensionDistance",
                                               "m_SuspensionSpring", "m_Mass", "m_ForwardFriction",
                                               "m_SidewaysFriction", "m_Enabled"}));
    // The types run parallel to the names above, so index 4 is the suspension spring and index 6
    // the forward friction.
    EXPECT_EQ(types[4], "JointSpring");
    EXPECT_EQ(types[6], "WheelFrictionCurve");

    // Read into a live wheel on a body: the flag takes effect when it wakes.
    GameObject* other = Node("Other");
    AddTo<Rigidbody>(other, "Rigidbody");
    auto* copy = AddTo<WheelCollider>(other, "WheelCollider");
    // Makes sure there is a shape to lose; otherwise the null check at the end would prove
    // nothing.
    ASSERT_NE(copy->GetShape(), nullptr);
    LabeledArray<uint8_t> stored{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    stored.assign(bytes.begin(), bytes.end());
    ReadObjectFromBytes(*copy, stored, kSkipHierarchyLinks);
    EXPECT_EQ(Written(*copy, kSkipHierarchyLinks), bytes);
    // Reading only fills in the fields; waking the wheel applies them, and the cleared flag then
    // removes the shape while the settings stay.
    copy->OnAwake(0);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->GetShape(), nullptr);
    EXPECT_EQ(copy->GetSuspensionSpring(), (JointSpring{35000.0f, 4500.0f, 0.5f}));
    EXPECT_EQ(copy->GetSidewaysFriction(), (WheelFrictionCurve{6, 7, 8, 9, 10}));
}

// A 1,000 kg car on four wheels over a wide static floor (2 km across) whose top is at y = 0.
class WheelCarTest : public WheelTest {
protected:
    void SetUp() override
    {
        WheelTest::SetUp();
        // The box is 1 high and centred on its object, so placing it at y = -0.5 puts its top at
        // 0.
        GameObject* floor = Placed("Floor", Vector3f(0, -0.5f, 0));
        ground = AddTo<BoxCollider>(floor, "BoxCollider");
        ground->SetSize(Vector3f(2000, 1, 2000));
        // Each wheel reaches 0.4 of radius plus 0.3 of travel below the car, 0.7 in all. At 0.6
        // the car starts with its wheels already on the floor, and its box, 0.2 deep below the
        // centre, clears it by 0.4.
        GameObject* car = Placed("Car", Vector3f(0, 0.6f, 0));
        body = AddTo<Rigidbody>(car, "Rigidbody");
        body->SetMass(1000.0f);
        AddTo<BoxCollider>(car, "BoxCollider")->SetSize(Vector3f(1.6f, 0.4f, 3.6f));
        // The front pair (z = 1.4) comes first and the rear pair second; Drive picks the wheels to
        // steer and to power by this order.
        const Vector3f corners[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            wheels[i] = AddTo<WheelCollider>(Placed("Wheel", corners[i], car), "WheelCollider");
            wheels[i]->SetRadius(0.4f);
            wheels[i]->SetSuspensionDistance(0.3f);
            wheels[i]->SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.0f});
        }
    }
    NxVec3 Velocity() const { return body->GetActor()->getLinearVelocity(); }
    // Where the car's nose points, from its kit pose.
    NxVec3 Heading() const
    {
        // The third column of the rotation is the body's own z axis in world space.
        const NxMat33 m = body->GetActor()->getGlobalOrientation();
        return {m.m[0][2], m.m[1][2], m.m[2][2]};
    }
    // Powers the rear wheels, steers the front ones and brakes all four. Each call writes all the
    // settings, so passing 0 also clears what an earlier call left behind.
    void Drive(float motor, float brake, float steer)
    {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->SetMotorTorque(i >= 2 ? motor : 0.0f);
            wheels[i]->SetBrakeTorque(brake);
            wheels[i]->SetSteerAngle(i < 2 ? steer : 0.0f);
        }
    }

    BoxCollider* ground = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelCarTest, TheCarSettlesWithAQuarterOfItsWeightOnEachWheel)
{
    // Four seconds, long enough for the springs to come to rest.
    Simulate(200);
    for (WheelCollider* wheel : wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        // 1000 * 9.81 / 4 = 2452.5 per wheel. Divided by the spring rate of 35000 this is a
        // compression of 0.07, the value used for the body's height below.
        EXPECT_NEAR(hit.force, 1000.0f * 9.81f / 4.0f, 60.0f);
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.01f);
        EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 0.01f);
        EXPECT_EQ(hit.collider, ground);
        // The ground ray strikes the box exactly, however wide it is.
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-6f);
        ExpectNear(hit.normal, Vector3f(0, 1, 0), 1e-6f);
        ExpectNear(hit.forwardDir, Vector3f(0, 0, 1), 5e-3f);
        ExpectNear(hit.sidewaysDir, Vector3f(1, 0, 0), 5e-3f);
    }
    // The springs hold the body up, its box clear of the floor: compressed by about 0.07.
    EXPECT_NEAR(body->GetActor()->getGlobalPosition().y, 0.7f - 0.07f, 0.01f);

    // A floor that goes takes the contacts with it, even on a sleeping car.
    ground->SetEnabled(false);
    // No step is run between disabling the floor and this query, so the contact must be given up
    // at once and not at the next simulation step.
    WheelHit gone;
    EXPECT_FALSE(wheels[1]->GetGroundHit(gone));
    ground->SetEnabled(true);

    // Lifted into the air, no wheel touches anything; the record is left as it was.
    body->GetActor()->setGlobalPosition(NxVec3(0, 5, 0));
    // Moving the car does not replace a simulation step: it has to be awake and stepped once for
    // the wheels to find that the floor, more than 4 units below their reach, is gone.
    body->GetActor()->wakeUp();
    Simulate(1);
    WheelHit hit;
    hit.force = -1.0f;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.force, -1.0f);
}

TEST_F(WheelCarTest, MotorTorqueDrivesTheCarTheBrakeStopsItAndSteeringTurnsIt)
{
    // Lets the car settle on its springs first, so the bouncing does not disturb the drive.
    Simulate(100);
    Drive(400.0f, 0.0f, 0.0f);
    Simulate(100);
    const NxVec3 driven = Velocity();
    EXPECT_GT(driven.z, 2.0f);
    EXPECT_NEAR(driven.x, 0.0f, 0.05f);
    // Rolling without slipping: the axle turns at the car's speed over the radius.
    EXPECT_NEAR(wheels[0]->GetRpm(), driven.z / 0.4f / (2.0f * 3.1415927f) * 60.0f, 5.0f);

    // Wheel 0 is an unpowered front wheel, so its speed comes from the ground alone. The motor is
    // cleared in the same call, leaving the brake nothing but the car's motion to work against.
    Drive(0.0f, 1500.0f, 0.0f);
    Simulate(150);
    EXPECT_NEAR(Velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(wheels[0]->GetRpm(), 0.0f, 0.5f);

    // Positive steer turns the nose towards +x.
    Drive(400.0f, 0.0f, 20.0f);
    // The car starts from rest here, and the brake was released by the call above. After three
    // seconds under power, a heading x above 0.2 means the nose has swung more than about 11
    // degrees from +z.
    Simulate(150);
    const NxVec3 heading = Heading();
    EXPECT_GT(heading.x, 0.2f);
    EXPECT_GT(Velocity().x, 0.2f);
}

}  // namespace
