// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Platform/PhysicsKit/NxDistanceJoint.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/SpringJoint.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptArray.h"
#include "physics/ColliderTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

// As a 32-bit mask, -1 has every bit set: the same pattern as the 0xFFFFFFFF handed straight to
// the manager in the tests.
constexpr int32_t kEveryLayer = -1;

// The script side's hit value as the functions read and write it.
struct ScriptHit {
    // Field order and sizes must match what the registered functions write, since they get a bare
    // pointer to this struct. With 8-byte pointers, collider lands at offset 40: two 12-byte
    // vectors, then four 4-byte fields.
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    float u;
    float v;
    ScriptObject* collider;
};
// 12 + 12 + 4 * 4 + 8 = 48, so there is no padding and a memcmp over the whole struct compares
// nothing but fields.
static_assert(sizeof(ScriptHit) == 48);

// The registered function of that name, as the script side calls it.
template <class Signature>
Signature* Callable(const char* name)
{
    // EXPECT is used because ASSERT needs a function returning void. The name goes into the
    // failure message, which tells a misspelt or unregistered binding from a wrong result.
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    // The cast checks nothing: Signature has to agree with the registered function in parameters
    // and return type, or the call is undefined.
    return reinterpret_cast<Signature*>(function);
}

using RaycastFn = int32_t(const Vector3f*, const Vector3f*, ScriptHit*, float, int32_t);
using CapsuleCastFn = int32_t(const Vector3f*, const Vector3f*, float, const Vector3f*, ScriptHit*, float, int32_t);
using RaycastAllFn = ScriptArray*(const Vector3f*, const Vector3f*, float, int32_t);
using OverlapSphereFn = ScriptArray*(const Vector3f*, float, int32_t);

// The vectors come in by value so that their addresses can be passed on, as the binding takes
// pointers. The hit is the caller's own and is written in place, which lets tests see which fields
// a miss leaves alone.
int32_t Raycast(Vector3f origin, Vector3f direction, ScriptHit& hit, float distance = 100.0f,
                int32_t mask = kEveryLayer)
{
    return Callable<RaycastFn>("OrvaneEngine.Physics::INTERNAL_CALL_Internal_Raycast")(&origin, &direction, &hit,
                                                                                        distance, mask);
}

// Both end points are the same, so the capsule shrinks to a sphere of radius 0.5 swept along the
// direction, for at most 100 units.
int32_t CapsuleCast(Vector3f point, Vector3f direction, ScriptHit& hit)
{
    return Callable<CapsuleCastFn>("OrvaneEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast")(
        &point, &point, 0.5f, &direction, &hit, 100.0f, kEveryLayer);
}

ScriptArray* RaycastAll(Vector3f origin, Vector3f direction)
{
    return Callable<RaycastAllFn>("OrvaneEngine.Physics::INTERNAL_CALL_RaycastAll")(&origin, &direction, 100.0f,
                                                                                     kEveryLayer);
}

ScriptArray* OverlapSphere(Vector3f centre, float radius)
{
    return Callable<OverlapSphereFn>("OrvaneEngine.Physics::INTERNAL_CALL_OverlapSphere")(&centre, radius,
                                                                                           kEveryLayer);
}

// For arrays from RaycastAll, whose elements are hit structs stored inline. OverlapSphere's arrays
// hold wrapper references and need ObjectsOf instead; the wrong one of the two would misread the
// data.
const ScriptHit* HitsOf(ScriptArray* array) { return reinterpret_cast<const ScriptHit*>(array->Data()); }
ScriptObject* const* ObjectsOf(ScriptArray* array) { return reinterpret_cast<ScriptObject* const*>(array->Data()); }

