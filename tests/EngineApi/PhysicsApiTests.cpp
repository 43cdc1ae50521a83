// orvane-test: engine-api
// The script side of 3D physics on a real scene: the query overloads and
// their defaults, hit records and what they lead to, rigid bodies, colliders
// and joints, and the layout of the records the engine writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/RaycastHit.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/SpringJoint.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Joint.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "physics/ColliderTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

// The script hit record is the engine's, field for field.
static_assert(sizeof(OE::RaycastHit) == sizeof(::RaycastHit));
static_assert(offsetof(OE::RaycastHit, m_Point) == offsetof(::RaycastHit, point));
static_assert(offsetof(OE::RaycastHit, m_Normal) == offsetof(::RaycastHit, normal));
static_assert(offsetof(OE::RaycastHit, m_FaceID) == offsetof(::RaycastHit, faceID));
static_assert(offsetof(OE::RaycastHit, m_Distance) == offsetof(::RaycastHit, distance));
// The script side keeps one pair of floats where the engine has separate u and v. The pair must
// therefore start at u, and its second float must fall on v, which the next check covers.
static_assert(offsetof(OE::RaycastHit, m_UV) == offsetof(::RaycastHit, u));
static_assert(offsetof(OE::RaycastHit, m_UV) + sizeof(float) == offsetof(::RaycastHit, v));
static_assert(offsetof(OE::RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

OE::Vector3 V(float x, float y, float z) { return {x, y, z}; }
// Converts a script vector to the engine's type, so that both sides of a comparison have the same
// type and its equality can be used.
Vector3f F(OE::Vector3 v) { return {v.x, v.y, v.z}; }

// A record whose every field says it was not written.
OE::RaycastHit Untouched()
{
    OE::RaycastHit hit;
    hit.m_Point = V(1, 2, 3);
    hit.m_Normal = V(4, 5, 6);
    hit.m_FaceID = 7;
    hit.m_Distance = 8;
    hit.m_UV = {9, 10};
    // The collider is not filled in here; the test that uses this record sets that field itself.
    return hit;
}

// Queries are made straight after objects are placed, with no Step in between. Step is needed only
// where forces have to turn into velocities.
class PhysicsApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        // The manager is put in its slot before it wakes. The physics scene has to exist
        // afterwards, because Step dereferences it; a failed assertion in SetUp keeps the test
        // body from running.
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // The position is local, so with a parent it is an offset from that parent, and without one it
    // is a world position. The size is the full edge length: a size of 1 reaches 0.5 to each side
    // of the centre.
    static BoxCollider* Box(Vector3f position, Vector3f size, uint32_t layer = 0, GameObject* parent = nullptr)
    {
        GameObject* go = Node("Box", parent);
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        auto* box = AddTo<BoxCollider>(go, "BoxCollider");
        box->SetSize(size);
        return box;
    }
    // A body without gravity at the position.
    static Rigidbody* Body(Vector3f position)
    {
        GameObject* go = Node("Body");
        go->GetTransform()->SetLocalPosition(position);
        auto* body = AddTo<Rigidbody>(go, "Rigidbody");
        body->SetUseGravity(false);
        return body;
    }
    // Passing true to fetchResults blocks until the 0.02 s step has finished, so velocities can be
    // read as soon as this returns.
    static void Step()
    {
        NxScene& scene = *GetPhysicsScene();
        scene.simulate(0.02f);
        scene.fetchResults(NxRigidBodyFinished, true);
    }

    PhysicsManager* manager = nullptr;
};

}  // namespace

