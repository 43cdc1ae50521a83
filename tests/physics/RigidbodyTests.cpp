/*
 * Checks that a rigid body's settings reach its physics actor and survive what happens to the body
 * later, such as added colliders, a reset, deactivation or a trip through the serialized form. A
 * test makes a body, changes it and reads the result from the component, the actor or both, so a
 * change that reaches just one side is noticed. Forces and falling asleep show their effect after
 * fixed steps have run. The fixture destroys bodies that sit on its game objects; bodies created
 * bare are destroyed by the test itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/RigidbodyInterpolationNode.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/ConsoleCapture.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

// The velocity gravity adds in one fixed step, -0.1962 m/s.
constexpr float kGravityStep = -9.81f * 0.02f;
constexpr char kInertiaError[] = "Inertia tensor must be larger then zero in all coordinates.";

// A unit box collider on the game object, built as an added component is.
BoxCollider* AddBox(GameObject& go)
{
    return dynamic_cast<BoxCollider*>(AddComponentByName(go, "BoxCollider"));
}

std::vector<uint8_t> WrittenBytes(Object& object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, kSerializedFileData);
    return {bytes.begin(), bytes.end()};
}

TEST_F(RigidbodyTest, ANewBodyHasItsActorInTheMainSceneWithTheSetUpValues)
{
    Rigidbody* body = MakeBody({1.0f, 2.0f, 3.0f});
    NxActor* actor = body->GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(body->IsInMainScene());
    EXPECT_EQ(&actor->getScene(), GetPhysicsScene());
    EXPECT_EQ(actor->userData, body);
    EXPECT_EQ(actor->getBodyFlags(), 0x900u);
    EXPECT_EQ(actor->getMass(), 1.0f);
    EXPECT_EQ(actor->getMassSpaceInertiaTensor(), NxVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(actor->getCMassLocalPosition(), NxVec3());
    EXPECT_EQ(actor->getLinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(actor->getAngularDamping(), 0.05f);
    EXPECT_EQ(actor->getSolverIterationCount(), 6u);
    EXPECT_EQ(actor->getGroup(), 0);
    EXPECT_EQ(actor->getGlobalPosition(), NxVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(manager->GetDepthList(0).Count(), 1u);
}

TEST_F(RigidbodyTest, MassPropertiesFollowSolidShapesOnlyAndKeepTheMass)
{
    Rigidbody* body = MakeBody();
    body->SetMass(2.0f);
    // The trigger sits on a child 1 m to the side, and its shape joins the parent's actor. If it
    // counted, the centre of mass would move off the origin.
    BoxCollider* trigger = AddBox(*MakeObject({1.0f, 0.0f, 0.0f}, &body->GetGameObject()));
    ASSERT_NE(trigger, nullptr);
    trigger->SetIsTrigger(true);
    ASSERT_NE(trigger->GetShape(), nullptr);
    EXPECT_EQ(&trigger->GetShape()->getActor(), body->GetActor());
    NxActor& actor = *body->GetActor();
    EXPECT_EQ(actor.getMass(), 2.0f);
    EXPECT_EQ(actor.getMassSpaceInertiaTensor(), NxVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(actor.getCMassLocalPosition(), NxVec3());

    ASSERT_NE(AddBox(body->GetGameObject()), nullptr);
    body->SetMass(3.0f);
    EXPECT_FLOAT_EQ(actor.getMass(), 3.0f);
    // A unit cube of 3 kg: 3 / 6 about each axis.
    ExpectVectorNear({0.5f, 0.5f, 0.5f}, FromNx(actor.getMassSpaceInertiaTensor()));
    ExpectVectorNear({0.0f, 0.0f, 0.0f}, FromNx(actor.getCMassLocalPosition()));
}

TEST_F(RigidbodyTest, AnExplicitCentreOfMassSurvivesAMassChange)
{
    Rigidbody* body = MakeBody();
    AddBox(body->GetGameObject());
    body->SetCenterOfMass({0.0f, 1.0f, 0.0f});
    // Computing the centre from the box would put it back at the origin, so a mass change must
    // leave a centre that was set by hand.
    body->SetMass(5.0f);
    EXPECT_EQ(body->GetActor()->getMass(), 5.0f);
    ExpectVectorNear({0.0f, 1.0f, 0.0f}, body->GetCenterOfMass());
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityOverOneStepBeyondGravity)
{
    // A force of 100 on a mass of 10 for 0.02 s. Mode 0 gives 100 / 10 * 0.02 = 0.2, mode 1 gives
    // 100 / 10 = 10, mode 2 gives 100 directly, and mode 5 gives 100 * 0.02 = 2 whatever the mass.
    const struct {
        int mode;
        float gain;
    } cases[] = {{0, 0.2f}, {1, 10.0f}, {2, 100.0f}, {5, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Rigidbody* body = MakeBody();
        body->SetMass(10.0f);
        body->AddForce({0.0f, 100.0f, 0.0f}, c.mode);
        Step();
        EXPECT_NEAR(body->GetVelocity().y, c.gain + kGravityStep, 1e-3f);
        // Lets the next case start without this body at the same place. TearDown looks objects up
        // by ID and skips those already destroyed.
        DestroyGameObject(&body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ForcesOnAKinematicBodyAreDroppedSilently)
{
    ConsoleCapture console;
    Rigidbody* body = MakeBody({0.0f, 5.0f, 0.0f});
    body->SetIsKinematic(true);
    body->AddForce({0.0f, 100.0f, 0.0f}, 2);
    body->AddForceAtPosition({0.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1);
    body->AddTorque({0.0f, 100.0f, 0.0f}, 2);
    // A force that had been stored rather than dropped would act during this step.
    Step();
    ExpectVectorNear({0.0f, 5.0f, 0.0f}, body->GetPosition());
    EXPECT_EQ(console.Text(), "");
}

TEST_F(RigidbodyTest, ForceAtPositionAndReleasedConstraintsWakeASleeper)
{
    Rigidbody* body = MakeBody();
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    body->AddForceAtPosition({0.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(body->IsSleeping());

    body->SetConstraints(0x2 | 0x10);
    body->Sleep();
    body->SetConstraints(0x2 | 0x10 | 0x20);
    EXPECT_TRUE(body->IsSleeping()) << "adding a freeze leaves it asleep";
    // Leaving out 0x2 releases a freeze, and that wakes the body; the call before only added 0x20.
    body->SetConstraints(0x10 | 0x20);
    EXPECT_FALSE(body->IsSleeping());
}

// A unit box dropped 5 cm onto a floor lands within 0.1 s and falls asleep
// once it has stayed under the sleep speeds (0.15 m/s, 0.14 rad/s) for the
// wake counter's 0.4 s: alone, and beside a box 0.1 m away that keeps
// spinning without touching it. A box that lands on a sleeper wakes it.
TEST_F(RigidbodyTest, ABoxRestingOnTheFloorSleepsAfterTheWakeCounterWhateverMovesBesideIt)
{
    // A centre at -1 and a height of 2 put the floor's top at y = 0, so a unit box rests with its
    // centre at 0.5.
    AddBox(*MakeObject({0.0f, -1.0f, 0.0f}))->SetSize({20.0f, 2.0f, 20.0f});
    auto drop = [&](const Vector3f& at) {
        Rigidbody* body = MakeBody(at);
        AddBox(body->GetGameObject());
        return body;
    };
    auto stepsUntilAsleep = [&](Rigidbody* body) {
        // Returns the step, counted from 1, after which the body was asleep. After 100 steps (2 s)
        // awake it gives -1, which fails the callers' lower bound.
        for (int step = 1; step <= 100; ++step) {
            Step();
            if (body->IsSleeping())
                return step;
        }
        return -1;
    };
    Rigidbody* alone = drop({0.0f, 0.55f, 0.0f});
    const int asleepAt = stepsUntilAsleep(alone);
    // The wake counter alone takes 0.4 / 0.02 = 20 steps. The 5 cm fall adds about 0.1 s, or 5
    // steps, and the limit of 30 leaves the rest for settling.
    EXPECT_GT(asleepAt, 20);  // 0.4 s
    EXPECT_LE(asleepAt, 30);  // 0.6 s
    EXPECT_NEAR(alone->GetPosition().y, 0.5f, 0.01f);

    Rigidbody* spinner = drop({5.0f, 0.6f, 0.0f});
    spinner->SetUseGravity(false);
    // No drag wears down its 1 rad/s, which is about seven times the sleep speed of 0.14 rad/s.
    spinner->SetAngularDrag(0.0f);
    spinner->SetAngularVelocity({0.0f, 1.0f, 0.0f});
    Rigidbody* neighbour = drop({6.1f, 0.55f, 0.0f});
    const int neighbourAsleepAt = stepsUntilAsleep(neighbour);
    EXPECT_GT(neighbourAsleepAt, 20);
    EXPECT_LE(neighbourAsleepAt, 30);
    EXPECT_FALSE(spinner->IsSleeping());
    EXPECT_TRUE(alone->IsSleeping());

    // Its underside starts at 1.5 and the sleeper's top is at 1. A fall of 0.5 m takes about 0.32
    // s, or 16 steps, so 25 steps are enough; the loop ends as soon as the sleeper wakes.
    Rigidbody* falling = drop({0.0f, 2.0f, 0.0f});
    for (int step = 0; step < 25 && alone->IsSleeping(); ++step)
        Step();
    EXPECT_FALSE(alone->IsSleeping());
    EXPECT_FALSE(falling->IsSleeping());
}

TEST_F(RigidbodyTest, ConstraintsKeepOnlyTheFreezeBits)
{
    Rigidbody* body = MakeBody();
    NxActor& actor = *body->GetActor();
    // 0x181 lies outside the freeze bits and is dropped. The actor's flag word keeps other
    // settings there: the gravity and kinematic switches below add 0x81, turning 0x904 into 0x985,
    // so a constraint value must not reach those bits.
    body->SetConstraints(0x181 | 0x4);
    EXPECT_EQ(body->GetConstraints(), 0x4);
    EXPECT_EQ(actor.getBodyFlags(), 0x904u);
    // Freezing rotation adds 0x10, 0x20 and 0x40: 0x4 | 0x70 = 0x74. Releasing it clears these
    // three and leaves 0x4.
    body->SetFreezeRotation(true);
    EXPECT_EQ(body->GetConstraints(), 0x74);
    body->SetFreezeRotation(false);
    EXPECT_EQ(body->GetConstraints(), 0x4);
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    EXPECT_EQ(actor.getBodyFlags(), 0x985u);
    EXPECT_TRUE(body->GetIsKinematic());
}

TEST_F(RigidbodyTest, ResetPutsTheDefaultsIntoTheActor)
{
    Rigidbody* body = MakeBody();
    body->SetMass(8.0f);
    body->SetDrag(2.0f);
    body->SetAngularDrag(3.0f);
    body->SetConstraints(0x7E);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetInterpolation(1);
    // Reset acts on a live body: the actor has the defaults at once, and with interpolation back
    // at 0 the node is gone from both the body and the manager's list.
    body->Reset();
    NxActor& actor = *body->GetActor();
    EXPECT_EQ(actor.getBodyFlags(), 0x900u);
    EXPECT_EQ(actor.getMass(), 1.0f);
    EXPECT_EQ(actor.getLinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(actor.getAngularDamping(), 0.05f);
    EXPECT_EQ(body->GetInterpolation(), 0);
    EXPECT_EQ(body->GetInterpolationNode(), nullptr);
    EXPECT_EQ(manager->GetInterpolationList().First(), nullptr);
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(RigidbodyTest, ATooSmallInertiaComponentIsRefusedAndTheTensorKept)
{
    Rigidbody* body = MakeBody();
    body->SetInertiaTensor({2.0f, 3.0f, 4.0f});
    // The first vector holds exactly float epsilon, which is already too small. One bad component
    // refuses the whole vector, including its good ones.
    for (const Vector3f& bad : {Vector3f(1.0f, 1.1920929e-7f, 1.0f), Vector3f(0.0f, 1.0f, 1.0f),
                                Vector3f(1.0f, 1.0f, -5.0f)}) {
        ConsoleCapture console;
        body->SetInertiaTensor(bad);
        EXPECT_EQ(ConsoleCapture::Count(kInertiaError), 1u);
        ExpectVectorNear({2.0f, 3.0f, 4.0f}, body->GetInertiaTensor());
    }
    // Automatic mass properties stay off: a mass change keeps the tensor.
    body->SetMass(7.0f);
    ExpectVectorNear({2.0f, 3.0f, 4.0f}, body->GetInertiaTensor());
}

TEST_F(RigidbodyTest, DeactivationKeepsTheStateInTheInactiveScene)
{
    Rigidbody* body = MakeBody();
    body->SetVelocity({1.0f, 2.0f, 3.0f});
    body->SetMass(4.0f);
    GameObject& go = body->GetGameObject();
    // An inactive body still has an actor, but in the separate inactive scene and outside the
    // depth lists. The step below therefore adds no gravity to its velocity.
    go.Deactivate(0);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FALSE(body->IsInMainScene());
    EXPECT_EQ(&body->GetActor()->getScene(), GetInactiveScene());
    EXPECT_FALSE(body->GetDepthNode().IsLinked());
    Step();
    go.Activate();
    EXPECT_TRUE(body->IsInMainScene());
    EXPECT_EQ(&body->GetActor()->getScene(), GetPhysicsScene());
    ExpectVectorNear({1.0f, 2.0f, 3.0f}, body->GetVelocity());
    EXPECT_EQ(body->GetActor()->getMass(), 4.0f);
    EXPECT_TRUE(body->GetDepthNode().IsLinked());
}

TEST_F(RigidbodyTest, AMovedKinematicTransformBecomesTheTargetAndStaysAsSet)
{
    Rigidbody* body = MakeBody();
    body->SetIsKinematic(true);
    Step();
    // Moving the transform of a kinematic body gives its actor a target, which the next step
    // carries it to. The write-back must then leave the transform where it was set.
    TransformOf(*body).SetPosition({3.0f, 4.0f, 5.0f});
    EXPECT_TRUE(body->WasKinematicMoved());
    ASSERT_TRUE(body->GetActor()->getKinematicTarget().has_value());
    EXPECT_EQ(body->GetActor()->getKinematicTarget()->t, NxVec3(3.0f, 4.0f, 5.0f));
    Step();
    ExpectVectorNear({3.0f, 4.0f, 5.0f}, body->GetPosition());
    ExpectVectorNear({3.0f, 4.0f, 5.0f}, TransformOf(*body).GetPosition());
}

TEST_F(RigidbodyTest, SetPositionPlacesTheActorAndAKinematicTarget)
{
    Rigidbody* dynamic = MakeBody();
    dynamic->SetInterpolation(1);
    Step();
    ASSERT_NE(dynamic->GetInterpolationNode(), nullptr);
    EXPECT_EQ(dynamic->GetInterpolationNode()->teleported, 0);
    // The mark keeps interpolation from blending across the jump between the old place and the new
    // one.
    dynamic->SetPosition({0.0f, 9.0f, 0.0f});
    EXPECT_EQ(dynamic->GetInterpolationNode()->teleported, 1);
    ExpectVectorNear({0.0f, 9.0f, 0.0f}, dynamic->GetPosition());

    Rigidbody* kinematic = MakeBody();
    kinematic->SetIsKinematic(true);
    kinematic->SetPosition({1.0f, 1.0f, 1.0f});
    // A move through the transform raises this flag, as in the test above; SetPosition sets the
    // target without raising it.
    EXPECT_FALSE(kinematic->WasKinematicMoved());
    EXPECT_EQ(kinematic->GetActor()->getKinematicTarget()->t, NxVec3(1.0f, 1.0f, 1.0f));
}

// The stored form after the component's fields: mass, drag, angular drag,
// gravity, kinematic, interpolation, one byte of alignment, constraints,
// collision detection.
TEST_F(RigidbodyTest, TheStreamIsByteExactAndAZeroMassIsRaised)
{
    // This body and the loaded one below have no game object, so TearDown does not reach them and
    // the test destroys both at its end.
    auto* body = Create<Rigidbody>(ClassIDs::Rigidbody);
    body->Reset();
    body->SetMass(2.5f);
    body->SetDrag(0.5f);
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    body->SetInterpolation(2);
    body->SetConstraints(0x12);
    body->SetCollisionDetectionMode(1);
    const std::vector<uint8_t> bytes = WrittenBytes(*body);
    // Three floats take 12 bytes, three single-byte fields and the alignment byte 4, and two ints
    // 8, which makes the last 24 bytes of the stream.
    ASSERT_GE(bytes.size(), 24u);
    uint8_t expected[24] = {};
    const float floats[3] = {2.5f, 0.5f, 0.05f};
    std::memcpy(expected, floats, 12);
    expected[12] = 0;  // gravity
    expected[13] = 1;  // kinematic
    expected[14] = 2;  // extrapolate
    const int32_t ints[2] = {0x12, 1};
    std::memcpy(expected + 16, ints, 8);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 24, bytes.end()), std::vector<uint8_t>(expected, expected + 24));

    std::vector<uint8_t> zeroMass = bytes;
    // The mass is the first float of those 24 bytes. A stored 0 becomes 1e-7 once CheckConsistency
    // has run after the read.
    std::memset(zeroMass.data() + zeroMass.size() - 24, 0, 4);
    auto* loaded = Create<Rigidbody>(ClassIDs::Rigidbody);
    LabeledArray<uint8_t> stored{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    stored.assign(zeroMass.begin(), zeroMass.end());
    ReadObjectFromBytes(*loaded, stored, kSerializedFileData);
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetMass(), 1e-7f);
    EXPECT_EQ(loaded->GetDrag(), 0.5f);
    EXPECT_EQ(loaded->GetInterpolation(), 2);
    EXPECT_EQ(loaded->GetConstraints(), 0x12);
    EXPECT_EQ(loaded->GetCollisionDetectionMode(), 1);
    EXPECT_EQ(WrittenBytes(*loaded).size(), bytes.size());
    DestroyObjectAndFree(loaded);
    DestroyObjectAndFree(body);
}

TEST_F(RigidbodyTest, TheTypeTreeCarriesVersionTwoAndTheMetaFlags)
{
    auto* body = Create<Rigidbody>(ClassIDs::Rigidbody);
    TypeTree tree;
    BuildTypeTree(*body, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } fields[] = {{"m_Mass", "float", 0x800},          {"m_Drag", "float", 0x800},
                  {"m_AngularDrag", "float", 0x800},   {"m_UseGravity", "bool", 0x800},
                  {"m_IsKinematic", "bool", 0},        {"m_Interpolate", "UInt8", 0},
                  {"m_Constraints", "int", 0x400001}, {"m_CollisionDetection", "int", 0}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        const TypeTree* node = FindTypeTreeChild(tree, field.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::string(node->m_Type.c_str()), field.type);
        // Bit 0x4000 (align after) may be added by the alignment.
        EXPECT_EQ(node->m_MetaFlag & ~0x4000, field.metaFlags);
    }
    DestroyObjectAndFree(body);
}

TEST_F(RigidbodyTest, RootMotionDrivesTheFirstBodyThatGetsTheRecord)
{
    time->SetTime(0.02);  // the frame's delta time: 0.02 s
    Rigidbody* body = MakeBody();
    body->SetMass(10.0f);
    Rigidbody* other = MakeBody();
    RootMotionData record;
    record.deltaPosition = {0.1f, 0.0f, 0.0f};
    record.targetRotation = QuaternionFromEulerRadians({0.0f, 0.5f, 0.0f});
    record.gravityWeight = 0.0f;
    MessagePayload payload = MessagePayload::FromRecord(kPayloadRootMotion, &record);
    // Both sends share one record. The first body applies it and sets didApply; the second finds
    // it set and keeps its own motion. The 0.1 m offset over a 0.02 s frame becomes a velocity of
    // 5 m/s.
    body->GetGameObject().SendInternalMessage(kOnAnimatorMoveBuiltin, payload);
    other->GetGameObject().SendInternalMessage(kOnAnimatorMoveBuiltin, payload);
    EXPECT_EQ(record.didApply, 1);
    ExpectVectorNear({5.0f, 0.0f, 0.0f}, body->GetVelocity());
    EXPECT_NEAR(QuaternionAngle(record.targetRotation, body->GetRotation()), 0.0f, 1e-3f);
    ExpectVectorNear({0.0f, 0.0f, 0.0f}, other->GetVelocity());
    // A gravity weight of 0 cancels gravity whatever the mass.
    Step();
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-4f);
    EXPECT_LT(other->GetVelocity().y, 0.0f);

    Rigidbody* kinematic = MakeBody({1.0f, 0.0f, 0.0f});
    kinematic->SetIsKinematic(true);
    RootMotionData step;
    step.deltaPosition = {0.0f, 0.5f, 0.0f};
    // A kinematic body takes the offset as a change of position, not as a velocity: (1, 0, 0) plus
    // (0, 0.5, 0), visible at once without a step.
    kinematic->ApplyRootMotion(step);
    ExpectVectorNear({1.0f, 0.5f, 0.0f}, kinematic->GetPosition());
    EXPECT_EQ(kinematic->GetActor()->getKinematicTarget()->t, NxVec3(1.0f, 0.5f, 0.0f));
}

TEST_F(RigidbodyTest, TheActorGroupFollowsTheCollisionReceivers)
{
    Rigidbody* body = MakeBody();
    // Bit 0x1 gives group 2 and wins over 0x2, which gives 1; 0x20 or no bits give 0. One body
    // goes through all rows, so each change must work the group out afresh, including back down to
    // 0.
    const struct {
        uint32_t mask;
        uint16_t group;
    } cases[] = {{0x1, 2}, {0x3, 2}, {0x2, 1}, {0x20, 0}, {0x0, 0}};
    for (const auto& c : cases) {
        body->OnMessageMaskChanged(c.mask);
        EXPECT_EQ(body->GetActor()->getGroup(), c.group) << c.mask;
    }
}

}  // namespace