// Runs the physics functions registered for scripts against a live physics scene. Each test builds
// native components, calls a binding by name through Callable with the component's wrapper, and
// compares the outcome with the native object or with worked-out geometry. The manager and its
// scene are made again for each test, because gtest constructs a new fixture every time.
class PhysicsBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script bindings start before any object is made, since the tests ask for wrappers of
        // those objects. The manager goes into its slot before OnAwake, and after that the scene
        // must exist. A failed ASSERT here keeps the test body from running.
        StartScriptBindings();
        manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // The size is the full edge length, not the half extent: a box of height 1 centred at y = 0
    // has its top at y = 0.5. The distances expected in the tests rest on this.
    static BoxCollider* Box(Vector3f position, Vector3f size, bool trigger = false)
    {
        GameObject* go = Node("Box");
        go->GetTransform()->SetLocalPosition(position);
        auto* box = AddTo<BoxCollider>(go, "BoxCollider");
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }

    PhysicsManager* manager = nullptr;
};

}  // namespace

// A direction of length 1e-5 or less counts as no direction. The third one points down at the box,
// so normalising it and casting would report a hit; the test tells a refused query from one that
// merely missed.
TEST_F(PhysicsBindings, ShortDirectionsCastNothingAndClearTheHitsCollider)
{
    Box({0, 0, 0}, {20, 1, 20});
    // A list the manager made earlier: a binding that made no query leaves it.
    ASSERT_EQ(manager->RaycastAll(Ray({0, 10, 0}, {0, -1, 0}), 0xFFFFFFFF, 100.0f).size(), 1u);

    // Any live wrapper serves as the marker. It only has to be non-null, so that a cleared
    // collider field shows.
    ScriptObject* stale = ObjectToScriptWrapper(manager);
    for (Vector3f direction : {Vector3f(0, 0, 0), Vector3f(1e-6f, 0, 0), Vector3f(0, -1e-5f, 0)}) {
        ScriptHit hit{{1, 2, 3}, {4, 5, 6}, 7, 8.0f, 9.0f, 10.0f, stale};
        const ScriptHit before = hit;
        EXPECT_EQ(Raycast({0, 10, 0}, direction, hit), 0) << direction.y;
        EXPECT_EQ(hit.collider, nullptr);
        // The collider is the one field allowed to change, so it is put back before the byte
        // comparison covers the rest.
        hit.collider = before.collider;
        EXPECT_EQ(std::memcmp(&hit, &before, sizeof(hit)), 0) << "the other fields keep what was passed";
        // The marker is set again, as otherwise the capsule cast would find a null already there
        // and prove nothing.
        hit.collider = stale;
        EXPECT_EQ(CapsuleCast({0, 10, 0}, direction, hit), 0);
        EXPECT_EQ(hit.collider, nullptr);

        // The manager's shared list still holds one hit from the query before this. A binding that
        // skipped the query but converted that list would return length 1 here, not 0.
        ScriptArray* all = RaycastAll({0, 10, 0}, direction);
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->Length(), 0u);
        EXPECT_EQ(manager->RaycastAll(Ray(), 0, 0.0f).size(), 0u);  // empties the shared list
        // Fills the shared list again so that the next direction also starts with one leftover
        // hit.
        ASSERT_EQ(manager->RaycastAll(Ray({0, 10, 0}, {0, -1, 0}), 0xFFFFFFFF, 100.0f).size(), 1u);
    }
}