TEST_F(PhysicsApi, QueriesWithoutAMaskSkipLayerTwoAndWithoutADistanceReachAnyFar)
{
    // The two boxes stand one behind the other on the z axis, with front faces at 2.5 and 5.5. The
    // nearer one is on layer 2, so which one a ray reports shows whether that layer was searched.
    BoxCollider* ignored = Box({0, 0, 3}, {1, 1, 1}, 2);
    BoxCollider* top = Box({0, 0, 6}, {1, 1, 1}, 31);
    OE::RaycastHit hit;
    ASSERT_TRUE(OE::Physics::Raycast(V(0, 0, 0), V(0, 0, 1), hit, 10));
    EXPECT_EQ(hit.m_Collider, Script(top));
    EXPECT_NEAR(hit.get_hitDistance(), 5.5f, 1e-4f);
    // An explicit mask of -1 includes layer 2, so the nearer box now wins.
    ASSERT_TRUE(OE::Physics::Raycast(V(0, 0, 0), V(0, 0, 1), hit, 10, -1));
    EXPECT_EQ(hit.m_Collider, Script(ignored));
    // The default mask leaves only the box whose face is at 5.5, just beyond the limit of 5.
    EXPECT_FALSE(OE::Physics::Raycast(OE::Ray(V(0, 0, 0), V(0, 0, 1)), hit, 5)) << "limited to 5";
    EXPECT_EQ(OE::Physics::RaycastAll(V(0, 0, 0), V(0, 0, 1), 10)->Count(), 1);
    EXPECT_EQ(OE::Physics::RaycastAll(OE::Ray(V(0, 0, 0), V(0, 0, 1)), 10, -1)->Count(), 2);
    ::Array<OE::Collider*>* touching = OE::Physics::OverlapSphere(V(0, 0, 4.5f), 2, OE::Physics::kDefaultRaycastLayers);
    // The sphere spans z = 2.5 to 6.5 and so reaches both boxes. It is the mask that leaves one,
    // not the distance.
    ASSERT_EQ(touching->Count(), 1);
    EXPECT_EQ((*touching)[0], Script(top));

    // Far beyond any limited cast: a ray without a distance reaches 1e30.
    BoxCollider* far = Box({0, 1e30f, 0}, {1e28f, 1e28f, 1e28f});
    // The near face lies at 1e30 - 0.5e28 = 9.95e29, well past this limit of 1e29.
    EXPECT_FALSE(OE::Physics::Raycast(OE::Ray(V(0, 0, 0), V(0, 1, 0)), hit, 1e29f));
    ASSERT_TRUE(OE::Physics::Raycast(OE::Ray(V(0, 0, 0), V(0, 1, 0)), hit));
    EXPECT_EQ(hit.get_collider(), Script(far));
    // The tolerance has to be large in absolute terms: neighbouring floats near 1e30 are about
    // 7.6e22 apart.
    EXPECT_NEAR(hit.get_hitDistance(), 1e30f - 0.5e28f, 1e25f);
    // The normal points back against the upward ray, so it is straight down.
    EXPECT_EQ(hit.get_normal().y, -1.0f);
}

TEST_F(PhysicsApi, ASphereOfRadiusZeroHitsWhereTheRayDoes)
{
    // The slab's top is at y = 0.5, so a ray falling from y = 10 travels 9.5 before it hits.
    Box({0, 0, 0}, {20, 1, 20});
    const OE::Ray down(V(1, 10, 2), V(0, -1, 0));
    OE::RaycastHit ray;
    OE::RaycastHit swept;
    ASSERT_TRUE(OE::Physics::Raycast(down, ray, 100));
    // With radius 0 the sweep has to agree with the ray within a small tolerance, though not bit
    // for bit. The radius and the distance are both plain numbers here, so their order in the call
    // matters.
    ASSERT_TRUE(OE::Physics::SweepSphere(down, 0, swept, 100));
    EXPECT_EQ(swept.m_Collider, ray.m_Collider);
    EXPECT_NEAR(swept.m_Distance, ray.m_Distance, 1e-3f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(swept.m_Point.get_Item(i), ray.m_Point.get_Item(i), 1e-3f) << i;
        EXPECT_NEAR(swept.m_Normal.get_Item(i), ray.m_Normal.get_Item(i), 1e-4f) << i;
    }
    // A real radius stops earlier, by the radius.
    ASSERT_TRUE(OE::Physics::SweepSphere(down, 0.5f, swept));
    // The distance is how far the sphere's centre travels, so it ends half a unit above the
    // surface: 9.5 - 0.5 = 9.
    EXPECT_NEAR(swept.m_Distance, ray.m_Distance - 0.5f, 1e-3f);
}

