/*
 * Runs 2D bodies, colliders and their manager against a live Box2D world and compares the Box2D
 * state with what the components and transforms report. The tests build objects with the helpers,
 * change a component, a transform or the b2Body itself, then usually call Step() and look at both
 * sides. A step simulates and then writes poses back to the transforms, whereas a transform moved
 * by hand is expected in the body at once. Step() leaves the time manager's clocks alone, so
 * interpolation tests set the time and call Interpolate() themselves. Settings and the fixed step
 * are changed by patching serialized bytes and reading them back.
 */
#include <cmath>

#include <box2d/b2_contact.h>

#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/physics/2d/ContactFilter2D.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scene/RootMotionData.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

namespace {

// Holds no state of its own: the helpers are static and work on the current scene and world.
class Rigidbody2DTest : public Physics2DTest {
protected:
    // A falling dynamic box.
    static Rigidbody2D* FallingBox(const char* name, Vector3f position, GameObject* parent = nullptr)
    {
        GameObject* go = Make(name, position, parent);
        // The body goes on before the box, so it already exists when the box makes its fixture.
        Rigidbody2D* body = AddBody(go);
        AddBox(go);
        return body;
    }
    static Vector3f PositionOf(const Rigidbody2D* body) { return body->GetGameObject().GetTransform()->GetPosition(); }
    // Box2D lists a contact as soon as the two fixtures' enlarged bounds overlap, so presence in
    // the list does not mean the shapes meet; IsTouching() tells the two apart. Gives null when
    // nothing touches, which the caller has to check before using the result.
    static b2Contact* FirstTouchingContact()
    {
        for (b2Contact* c = World().GetContactList(); c != nullptr; c = c->GetNext())
            if (c->IsTouching())
                return c;
        return nullptr;
    }
    static PhysicsMaterial2D* Material(float friction, float bounciness)
    {
        auto* material = CreateSceneObject<PhysicsMaterial2D>(ClassIDs::PhysicsMaterial2D);
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        return material;
    }
};

// ---- the mass rule ----------------------------------------------------------------------

TEST_F(Rigidbody2DTest, MassComesFromTheComponentAndInertiaFromTheShapes)
{
    GameObject* go = Make("body");
    Rigidbody2D* body = AddBody(go);
    body->SetMass(5.0f);
    BoxCollider2D* box = AddBox(go);
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 5.0f);
    // A solid box has inertia m(w² + h²)/12 about its centre, so the unit box gives 5 x 2 / 12 =
    // 5/6.
    EXPECT_FLOAT_EQ(body->GetBody()->GetInertia(), 5.0f / 6.0f);
    box->SetSize(Vector2f(2, 2));
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 5.0f);
    // At density 1 the 2 x 2 box has mass 4 and inertia 4 x 8 / 12. The component's mass of 5
    // replaces the 4, and the inertia is scaled by the same 5/4, giving about 3.33.
    EXPECT_FLOAT_EQ(body->GetBody()->GetInertia(), 5.0f * (4.0f * 8.0f / 12.0f) / 4.0f);

    // A trigger off to the side leaves the centre of mass where it is.
    GameObject* side = Make("side", Vector3f(3, 0, 0), go);
    AddBox(side)->SetIsTrigger(true);
    EXPECT_EQ(body->GetBody()->GetLocalCenter(), b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 5.0f);

    // With a fixed angle the inertia and its inverse are both zero, so an angular impulse, which
    // Box2D multiplies by the inverse, adds no velocity. The centre of mass has to be at the
    // body's origin for GetInertia() to read exactly 0, because it adds the mass times the squared
    // offset.
    body->SetFixedAngle(true);
    EXPECT_EQ(body->GetBody()->GetInertia(), 0.0f);
    body->GetBody()->ApplyAngularImpulse(10.0f, true);
    EXPECT_EQ(body->GetBody()->GetAngularVelocity(), 0.0f);
}