// Looks at a hit from three sides: the wrapper must be the very object ObjectToScriptWrapper
// gives, distances must be in world units, and a miss must leave the distance alone.
TEST_F(PhysicsBindings, HitsCarryTheCollidersWrapperTheSameOneEachTime)
{
    BoxCollider* floor = Box({0, 0, 0}, {20, 1, 20});
    ScriptHit hit{};
    // Directions need not be unit length.
    ASSERT_EQ(Raycast({1, 10, 0}, {0, -5, 0}, hit), 1);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider, ObjectToScriptWrapper(floor));
    // From y = 10 down to the top at 0.5 is 9.5. Had the length-5 direction been used
    // unnormalised, the distance would come out as 1.9.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

    ScriptHit again{};
    // A second ray at another spot on the same box has to give the same wrapper object, so scripts
    // can compare colliders by reference.
    ASSERT_EQ(Raycast({-1, 10, 0}, {0, -1, 0}, again), 1);
    EXPECT_EQ(again.collider, hit.collider);
    ScriptHit swept{};
    ASSERT_EQ(CapsuleCast({0, 10, 0}, {0, -2, 0}, swept), 1);
    EXPECT_EQ(swept.collider, hit.collider);
    // The sphere of radius 0.5 touches the top at y = 0.5 when its centre is at y = 1, so it has
    // travelled 10 - 1 = 9. The tolerance is wider than for the ray.
    EXPECT_NEAR(swept.distance, 9.0f, 1e-3f);

    ScriptHit missed{};
    // A value no cast here would produce; finding it afterwards shows the miss did not write the
    // distance.
    missed.distance = 42.0f;
    EXPECT_EQ(Raycast({0, 10, 0}, {0, 1, 0}, missed), 0);
    EXPECT_EQ(missed.distance, 42.0f);

    // The crate spans y = 2.5 to 3.5, straight above the floor, so one downward ray crosses both
    // boxes.
    BoxCollider* crate = Box({0, 3, 0}, {1, 1, 1});
    ScriptArray* all = RaycastAll({0, 10, 0}, {0, -3, 0});
    ASSERT_EQ(all->Length(), 2u);
    // HitsOf steps through the array in strides of sizeof(ScriptHit), so the element size has to
    // be 48 before elements are read.
    EXPECT_EQ(ScriptApi::ArrayClassElementSize(ScriptApi::ObjectClass(all)), 48);
    std::vector<ScriptObject*> wrappers{HitsOf(all)[0].collider, HitsOf(all)[1].collider};
    // Both lists are sorted by address, so the test does not depend on the order in which the hits
    // are reported.
    std::sort(wrappers.begin(), wrappers.end());
    std::vector<ScriptObject*> expected{hit.collider, ObjectToScriptWrapper(crate)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(wrappers, expected);
    for (int i = 0; i < 2; ++i) {
        const ScriptHit& element = HitsOf(all)[i];
        // The top face depends on which collider the element names: 0.5 for the floor, giving
        // distance 9.5, and 3.5 for the crate, giving 6.5. This ties distance and point to the
        // right wrapper.
        const float top = element.collider == hit.collider ? 0.5f : 3.5f;
        EXPECT_NEAR(element.distance, 10.0f - top, 1e-4f);
        EXPECT_NEAR(element.point.y, top, 1e-4f);
    }
}

TEST_F(PhysicsBindings, OverlapSphereGivesOneWrapperPerColliderOrAnEmptyArray)
{
    // The query runs while the scene has no boxes yet. Scripts must get a real array of length 0,
    // not null.
    ScriptArray* none = OverlapSphere({0, 50, 0}, 1.0f);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);

    // The sphere's centre (0.5, 0.5, 0) lies within all three boxes: the first spans -1 to 1 on
    // each axis, the second is moved to x = 0 to 2 and the third to y = 0 to 2. The second is a
    // trigger, and overlaps count triggers too.
    std::vector<ScriptObject*> expected{ObjectToScriptWrapper(Box({0, 0, 0}, {2, 2, 2})),
                                        ObjectToScriptWrapper(Box({1, 0, 0}, {2, 2, 2}, true)),
                                        ObjectToScriptWrapper(Box({0, 1, 0}, {2, 2, 2}))};
    // This box starts at x = 9.5 while the sphere ends at x = 1, so it must be missing from the
    // result.
    Box({10, 0, 0}, {1, 1, 1});
    ScriptArray* three = OverlapSphere({0.5f, 0.5f, 0}, 0.5f);
    ASSERT_EQ(three->Length(), 3u);
    // The empty array must have the same element type as a filled one.
    EXPECT_EQ(ScriptApi::ObjectClass(three), ScriptApi::ObjectClass(none));
    std::vector<ScriptObject*> found(ObjectsOf(three), ObjectsOf(three) + 3);
    for (ScriptObject* wrapper : found)
        EXPECT_NE(wrapper, nullptr);
    std::sort(found.begin(), found.end());
    // Sorting removes any dependence on the order of the overlap results.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(PhysicsBindings, GravityIsTheManagers)
{
    Vector3f gravity;
    Callable<void(Vector3f*)>("OrvaneEngine.Physics::INTERNAL_get_gravity")(&gravity);
    EXPECT_EQ(gravity, manager->GetGravity());
}