TEST_F(PhysicsApi, AZeroDirectionOrAMissClearsOnlyTheCollider)
{
    // The floor lies straight below the start point. The "short" direction does point at it, so
    // that case fails because of the vector's tiny length and not because nothing is in the way.
    BoxCollider* floor = Box({0, 0, 0}, {20, 1, 20});
    const OE::RaycastHit before = Untouched();
    struct Case {
        const char* name;
        OE::Vector3 direction;
    };
    const Case cases[] = {{"zero", V(0, 0, 0)}, {"short", V(0, -1e-5f, 0)}, {"miss", V(0, 1, 0)}};
    for (const Case& c : cases)
    {
        OE::RaycastHit hit = before;
        // Start from a real collider, so that a null afterwards proves the call cleared it.
        hit.m_Collider = Script<OE::Collider>(floor);
        EXPECT_FALSE(OE::Physics::Raycast(V(0, 5, 0), c.direction, hit, 100)) << c.name;
        EXPECT_EQ(hit.m_Collider, nullptr) << c.name;
        // Put the original collider back, so the byte comparison reports a change in any other
        // field.
        hit.m_Collider = before.m_Collider;
        EXPECT_EQ(std::memcmp(&hit, &before, sizeof(hit)), 0) << c.name;

        hit.m_Collider = Script<OE::Collider>(floor);
        // A sweep without a direction behaves the same way: it returns false and clears the
        // collider.
        EXPECT_FALSE(OE::Physics::SweepSphere(OE::Ray(V(0, 5, 0), V(0, 0, 0)), 0.5f, hit)) << c.name;
        EXPECT_EQ(hit.m_Collider, nullptr) << c.name;
    }
    ::Array<OE::RaycastHit>* none = OE::Physics::RaycastAll(V(0, 5, 0), V(0, 0, 0), 100, -1);
    // A rejected direction still yields an array, so callers can read its count without a null
    // check.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
}

TEST_F(PhysicsApi, AHitLeadsToTheBodysTransformAndToItsOwnCollider)
{
    Rigidbody* body = Body({0, 0, 0});
    GameObject& car = body->GetGameObject();
    // The wheel is a child of the car and has no body of its own, so its hits are credited to the
    // car's body.
    BoxCollider* wheel = Box({0, 0, 5}, {1, 1, 1}, 0, &car);
    BoxCollider* wall = Box({5, 0, 0}, {1, 1, 1});

    OE::RaycastHit hit;
    // Starting at z = 10, the ray ends at z = 3. It meets the wheel's far face at 5.5 after 4.5
    // units.
    ASSERT_TRUE(OE::Physics::Raycast(V(0, 0, 10), V(0, 0, -1), hit, 7));
    EXPECT_EQ(hit.get_collider(), Script(wheel));
    EXPECT_EQ(hit.get_rigidbody(), Script(body));
    // The transform is the one that carries the body, not the wheel's own.
    EXPECT_EQ(hit.get_hitTransform(), Script(car.GetTransform()));

    // The wall spans x = 4.5 to 5.5, within the seven units from x = 10. It has no parent and no
    // body, so the lookup ends at the wall itself.
    ASSERT_TRUE(OE::Physics::Raycast(V(10, 0, 0), V(-1, 0, 0), hit, 7));
    EXPECT_EQ(hit.get_collider(), Script(wall));
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_hitTransform(), Script(wall->GetGameObject().GetTransform()));

    // A record naming a destroyed collider leads nowhere.
    DestroyGameObject(&wall->GetGameObject());
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_hitTransform(), nullptr);
    hit.m_Collider = nullptr;
    EXPECT_EQ(hit.get_hitTransform(), nullptr);
}