TEST_F(Rigidbody2DTest, TurningKinematicStopsAMovingBodyDead)
{
    Rigidbody2D* body = FallingBox("body", Vector3f());
    // Box2D's own SetType() clears velocities for static bodies but not for kinematic ones.
    // Without clearing in SetIsKinematic() the body would drift on at (3, 4), since nothing slows
    // a kinematic body.
    body->GetBody()->SetLinearVelocity(b2Vec2(3, 4));
    body->GetBody()->SetAngularVelocity(2);
    body->SetIsKinematic(true);
    EXPECT_EQ(body->GetBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(body->GetBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(body->GetBody()->GetAngularVelocity(), 0.0f);
    body->SetIsKinematic(false);
    // Going back to dynamic must not revive the old velocity, and the mass, which Box2D holds at
    // zero for a kinematic body, has to be computed again.
    EXPECT_EQ(body->GetBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(body->GetBody()->GetMass(), 1.0f);
}

// ---- materials and the contact filter ------------------------------------------------------

TEST_F(Rigidbody2DTest, ContactsMixTheMaterialsAndEditsWaitForARebuild)
{
    // The ground's top is at -1 + 0.5 = -0.5 and the box's bottom at -0.02 - 0.5 = -0.52, so they
    // overlap by 0.02 and touch in the first step.
    BoxCollider2D* ground = AddBox(Make("ground", Vector3f(0, -1, 0)), Vector2f(10, 1));
    ground->SetMaterial(PPtr<PhysicsMaterial2D>(Material(0.0f, 0.0f)));
    ground->Recreate(false, nullptr);
    GameObject* go = Make("box", Vector3f(0, -0.02f, 0));
    AddBody(go);
    BoxCollider2D* box = AddBox(go);
    PhysicsMaterial2D* rubber = Material(1.0f, 1.0f);
    box->SetMaterial(PPtr<PhysicsMaterial2D>(rubber));
    box->Recreate(false, nullptr);
    Step();
    b2Contact* contact = FirstTouchingContact();
    ASSERT_NE(contact, nullptr);
    // Box2D mixes friction as the square root of the product, sqrt(0 x 1) = 0, and restitution as
    // the larger value, max(0, 1) = 1. Extreme values on the two sides make either rule easy to
    // tell from an average.
    EXPECT_EQ(contact->GetFriction(), 0.0f);
    EXPECT_EQ(contact->GetRestitution(), 1.0f);

    // The fixture holds its own copy of the friction, so the edited material has no effect on it
    // until Recreate() builds the fixture anew.
    rubber->SetFriction(0.25f);
    EXPECT_EQ(box->GetFixtures()[0]->GetFriction(), 1.0f);
    box->Recreate(false, nullptr);
    EXPECT_EQ(box->GetFixtures()[0]->GetFriction(), 0.25f);
}

TEST_F(Rigidbody2DTest, WithoutMaterialsTheDefaultsApply)
{
    BoxCollider2D* box = AddBox(Make("plain"));
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_EQ(box->GetFixtures()[0]->GetRestitution(), 0.0f);
    // At density 1 a shape's raw mass equals its area; the inertia figures in the mass test rest
    // on this.
    EXPECT_EQ(box->GetFixtures()[0]->GetDensity(), 1.0f);
}

TEST_F(Rigidbody2DTest, NonDynamicBodiesNeverTouchWithoutATrigger)
{
    BoxCollider2D* ground = AddBox(Make("static"));
    GameObject* kinematic = Make("kinematic");
    AddBody(kinematic)->SetIsKinematic(true);
    BoxCollider2D* kinematicBox = AddBox(kinematic);
    GameObject* other = Make("other kinematic");
    AddBody(other)->SetIsKinematic(true);
    BoxCollider2D* otherBox = AddBox(other);
    Step();
    EXPECT_EQ(World().GetContactCount(), 0);
    // Asking the filter directly covers pairs for which the world may never create a contact, so
    // the answer does not depend on Box2D's own rule that one of two bodies must be dynamic.
    ContactFilter2D filter;
    b2Fixture* k = kinematicBox->GetFixtures()[0];
    EXPECT_FALSE(filter.ShouldCollide(k, ground->GetFixtures()[0]));
    EXPECT_FALSE(filter.ShouldCollide(k, otherBox->GetFixtures()[0]));
    kinematicBox->SetIsTrigger(true);
    // The fixture is fetched again, because the pointer taken before the trigger change need not
    // outlive it.
    k = kinematicBox->GetFixtures()[0];
    EXPECT_TRUE(filter.ShouldCollide(k, ground->GetFixtures()[0]));
    // The trigger is now the second argument, which shows that one on either side is enough.
    EXPECT_TRUE(filter.ShouldCollide(otherBox->GetFixtures()[0], k));
}

TEST_F(Rigidbody2DTest, IgnoredPairsNeverTouchUntilAColliderIsDeactivated)
{
    BoxCollider2D* ground = AddBox(Make("ground"));
    GameObject* go = Make("box", Vector3f(0, 0.5f, 0));
    AddBody(go);
    BoxCollider2D* box = AddBox(go);
    // The pair is stored as (box, ground) and asked for as (ground, box), so the order must not
    // matter. A collider paired with itself or with null is simply not ignored.
    Manager().IgnorePair(box, ground);
    EXPECT_TRUE(Manager().IsPairIgnored(ground, box));
    EXPECT_FALSE(Manager().IsPairIgnored(box, box));
    EXPECT_FALSE(Manager().IsPairIgnored(box, nullptr));
    // The boxes overlap by half a unit and one body is dynamic, so without the ignored pair this
    // step would produce a contact.
    Step();
    EXPECT_EQ(World().GetContactCount(), 0);
    // Deactivating one of the two colliders drops the pair, so the ignore does not carry over if
    // the collider comes back later.
    box->Deactivate(2);
    EXPECT_FALSE(Manager().IsPairIgnored(ground, box));
}

TEST_F(Rigidbody2DTest, DisabledCollidersHaveNoFixturesAndNoContacts)
{
    AddBox(Make("ground"));
    GameObject* go = Make("box");
    AddBody(go);
    BoxCollider2D* box = AddBox(go);
    // Disabling removes the fixtures at once, without a step. With none left the collider has no
    // body to report and no point lies inside it, although box and ground share the same place.
    box->SetEnabled(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    EXPECT_FALSE(box->OverlapPoint(0, 0));
    Step();
    EXPECT_EQ(World().GetContactCount(), 0);
    box->SetEnabled(true);
    EXPECT_TRUE(box->OverlapPoint(0, 0));
    // Overlap queries work straight after enabling, but the contact is found by the world during
    // the next step.
    Step();
    EXPECT_EQ(World().GetContactCount(), 1);
}

TEST_F(Rigidbody2DTest, TheLayerMatrixRowOfTheFirstFixtureDecides)
{
    // Row 3 stops layer 5; row 5 still lets layer 3 collide.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*settings, bytes, kSerializedFileData);
    // The layer matrix is the last thing in the stored settings: 32 rows of 4 bytes, one bit per
    // layer. Row 3 therefore starts 12 bytes in, and clearing bit 5 leaves 0xFFFFFFDF.
    const size_t matrixStart = bytes.size() - 32 * 4;
    const uint32_t row3 = 0xFFFFFFFFu & ~(1u << 5);
    std::memcpy(&bytes[matrixStart + 3 * 4], &row3, 4);
    ReadObjectFromBytes(*settings, bytes, kSerializedFileData);

    GameObject* onThree = Make("three");
    onThree->SetLayer(3);
    BoxCollider2D* three = AddBox(onThree);
    GameObject* onFive = Make("five", Vector3f(0, 0.5f, 0));
    onFive->SetLayer(5);
    AddBody(onFive);
    BoxCollider2D* five = AddBox(onFive);
    ContactFilter2D filter;
    // The first fixture's layer picks the row and the second's picks the bit: row 3, bit 5 is
    // cleared, while row 5, bit 3 is still set. A matrix that is not symmetric thus gives an
    // answer that depends on argument order.
    EXPECT_FALSE(filter.ShouldCollide(three->GetFixtures()[0], five->GetFixtures()[0]));
    EXPECT_TRUE(filter.ShouldCollide(five->GetFixtures()[0], three->GetFixtures()[0]));

    // With both bits cleared the pair never touches; a layer change re-filters.
    const uint32_t row5 = 0xFFFFFFFFu & ~(1u << 3);
    // The buffer still holds the changed row 3, so after this read both directions are blocked.
    // Stepping with just one bit cleared would make the outcome depend on the order in which the
    // world passes the fixtures.
    std::memcpy(&bytes[matrixStart + 5 * 4], &row5, 4);
    ReadObjectFromBytes(*settings, bytes, kSerializedFileData);
    Step();
    EXPECT_EQ(World().GetContactCount(), 0);
    // Layer 4 is untouched in both directions, so the same overlap now yields a contact; going
    // back to layer 5 has to remove it again.
    onFive->SetLayer(4);
    Step();
    EXPECT_EQ(World().GetContactCount(), 1);
    onFive->SetLayer(5);
    Step();
    EXPECT_EQ(World().GetContactCount(), 0);
}

// ---- the step and the write-back -------------------------------------------------------------

TEST_F(Rigidbody2DTest, ParentsAreWrittenBeforeTheirChildrenAtAnyDepth)
{
    Rigidbody2D* parent = FallingBox("parent", Vector3f(0, 10, 0));
    parent->GetBody()->SetLinearVelocity(b2Vec2(2, 0));
    Rigidbody2D* child = FallingBox("child", Vector3f(5, 10, 0), &parent->GetGameObject());
    GameObject* chain = &child->GetGameObject();
    // Seventy links without bodies separate the two bodies, so an ordering that looks just a few
    // levels up would miss that one is above the other.
    for (int i = 0; i < 70; ++i)
        chain = Make("link", Vector3f(5, 10, 0), chain);
    Rigidbody2D* deep = FallingBox("deep", Vector3f(-5, 10, 0), chain);
    // The three bodies move differently. Were a child written before its ancestor, the ancestor's
    // later write would drag the child's transform away from its body.
    deep->GetBody()->SetLinearVelocity(b2Vec2(-1, 0));
    Step(3);
    for (const Rigidbody2D* body : {parent, child, deep}) {
        const b2Vec2 p = body->GetBody()->GetPosition();
        EXPECT_NEAR(PositionOf(body).x, p.x, 1e-4f) << body->GetGameObject().GetName();
        EXPECT_NEAR(PositionOf(body).y, p.y, 1e-4f) << body->GetGameObject().GetName();
    }
    // Shows that the bodies really fell; otherwise the comparisons above would also pass with
    // nothing written.
    EXPECT_LT(PositionOf(deep).y, 10.0f);
}

TEST_F(Rigidbody2DTest, AKinematicChildBodyIsCarriedByItsParentsWriteBack)
{
    Rigidbody2D* parent = FallingBox("parent", Vector3f(0, 10, 0));
    parent->GetBody()->SetLinearVelocity(b2Vec2(2, 0));
    Rigidbody2D* child = FallingBox("child", Vector3f(3, 10, 0), &parent->GetGameObject());
    // A kinematic body at rest is not moved by the simulation, so whatever motion it shows must
    // come through its transform.
    child->SetIsKinematic(true);
    Step(3);
    // The parent's writes moved the child's transform, and its body followed.
    const Vector3f written = PositionOf(child);
    EXPECT_NEAR(written.x - PositionOf(parent).x, 3.0f, 1e-4f);
    EXPECT_NEAR(child->GetBody()->GetPosition().x, written.x, 1e-4f);
    EXPECT_NEAR(child->GetBody()->GetPosition().y, written.y, 1e-4f);
}

TEST_F(Rigidbody2DTest, TopLevelBodiesLeaveTheBodyMessageOnAfterTheWriteBack)
{
    Rigidbody2D* a = FallingBox("a", Vector3f(0, 5, 0));
    FallingBox("b", Vector3f(3, 5, 0));
    Step();
    // If the message stayed off after the write-back, later moves made by hand would no longer
    // reach the body; the move below checks exactly that.
    EXPECT_TRUE(MessageRegistryInstance()->ClassHandles(ClassIDs::Rigidbody2D, kOnTransformChanged.index));
    a->GetGameObject().GetTransform()->SetPosition(Vector3f(-4, 2, 0));
    EXPECT_EQ(a->GetBody()->GetPosition(), b2Vec2(-4, 2));
}

TEST_F(Rigidbody2DTest, WriteBackTurnsAnUntiltedBodyByItsAngleAtAnySize)
{
    // Near zero and near half a turn either way, past a whole turn, and large.
    for (const float angle : {0.0f, 1e-4f, -1e-4f, 3.1415f, -3.1415f, 3.1417f, 4.0f, -7.0f, 100.0f}) {
        SCOPED_TRACE(angle);
        Rigidbody2D* body = FallingBox("turned", Vector3f(0, 5, 0));
        body->GetBody()->SetTransform(b2Vec2(0, 5), angle);
        Step();
        // The angle is read after the step. Bodies from earlier passes are still in the scene near
        // the same spot, so contacts may have turned this one, and the starting angle would be the
        // wrong reference.
        const float a = body->GetBody()->GetAngle();
        const Quaternionf written = body->GetGameObject().GetTransform()->GetRotation();
        // The same turn as the angle's own quaternion (which may be its negative).
        const Quaternionf expected = AboutAxis(Vector3f(0, 0, 1), a);
        // A quaternion and its negative are the same turn. For angle 4 the expected w is cos(2) =
        // -0.42, so a result written with positive w has both signs flipped and must be compared
        // after negating.
        const float sign = Dot(written, expected) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(written.x, 0.0f, 1e-6f);
        EXPECT_NEAR(written.y, 0.0f, 1e-6f);
        EXPECT_NEAR(sign * written.z, expected.z, 1e-5f);
        EXPECT_NEAR(sign * written.w, expected.w, 1e-5f);
        // For tiny angles z is sin(a/2), practically a/2: 1e-4 gives 5e-5. The tolerance of 1e-5
        // above would let a fifth of that go missing, hence the much tighter check.
        if (std::fabs(a) < 1e-3f) {
            EXPECT_NEAR(written.z, 0.5f * a, 1e-8f);
        }
    }
}

TEST_F(Rigidbody2DTest, WriteBackKeepsTiltAndDepthAndSetsOnlyTheTwist)
{
    GameObject* go = Make("tilted", Vector3f(1, 2, 7));
    const Quaternionf tilt = AboutAxis(Vector3f(1, 0, 0), 0.5f);
    go->GetTransform()->SetRotation(tilt);
    Rigidbody2D* body = AddBody(go);
    AddCircle(go);
    // The spin gives the step an angle to write; with an angle of zero, a write-back that did
    // nothing would pass as well.
    body->GetBody()->SetAngularVelocity(3.0f);
    Step();
    const Quaternionf written = go->GetTransform()->GetRotation();
    EXPECT_NEAR(TwistAboutZ(written), body->GetBody()->GetAngle(), 1e-5f);
    // Box2D knows nothing of depth, so z has to be carried over from the transform.
    EXPECT_FLOAT_EQ(go->GetTransform()->GetPosition().z, 7.0f);
    // The local Z axis leans away from the world Z axis as much as before.
    EXPECT_NEAR(RotateVectorByQuat(written, Vector3f(0, 0, 1)).z, RotateVectorByQuat(tilt, Vector3f(0, 0, 1)).z,
                1e-5f);
}

TEST_F(Rigidbody2DTest, SleepersAreNotWrittenAndMovesFollowIntoTheBody)
{
    Rigidbody2D* body = FallingBox("body", Vector3f(0, 5, 0));
    // Box2D does not integrate a sleeping body, and its transform must not be rewritten either, so
    // y stays exactly 5 and no tolerance is needed.
    body->GetBody()->SetAwake(false);
    Step();
    EXPECT_EQ(PositionOf(body).y, 5.0f);
    // Moving the transform teleports the body and wakes it.
    body->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 4, 0));
    EXPECT_EQ(body->GetBody()->GetPosition(), b2Vec2(3, 4));
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(Rigidbody2DTest, CollidersGetNoTransformMessagesFromTheWriteBack)
{
    // A static collider child of a moving body would be rebuilt (and so lose
    // its place on the body) if the write-back reached it.
    Rigidbody2D* body = FallingBox("body", Vector3f(0, 5, 0));
    GameObject* child = Make("child", Vector3f(2, 5, 0), &body->GetGameObject());
    BoxCollider2D* childBox = AddBox(child);
    // The child has no body of its own, so its fixture sits on the parent's body. An unchanged
    // pointer after two steps shows that it was not rebuilt.
    const b2Fixture* fixture = childBox->GetFixtures()[0];
    Step(2);
    ASSERT_EQ(childBox->GetFixtures().size(), 1u);
    EXPECT_EQ(childBox->GetFixtures()[0], fixture);
    EXPECT_EQ(childBox->GetAttachedRigidbody(), body);
    // The switch has to be back on once the write-back ends.
    EXPECT_TRUE(Manager().GetTransformMessagesEnabled());
}

TEST_F(Rigidbody2DTest, ANonFiniteBodyGoesBackToTheOriginAtRest)
{
    Rigidbody2D* body = FallingBox("body", Vector3f(4, 4, 0));
    // One NaN coordinate is enough: y is finite at 1, yet it is zeroed too. The velocity is
    // cleared with it, or the body would not be at rest. NaN equals nothing, so the exact
    // comparisons below also fail if it survives.
    body->GetBody()->SetTransform(b2Vec2(NAN, 1), 0);
    body->GetBody()->SetLinearVelocity(b2Vec2(5, 5));
    Step();
    EXPECT_EQ(body->GetBody()->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(body->GetBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(PositionOf(body).x, 0.0f);
    EXPECT_EQ(PositionOf(body).y, 0.0f);
}

TEST_F(Rigidbody2DTest, InterpolationStopsAtTheCurrentPoseExtrapolationUsesTheElapsedTime)
{
    Rigidbody2D* interpolated = FallingBox("interpolated", Vector3f(0, 0, 0));
    interpolated->SetInterpolation(Rigidbody2D::kInterpolate);
    Rigidbody2D* extrapolated = FallingBox("extrapolated", Vector3f(10, 0, 0));
    extrapolated->SetInterpolation(Rigidbody2D::kExtrapolate);
    Manager().RegisterBody(*interpolated);  // the interpolation list follows at the next step
    Step(2);
    const Rigidbody2DPoseState before = interpolated->PoseState();
    ASSERT_TRUE(before.hasPreviousPose);
    TimeManager& time = TimeManagerInstance();
    time.SetTime(0.01);  // half a fixed step after the latest one (at 0)
    Manager().Interpolate();
    // The time since the last fixed step is 0.01 of 0.02, so the pose lies midway between previous
    // and current.
    const float half = 0.5f * (before.previous.position.y + before.current.position.y);
    EXPECT_NEAR(PositionOf(interpolated).y, half, 1e-5f);
    // Interpolation moves just the transform; if its writes changed the recorded current pose,
    // later frames would blend from the wrong point.
    EXPECT_EQ(interpolated->PoseState().current.position.y, before.current.position.y);

    // The ratio is now 0.05 / 0.02 = 2.5. Interpolation holds it at 1 and shows the current pose,
    // while extrapolation uses the full 0.05 s times the velocity.
    time.SetTime(0.05);
    Manager().Interpolate();
    EXPECT_FLOAT_EQ(PositionOf(interpolated).y, before.current.position.y);
    const float vy = extrapolated->GetLinearVelocity().y;
    EXPECT_NEAR(PositionOf(extrapolated).y, extrapolated->PoseState().current.position.y + 0.05f * vy, 1e-5f);

    // A sleeping body is left where it is.
    extrapolated->GetBody()->SetAwake(false);
    // Were it still extrapolated, y would become the current pose plus 0.03 vy instead of the 0.05
    // vy written before, so an unchanged value proves that nothing was written.
    time.SetTime(0.03);
    const Vector3f resting = PositionOf(extrapolated);
    Manager().Interpolate();
    EXPECT_EQ(PositionOf(extrapolated).y, resting.y);
}

TEST_F(Rigidbody2DTest, LateClocksStillInterpolateByTheExactElapsedTime)
{
    Rigidbody2D* body = FallingBox("body", Vector3f());
    body->SetInterpolation(Rigidbody2D::kInterpolate);
    Step(3);
    const Rigidbody2DPoseState pose = body->PoseState();
    // With two equal poses the final check would pass for whatever blend factor came out.
    ASSERT_NE(pose.previous.position.y, pose.current.position.y);

    // Move both clocks to 100000 s (fixed steps of 10 s get there quickly),
    // then back to steps of 0.02 s.
    TimeManager& time = TimeManagerInstance();
    auto setFixedStep = [&](float step) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(time, bytes, kSerializedFileData);
        // The fixed step is the first float in the stored time manager, so it is replaced by
        // overwriting the first four bytes.
        std::memcpy(bytes.data(), &step, sizeof(step));
        ReadObjectFromBytes(time, bytes, kSerializedFileData);
    };
    setFixedStep(10.0f);
    time.SetTime(100000.0);
    // Uses up the pending fixed steps until the fixed clock catches up: 10000 rounds at 10 s,
    // where steps of 0.02 s would need five million.
    while (time.NextFixedStep()) {
    }
    ASSERT_EQ(time.GetFixedTime(), 100000.0);
    setFixedStep(0.02f);
    // Subtracting after rounding to float would give a factor of 0.0078 / 0.02 = 0.39 instead of
    // 0.5, so the difference has to be taken in double precision first.
    time.SetTime(100000.01);  // half a step later; as floats the two clocks are 0.0078 apart
    Manager().Interpolate();
    const float half = 0.5f * (pose.previous.position.y + pose.current.position.y);
    EXPECT_NEAR(PositionOf(body).y, half, 1e-6f);
}

TEST_F(Rigidbody2DTest, SmallMovesKeepTheInterpolationLargerOnesTeleport)
{
    Rigidbody2D* body = FallingBox("body", Vector3f());
    body->SetInterpolation(Rigidbody2D::kInterpolate);
    Step(2);
    ASSERT_TRUE(body->PoseState().hasPreviousPose);
    Transform& transform = *body->GetGameObject().GetTransform();
    const b2Vec2 simulated = body->GetBody()->GetPosition();
    // A move this small counts as noise: the body keeps its simulated position and the previous
    // pose survives.
    transform.SetPosition(transform.GetPosition() + Vector3f(0.00005f, 0, 0));
    EXPECT_TRUE(body->PoseState().hasPreviousPose);
    EXPECT_EQ(body->GetBody()->GetPosition(), simulated);
    transform.SetPosition(transform.GetPosition() + Vector3f(1, 0, 0));
    // A real teleport drops the previous pose, so the next frames do not blend across the jump.
    EXPECT_FALSE(body->PoseState().hasPreviousPose);
    // The ignored 0.00005 stayed in the transform, so the large move brings it along: 1 + 0.00005.
    EXPECT_NEAR(body->GetBody()->GetPosition().x, simulated.x + 1.00005f, 1e-5f);
}

TEST_F(Rigidbody2DTest, RootMotionTurnsWithinOneStepThenAngularMotionReturns)
{
    Rigidbody2D* body = FallingBox("body", Vector3f());
    body->SetGravityScale(0.0f);
    body->GetBody()->SetAngularVelocity(0.5f);
    RootMotionData motion;
    motion.targetRotation = AboutAxis(Vector3f(0, 0, 1), 0.5f * kPi2D);
    MessagePayload payload = MessagePayload::FromRecord(kPayloadRootMotion, &motion);
    body->GetGameObject().SendInternalMessage(kOnAnimatorMoveBuiltin, payload);
    EXPECT_EQ(motion.didApply, 1);
    // Damping is switched off for the step, because it would shrink the turning velocity and the
    // body would stop short of the target.
    EXPECT_EQ(body->GetBody()->GetAngularDamping(), 0.0f);
    // The body is now driven by the velocity that reaches the target, yet the component still
    // reports the original 0.5 rad/s, about 28.65 degrees per second.
    EXPECT_FLOAT_EQ(body->GetAngularVelocityDegrees(), 0.5f * 57.29578f);
    Step();
    EXPECT_NEAR(body->GetBody()->GetAngle(), 0.5f * kPi2D, 1e-4f);
    // After the step the borrowed velocity and the zero damping are both replaced by the saved
    // values.
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularVelocity(), 0.5f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Rigidbody2DTest, AnUnloadWithoutBodiesRecreatesTheWorldWithTheSettingsGravity)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*settings, bytes, kSerializedFileData);
    // Gravity is the first pair of floats in the stored settings.
    const float gravity[2] = {1.0f, -3.0f};
    std::memcpy(bytes.data(), gravity, sizeof(gravity));
    ReadObjectFromBytes(*settings, bytes, kSerializedFileData);

    Rigidbody2D* survivor = FallingBox("survivor", Vector3f());
    const b2World* world = GetPhysics2DWorld();
    // One body still lives in this world, so it must be kept; replacing it would leave the
    // survivor with a dangling b2Body.
    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    EXPECT_EQ(GetPhysics2DWorld(), world);
    DestroyGameObject(&survivor->GetGameObject());
    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    // Comparing with the old pointer would prove nothing here, as a new world may land at the same
    // address.
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetGravity(), b2Vec2(1.0f, -3.0f));
    // The survivor is gone, so a count of one, not zero, is what a fresh world without Rigidbody2D
    // components shows.
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), 1);
}

}  // namespace