// Values go in through script bindings and are read back through the bindings, the native
// component or both. Body and box share one game object, which is what makes the body the box's
// attached rigidbody.
TEST_F(PhysicsBindings, BodiesAndCollidersReadAndChangeThroughTheirWrappers)
{
    GameObject* car = Node("Car");
    auto* body = AddTo<Rigidbody>(car, "Rigidbody");
    BoxCollider* box = AddTo<BoxCollider>(car, "BoxCollider");
    ScriptObject* bodyWrapper = ObjectToScriptWrapper(body);
    ScriptObject* boxWrapper = ObjectToScriptWrapper(box);

    using SetFloat = void(ScriptObject*, float);
    using GetFloat = float(ScriptObject*);
    using SetBool = void(ScriptObject*, int32_t);
    using GetBool = int32_t(ScriptObject*);
    using SetVector = void(ScriptObject*, const Vector3f*);
    using GetVector = void(ScriptObject*, Vector3f*);

    // 3, 0.25 and 0.5 are exact in binary floating point, so the round trips can be compared with
    // EXPECT_EQ.
    Callable<SetFloat>("OrvaneEngine.Rigidbody::set_mass")(bodyWrapper, 3.0f);
    EXPECT_EQ(Callable<GetFloat>("OrvaneEngine.Rigidbody::get_mass")(bodyWrapper), 3.0f);
    Callable<SetFloat>("OrvaneEngine.Rigidbody::set_drag")(bodyWrapper, 0.25f);
    EXPECT_EQ(Callable<GetFloat>("OrvaneEngine.Rigidbody::get_drag")(bodyWrapper), 0.25f);
    Callable<SetFloat>("OrvaneEngine.Rigidbody::set_angularDrag")(bodyWrapper, 0.5f);
    EXPECT_EQ(Callable<GetFloat>("OrvaneEngine.Rigidbody::get_angularDrag")(bodyWrapper), 0.5f);
    Callable<SetBool>("OrvaneEngine.Rigidbody::set_useGravity")(bodyWrapper, 0);
    EXPECT_FALSE(body->GetUseGravity());

    const Vector3f velocity(1, 2, 3);
    Callable<SetVector>("OrvaneEngine.Rigidbody::INTERNAL_set_velocity")(bodyWrapper, &velocity);
    Vector3f read;
    Callable<GetVector>("OrvaneEngine.Rigidbody::INTERNAL_get_velocity")(bodyWrapper, &read);
    ExpectNear(read, velocity);
    // This binding returns its vector by value instead of through an out pointer. The velocity
    // doubles as the query point, as any point will do when the native method gives the expected
    // answer.
    const Vector3f pointVelocity = Callable<Vector3f(ScriptObject*, const Vector3f*)>(
        "OrvaneEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity")(bodyWrapper, &velocity);
    ExpectNear(pointVelocity, body->GetPointVelocity(velocity));

    const Vector3f tensor(1, 2, 3);
    Callable<SetVector>("OrvaneEngine.Rigidbody::INTERNAL_set_inertiaTensor")(bodyWrapper, &tensor);
    {
        // A zero in any axis is refused with one console message. The capture is scoped to this
        // block so that it covers just the refused call.
        ConsoleCapture console;
        const Vector3f flat(1, 0, 1);
        Callable<SetVector>("OrvaneEngine.Rigidbody::INTERNAL_set_inertiaTensor")(bodyWrapper, &flat);
        EXPECT_EQ(ConsoleCapture::Count("Inertia tensor must be larger then zero in all coordinates."), 1u);
    }
    // Still (1, 2, 3): the refused tensor must not have replaced the one set before it.
    Callable<GetVector>("OrvaneEngine.Rigidbody::INTERNAL_get_inertiaTensor")(bodyWrapper, &read);
    ExpectNear(read, tensor);

    // Booleans cross as int32_t. Any non-zero value means true, and 7 is read back as 1.
    Callable<SetBool>("OrvaneEngine.Rigidbody::set_isKinematic")(bodyWrapper, 7);
    EXPECT_EQ(Callable<GetBool>("OrvaneEngine.Rigidbody::get_isKinematic")(bodyWrapper), 1);

    EXPECT_EQ(Callable<ScriptObject*(ScriptObject*)>("OrvaneEngine.Collider::get_attachedRigidbody")(boxWrapper),
              bodyWrapper);
    Callable<SetBool>("OrvaneEngine.Collider::set_isTrigger")(boxWrapper, 1);
    EXPECT_EQ(Callable<GetBool>("OrvaneEngine.Collider::get_isTrigger")(boxWrapper), 1);
    EXPECT_TRUE(box->GetIsTrigger());
    Callable<SetBool>("OrvaneEngine.Collider::set_enabled")(boxWrapper, 0);
    EXPECT_EQ(Callable<GetBool>("OrvaneEngine.Collider::get_enabled")(boxWrapper), 0);
    EXPECT_EQ(Callable<ScriptObject*(ScriptObject*)>("OrvaneEngine.Collider::get_attachedRigidbody")(boxWrapper),
              nullptr)
        << "a disabled collider has no shape";

    // The box is still disabled from the step above, so centre and size must be kept even while
    // there is no shape to apply them to.
    const Vector3f centre(0, 1, 0);
    Callable<SetVector>("OrvaneEngine.BoxCollider::INTERNAL_set_center")(boxWrapper, &centre);
    Callable<GetVector>("OrvaneEngine.BoxCollider::INTERNAL_get_center")(boxWrapper, &read);
    EXPECT_EQ(read, centre);
    const Vector3f size(2, 3, 4);
    Callable<SetVector>("OrvaneEngine.BoxCollider::INTERNAL_set_size")(boxWrapper, &size);
    EXPECT_EQ(box->GetSize(), size);
}