TEST_F(PhysicsApi, FormsWithoutAModeForceAndModesReachTheKit)
{
    // Three pushes alike: the same force given as a force, with the default
    // mode, and as an impulse, which must differ.
    const OE::Vector3 push = V(0, 100, 0);
    const OE::Vector3 twist = V(0, 0, 10);
    const OE::Vector3 side = V(1, 0, 0);
    // The bodies differ only in position and are 10 apart, so a difference in their velocities
    // comes from the mode that was used.
    auto* byDefault = Script<OE::Rigidbody>(Body({0, 0, 0}));
    auto* asForce = Script<OE::Rigidbody>(Body({10, 0, 0}));
    auto* asImpulse = Script<OE::Rigidbody>(Body({20, 0, 0}));
    byDefault->AddForce(push);
    asForce->AddForce(push, OE::ForceMode::Force);
    asImpulse->AddForce(push, OE::ForceMode::Impulse);
    byDefault->AddTorque(twist);
    OE::Vector3 t = twist;
    // The internal forms take their vectors by address, so the constants are copied into local
    // variables first.
    OE::Rigidbody::INTERNAL_CALL_AddTorque(asForce, &t, OE::ForceMode::Force);
    OE::Rigidbody::INTERNAL_CALL_AddTorque(asImpulse, &t, OE::ForceMode::Impulse);
    // Pushing up at an arm of 1 along x also turns the body: (1, 0, 0) x (0, 100, 0) = (0, 0,
    // 100). This adds to the twist of 10 about the same axis.
    byDefault->AddForceAtPosition(push, byDefault->get_transform()->get_position() + side);
    OE::Vector3 p = push;
    for (OE::Rigidbody* other : {asForce, asImpulse})
    {
        // Worked out for each body from its own position, so the arm is the same length for them
        // all.
        OE::Vector3 at = other->get_transform()->get_position() + side;
        OE::Rigidbody::INTERNAL_CALL_AddForceAtPosition(
            other, &p, &at, other == asForce ? OE::ForceMode::Force : OE::ForceMode::Impulse);
    }
    // Velocities are compared only after a step, when the forces given so far have taken effect.
    Step();

    for (int i = 0; i < 3; ++i)
    {
        // Exact equality is intended: the default must lead to the same arithmetic as naming the
        // mode, not to a similar result.
        EXPECT_EQ(byDefault->get_velocity().get_Item(i), asForce->get_velocity().get_Item(i)) << i;
        EXPECT_EQ(byDefault->get_angularVelocity().get_Item(i), asForce->get_angularVelocity().get_Item(i)) << i;
    }
    EXPECT_GT(byDefault->get_velocity().y, 0.0f);
    // A force of 100 acting over 0.02 s adds a momentum of 2, while an impulse of 100 adds the
    // full 100.
    EXPECT_NE(byDefault->get_velocity().y, asImpulse->get_velocity().y);
    EXPECT_NE(byDefault->get_angularVelocity().z, asImpulse->get_angularVelocity().z);
    // The velocity at a point off the axis carries the spin.
    const OE::Vector3 off = byDefault->GetPointVelocity(byDefault->get_transform()->get_position() + V(0, 1, 0));
    // A spin of w about z moves the point at (0, 1, 0) by -w along x, so its x velocity differs
    // from the body's.
    EXPECT_NE(off.x, byDefault->get_velocity().x);
}