// The script's ground contact record, laid out as the engine's.
struct ScriptWheelHit {
    // The vectors take 48 bytes and the floats 12, which makes 60. The pointer needs 8-byte
    // alignment, so 4 bytes of padding put it at offset 64 and the struct ends at 72.
    Vector3f point, normal, forwardDir, sidewaysDir;
    float force, forwardSlip, sidewaysSlip;
    ScriptObject* collider;
};
static_assert(sizeof(ScriptWheelHit) == 72);

// Sends wheel settings through the bindings and back, then asks for ground contact with no ground
// in the scene.
TEST_F(PhysicsBindings, WheelSettingsPassThroughAndAnAirborneWheelLeavesTheRecord)
{
    GameObject* car = Node("Car");
    AddTo<Rigidbody>(car, "Rigidbody");
    // The wheel sits on a child of the object with the body, and the test goes on only if it got a
    // physics shape that way.
    GameObject* corner = Node("Wheel", car);
    auto* wheel = AddTo<WheelCollider>(corner, "WheelCollider");
    ASSERT_NE(wheel->GetShape(), nullptr);
    ScriptObject* self = ObjectToScriptWrapper(wheel);

    Callable<void(ScriptObject*, float)>("OrvaneEngine.WheelCollider::set_steerAngle")(self, 30.0f);
    // The angle is allowed a small rounding error, while the suspension distance below must come
    // back exactly.
    EXPECT_NEAR(Callable<float(ScriptObject*)>("OrvaneEngine.WheelCollider::get_steerAngle")(self), 30.0f, 1e-4f);
    Callable<void(ScriptObject*, float)>("OrvaneEngine.WheelCollider::set_suspensionDistance")(self, 0.3f);
    EXPECT_EQ(Callable<float(ScriptObject*)>("OrvaneEngine.WheelCollider::get_suspensionDistance")(self), 0.3f);
    EXPECT_EQ(Callable<float(ScriptObject*)>("OrvaneEngine.WheelCollider::get_radius")(self), wheel->GetRadius());
    const JointSpring spring{35000.0f, 4500.0f, 0.5f};
    Callable<void(ScriptObject*, const JointSpring*)>("OrvaneEngine.WheelCollider::INTERNAL_set_suspensionSpring")(
        self, &spring);
    JointSpring springRead;
    Callable<void(ScriptObject*, JointSpring*)>("OrvaneEngine.WheelCollider::INTERNAL_get_suspensionSpring")(
        self, &springRead);
    EXPECT_EQ(springRead, spring);
    // All ten numbers differ, so swapped fields or mixed-up forward and sideways curves would fail
    // the comparisons.
    const WheelFrictionCurve forward{1, 2, 3, 4, 5};
    const WheelFrictionCurve sideways{6, 7, 8, 9, 10};
    Callable<void(ScriptObject*, const WheelFrictionCurve*)>(
        "OrvaneEngine.WheelCollider::INTERNAL_set_forwardFriction")(self, &forward);
    Callable<void(ScriptObject*, const WheelFrictionCurve*)>(
        "OrvaneEngine.WheelCollider::INTERNAL_set_sidewaysFriction")(self, &sideways);
    WheelFrictionCurve curve;
    Callable<void(ScriptObject*, WheelFrictionCurve*)>("OrvaneEngine.WheelCollider::INTERNAL_get_forwardFriction")(
        self, &curve);
    EXPECT_EQ(curve, forward);
    // The same variable is read into again. It still holds the forward curve, so a getter that
    // wrote nothing would be noticed.
    Callable<void(ScriptObject*, WheelFrictionCurve*)>("OrvaneEngine.WheelCollider::INTERNAL_get_sidewaysFriction")(
        self, &curve);
    EXPECT_EQ(curve, sideways);
    Callable<void(ScriptObject*, float)>("OrvaneEngine.WheelCollider::set_mass")(self, 0.0f);
    // A mass of 0 is not stored as given; it is raised to the smallest value the wheel accepts.
    EXPECT_EQ(wheel->GetMass(), 0.00001f);
    Vector3f centre;
    Callable<void(ScriptObject*, Vector3f*)>("OrvaneEngine.WheelCollider::INTERNAL_get_center")(self, &centre);
    EXPECT_EQ(centre, wheel->GetCenter());

    // Nothing below it: no contact, and the record keeps every byte.
    ScriptWheelHit hit;
    // A recognisable byte pattern makes any write into the record visible. Zeroed memory would
    // hide a binding that clears it.
    std::memset(static_cast<void*>(&hit), 0x5A, sizeof(hit));
    ScriptWheelHit before = hit;
    EXPECT_EQ(Callable<int32_t(ScriptObject*, ScriptWheelHit*)>("OrvaneEngine.WheelCollider::GetGroundHit")(self,
                                                                                                           &hit),
              0);
    EXPECT_EQ(std::memcmp(&hit, &before, sizeof(hit)), 0);
    // A null wrapper is no airborne wheel: it raises instead of returning 0.
    EXPECT_EQ(RaisedBy([&] {
                  Callable<int32_t(ScriptObject*, ScriptWheelHit*)>("OrvaneEngine.WheelCollider::GetGroundHit")(
                      nullptr, &hit);
              }),
              "System.NullReferenceException:");
}

// The floor's top is at y = 0 and the car is at 0.6. Suspension 0.3 plus radius 0.4 lets the wheel
// reach 0.7 down, so it meets the floor.
TEST_F(PhysicsBindings, AGroundedWheelsContactNamesTheGroundsWrapper)
{
    BoxCollider* floor = Box({0, -0.5f, 0}, {40, 1, 40});
    GameObject* car = Node("Car");
    car->GetTransform()->SetLocalPosition({0, 0.6f, 0});
    AddTo<Rigidbody>(car, "Rigidbody");
    auto* wheel = AddTo<WheelCollider>(Node("Wheel", car), "WheelCollider");
    wheel->SetRadius(0.4f);
    wheel->SetSuspensionDistance(0.3f);
    wheel->SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.0f});
    NxScene& scene = *GetPhysicsScene();
    // The simulation has to advance one step after the wheel is set up, as contact data comes from
    // a step. Passing true to fetchResults waits until the results are in.
    scene.simulate(0.02f);
    scene.fetchResults(NxRigidBodyFinished, true);

    ScriptWheelHit hit{};
    ASSERT_EQ(Callable<int32_t(ScriptObject*, ScriptWheelHit*)>("OrvaneEngine.WheelCollider::GetGroundHit")(
                  ObjectToScriptWrapper(wheel), &hit),
              1);
    // The native record is read without another step in between, so both describe the same contact
    // and can be compared exactly. Checking fields spread over the struct also confirms that the
    // two layouts agree.
    WheelHit engine;
    ASSERT_TRUE(wheel->GetGroundHit(engine));
    EXPECT_EQ(hit.collider, ObjectToScriptWrapper(floor));
    EXPECT_EQ(hit.force, engine.force);
    EXPECT_EQ(hit.point, engine.point);
    EXPECT_EQ(hit.sidewaysDir, engine.sidewaysDir);
    EXPECT_EQ(hit.sidewaysSlip, engine.sidewaysSlip);
}