TEST_F(PhysicsApi, PropertiesReachTheEngineAndADeadBodyRaises)
{
    Rigidbody* body = Body({0, 0, 0});
    BoxCollider* box = Box({0, 0, 0}, {1, 1, 1}, 0, &body->GetGameObject());
    auto* script = Script<OE::Rigidbody>(body);
    script->set_velocity(V(1, 2, 3));
    script->set_angularVelocity(V(0, 0.5f, 0));
    script->set_mass(4);
    script->set_drag(0.25f);
    script->set_angularDrag(0.5f);
    script->set_centerOfMass(V(0, -0.5f, 0));
    script->set_inertiaTensor(V(2, 3, 4));
    EXPECT_EQ(body->GetVelocity(), Vector3f(1, 2, 3));
    EXPECT_EQ(F(script->get_velocity()), Vector3f(1, 2, 3));
    EXPECT_EQ(F(script->get_angularVelocity()), body->GetAngularVelocity());
    EXPECT_EQ(script->get_mass(), 4.0f);
    EXPECT_EQ(script->get_drag(), 0.25f);
    EXPECT_EQ(script->get_angularDrag(), 0.5f);
    // Turned on after the velocities have been written and read back, so those checks run on a
    // body that is still dynamic.
    script->set_isKinematic(true);
    EXPECT_TRUE(script->get_isKinematic());
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_EQ(F(script->get_centerOfMass()), Vector3f(0, -0.5f, 0));
    EXPECT_EQ(F(script->get_inertiaTensor()), Vector3f(2, 3, 4));
    script->set_useGravity(true);
    EXPECT_TRUE(body->GetUseGravity());
    script->set_freezeRotation(true);
    // The mask keeps bits 4 to 6. Comparing with 0x70 demands that all three are set, where a
    // plain non-zero test would accept just one.
    EXPECT_EQ(body->GetConstraints() & 0x70, 0x70) << "the three rotation freezes";

    auto* collider = Script<OE::BoxCollider>(box);
    collider->set_center(V(0, 1, 0));
    collider->set_size(V(2, 2, 2));
    collider->set_isTrigger(true);
    EXPECT_EQ(F(collider->get_center()), Vector3f(0, 1, 0));
    EXPECT_EQ(box->GetSize(), Vector3f(2, 2, 2));
    EXPECT_TRUE(collider->get_isTrigger());
    // The same wrapper comes back, so scripts can compare bodies by pointer.
    EXPECT_EQ(collider->get_attachedRigidbody(), script);
    collider->set_enabled(false);
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_FALSE(box->GetEnabled());

    // The box is on a child object and goes with the body. The two wrappers remain, and calls on
    // them must raise rather than reach freed engine objects.
    DestroyGameObject(&body->GetGameObject());
    // The unary plus turns each lambda into a plain function pointer, which gives the list a
    // single element type.
    for (auto read : {+[](OE::Rigidbody* b) { b->get_velocity(); }, +[](OE::Rigidbody* b) { b->AddForce(V(0, 1, 0)); },
                      +[](OE::Rigidbody* b) { b->get_mass(); }})
        EXPECT_EQ(RaisedBy([&] { read(script); }), "System.NullReferenceException:");
    EXPECT_EQ(RaisedBy([&] { collider->get_center(); }), "System.NullReferenceException:");
}

TEST_F(PhysicsApi, JointMembersReachTheEngineJoint)
{
    Rigidbody* body = Body({0, 0, 0});
    Rigidbody* other = Body({0, 3, 0});
    auto* joint = AddTo<SpringJoint>(&body->GetGameObject(), "SpringJoint");
    ASSERT_NE(joint, nullptr);
    auto* script = Script<OE::SpringJoint>(joint);
    // A new joint has no connected body and reports null, the state that setting null restores
    // further down.
    EXPECT_EQ(script->get_connectedBody(), nullptr);
    script->set_connectedBody(Script<OE::Rigidbody>(other));
    EXPECT_EQ(script->get_connectedBody(), Script(other));
    // The engine holds a reference rather than a wrapper here, so the instance IDs are compared.
    EXPECT_EQ(joint->GetConnectedBody().GetInstanceID(), other->GetInstanceID());
    script->set_anchor(V(0, 1, 0));
    // Written through the script and read from the engine's joint, so a value kept only in the
    // wrapper would not pass.
    EXPECT_EQ(joint->GetAnchor(), Vector3f(0, 1, 0));
    script->set_spring(50);
    script->set_damper(5);
    script->set_maxDistance(2);
    EXPECT_EQ(joint->GetSpring(), 50.0f);
    EXPECT_EQ(joint->GetDamper(), 5.0f);
    EXPECT_EQ(joint->GetMaxDistance(), 2.0f);
    script->set_connectedBody(nullptr);
    EXPECT_EQ(script->get_connectedBody(), nullptr);

    DestroyGameObject(&body->GetGameObject());
    EXPECT_EQ(RaisedBy([&] { script->set_spring(1); }), "System.NullReferenceException:");
}