// Null or destroyed: an empty NullReferenceException before anything happens.
TEST_F(PhysicsBindings, AnOwnObjectThatDoesNotResolveRaisesAnEmptyNullReference)
{
    // The wrappers are taken while the components exist and outlive them, which gives non-null
    // script objects with nothing behind them.
    GameObject* gone = Node("Gone");
    ScriptObject* goneBody = ObjectToScriptWrapper(AddTo<Rigidbody>(gone, "Rigidbody"));
    ScriptObject* goneBox = ObjectToScriptWrapper(AddTo<BoxCollider>(gone, "BoxCollider"));
    DestroyGameObject(gone);
    const Vector3f v(1, 1, 1);
    Vector3f out;

    // The type name and a colon with nothing after it: the exception carries no message.
    const std::string expected = "System.NullReferenceException:";
    // The last entry is a wrapper of the other component type. Being destroyed, it must fail just
    // as null does.
    for (ScriptObject* body : {static_cast<ScriptObject*>(nullptr), goneBody, goneBox}) {
        EXPECT_EQ(RaisedBy([&] { Callable<float(ScriptObject*)>("OrvaneEngine.Rigidbody::get_mass")(body); }),
                  expected);
        EXPECT_EQ(RaisedBy([&] {
                      Callable<void(ScriptObject*, const Vector3f*, int32_t)>(
                          "OrvaneEngine.Rigidbody::INTERNAL_CALL_AddForce")(body, &v, 0);
                  }),
                  expected);
        EXPECT_EQ(RaisedBy([&] { Callable<void(ScriptObject*)>("OrvaneEngine.Rigidbody::INTERNAL_CALL_Sleep")(body); }),
                  expected);
    }
    for (ScriptObject* box : {static_cast<ScriptObject*>(nullptr), goneBox, goneBody}) {
        EXPECT_EQ(RaisedBy([&] {
                      Callable<int32_t(ScriptObject*)>("OrvaneEngine.Collider::get_isTrigger")(box);
                  }),
                  expected);
        EXPECT_EQ(RaisedBy([&] {
                      Callable<void(ScriptObject*, Vector3f*)>("OrvaneEngine.BoxCollider::INTERNAL_get_center")(box,
                                                                                                              &out);
                  }),
                  expected);
    }
}

namespace {

// Follows the connected body through three views, namely the stored instance id, the script
// wrapper and the actor in the physics joint, then checks that spring settings reach that joint as
// well.
TEST_F(PhysicsBindings, JointsTakeTheirConnectedBodyByIdAndTheSpringSettersReachTheJoint)
{
    GameObject* go = Node("Hinge");
    go->GetTransform()->SetLocalPosition({0, 2, 0});
    AddTo<Rigidbody>(go, "Rigidbody");
    auto* spring = AddTo<SpringJoint>(go, "SpringJoint");
    ScriptObject* self = ObjectToScriptWrapper(spring);
    ASSERT_NE(self, nullptr);
    auto getBody = Callable<ScriptObject*(ScriptObject*)>("OrvaneEngine.Joint::get_connectedBody");
    auto setBody = Callable<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.Joint::set_connectedBody");
    // With no connected body set, the getter answers null and does not raise.
    EXPECT_EQ(getBody(self), nullptr);

    GameObject* otherGo = Node("Other");
    auto* other = AddTo<Rigidbody>(otherGo, "Rigidbody");
    ScriptObject* otherWrapper = ObjectToScriptWrapper(other);
    setBody(self, otherWrapper);
    EXPECT_EQ(spring->GetConnectedBody().GetInstanceID(), other->GetInstanceID());
    EXPECT_EQ(getBody(self), otherWrapper);
    NxActor* connected = nullptr;
    // The first actor is not wanted, so null is passed for it. The second must be the other body's
    // actor, which shows the setter rebuilt or updated the live joint and not just the stored id.
    spring->GetPhysicsJoint()->getActors(nullptr, &connected);
    EXPECT_EQ(connected, other->GetActor());

    // Null is the world; a destroyed body's wrapper leaves its stale id.
    setBody(self, nullptr);
    EXPECT_EQ(spring->GetConnectedBody().GetInstanceID(), 0);
    // The id is saved before the object is destroyed, because other must not be dereferenced
    // afterwards.
    const InstanceID stale = other->GetInstanceID();
    DestroyGameObject(otherGo);
    setBody(self, otherWrapper);
    // The setter copies the id from the wrapper without resolving it, so the dead id is stored.
    // The getter does resolve it, finds nothing and returns null.
    EXPECT_EQ(spring->GetConnectedBody().GetInstanceID(), stale);
    EXPECT_EQ(getBody(self), nullptr);

    const Vector3f anchor(0, 0.5f, 0);
    Callable<void(ScriptObject*, const Vector3f*)>("OrvaneEngine.Joint::INTERNAL_set_anchor")(self, &anchor);
    EXPECT_EQ(spring->GetAnchor(), anchor);
    Callable<void(ScriptObject*, float)>("OrvaneEngine.SpringJoint::set_spring")(self, 12.0f);
    Callable<void(ScriptObject*, float)>("OrvaneEngine.SpringJoint::set_damper")(self, 1.5f);
    Callable<void(ScriptObject*, float)>("OrvaneEngine.SpringJoint::set_maxDistance")(self, 3.0f);
    // The description is filled from the physics joint itself, so these checks cover the values
    // the simulation uses and not the component's own copies.
    NxDistanceJointDesc desc;
    spring->GetPhysicsJoint()->isDistanceJoint()->saveToDesc(desc);
    EXPECT_EQ(desc.spring.spring, 12.0f);
    EXPECT_EQ(desc.spring.damper, 1.5f);
    EXPECT_EQ(desc.maxDistance, 3.0f);
    EXPECT_NEAR(desc.localAnchor[0].y, 0.5f, 1e-5f);

    // A null own object raises before anything happens.
    EXPECT_EQ(RaisedBy([&] {
                  Callable<void(ScriptObject*, float)>("OrvaneEngine.SpringJoint::set_spring")(nullptr, 1.0f);
              }),
              "System.NullReferenceException:");
    EXPECT_EQ(RaisedBy([&] { getBody(nullptr); }), "System.NullReferenceException:");
}

}  // namespace
