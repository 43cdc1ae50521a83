/*
 * Checks the physics kit against hand-computed results by building small scenes, stepping them and
 * reading the actors back. The PhysicsKit fixture gives each of its tests a fresh SDK and scene
 * and releases them afterwards, which matters because a second SDK is refused while one exists.
 * Refused calls are checked through the errors gathered in the fixture's stream, whose count grows
 * over the whole test. The two PhysicsKitSDK tests manage an SDK of their own, and the last test
 * looks through an actor at its Bullet body.
 */
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxUserAllocator.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

namespace {

// Keeps the errors in the order they arrive. Nothing clears the list, so a count checked late in a
// test includes all earlier refusals.
struct RecordingStream final : NxUserOutputStream {
    struct Entry {
        int code;
        std::string message;
    };
    std::vector<Entry> errors;

    void reportError(int code, const char* message, const char*, int) override { errors.push_back({code, message}); }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};

// Counts blocks, not bytes: live rises and falls with allocation and release, total only rises.
struct CountingAllocator final : NxUserAllocator {
    long live = 0;
    long total = 0;

    // The unqualified malloc is the member below, not the library function, so debug requests are
    // counted as well.
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size) override
    {
        ++live;
        ++total;
        // The std:: prefix is needed: without it the member would call itself.
        return std::malloc(size);
    }
    void* malloc(size_t size, int) override { return malloc(size); }
    // A resized block is still one block, so neither count changes.
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override
    {
        // Freeing null is allowed and releases nothing, so it must not lower the count.
        if (memory != nullptr)
            --live;
        std::free(memory);
    }
    void check() override {}
};

// Seconds per step. Under the fixture's gravity one step changes a falling body's vertical
// velocity by -0.2.
constexpr float kStep = 0.02f;

// An SDK and one scene with gravity (0, -10, 0) that advances exactly the time it is given.
class PhysicsKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        desc.timeStepMethod = NxTimestepVariable;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    // The scene goes with the SDK and is not released on its own.
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    // Makes an actor with a single box shape, dynamic if mass is above 0 and static otherwise. The
    // group is the shape's collision group, not the actor's group. The given shape flags replace
    // the descriptor's defaults, so the default argument 0 clears them.
    NxActor* Box(NxVec3 position, NxVec3 halfExtents, float mass, uint16_t group = 0, uint32_t shapeFlags = 0,
                 uint32_t bodyFlags = 0)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = halfExtents;
        shape.group = group;
        shape.shapeFlags = shapeFlags;
        NxBodyDesc body;
        body.mass = mass;
        body.flags = bodyFlags;
        // Only pointers to the shape and body are stored here; both locals outlive the createActor
        // call.
        NxActorDesc actor;
        actor.globalPose.t = position;
        actor.body = mass > 0.0f ? &body : nullptr;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }
    // The top face lies at y = 0, so a box of half height 0.5 rests at y = 0.5.
    NxActor* Floor(uint16_t group = 0) { return Box({0, -1, 0}, {50, 1, 50}, 0.0f, group); }
    // Starts, flushes and then waits for each step, so a test can read the settled state as soon
    // as this returns.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(kStep);
            scene->flushStream();
            scene->fetchResults(NxRigidBodyFinished, true);
        }
    }

    RecordingStream stream;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST(PhysicsKitSDK, AcceptsOneVersionWordAndOneSDKAtATime)
{
    RecordingStream stream;
    // Starts at a value that is neither of the expected codes' result for this call, so the checks
    // show that the code is written on failure and on success.
    int error = -1;
    EXPECT_EQ(NxCreatePhysicsSDK(0x2080200, nullptr, &stream, {}, &error), nullptr);
    EXPECT_EQ(error, NxSDKCreateWrongVersion);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, {}, &error);
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(error, NxSDKCreateNoError);
    // Refused because the first SDK is still alive; once that is released, creation works again.
    EXPECT_EQ(NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, {}, &error), nullptr);
    EXPECT_EQ(error, NxSDKCreateAlreadyExists);
    NxReleasePhysicsSDK(sdk);
    // The error pointer is optional.
    sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, {}, nullptr);
    EXPECT_NE(sdk, nullptr);
    NxReleasePhysicsSDK(sdk);
}

TEST(PhysicsKitSDK, AllKitMemoryGoesThroughTheAllocatorAndIsReturned)
{
    CountingAllocator allocator;
    RecordingStream stream;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, &allocator, &stream, {}, nullptr);
    ASSERT_NE(sdk, nullptr);
    // Separates what the SDK took for itself from what the scene and actor take.
    const long beforeScene = allocator.total;
    NxScene* scene = sdk->createScene({});
    NxBoxShapeDesc shape;
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc actor;
    actor.body = &body;
    actor.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(actor), nullptr);
    scene->simulate(kStep);
    EXPECT_GT(allocator.total, beforeScene + 5);  // the Bullet world and the actor's objects
    // Neither scene nor actor was released by hand, so live reaches 0 only if the SDK frees
    // everything it still owns.
    NxReleasePhysicsSDK(sdk);
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(PhysicsKit, ParametersKeepWhatIsSetAndRefuseUnknownIndices)
{
    EXPECT_FLOAT_EQ(sdk->getParameter(NxSkinWidth), 0.025f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NxDefaultSleepLinearVelocitySq), 0.0225f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NxDefaultSleepAngularVelocitySq), 0.0196f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NxBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NxMaxAngularVelocity), 7.0f);
    // Both indices are in range and are accepted without an error.
    EXPECT_TRUE(sdk->setParameter(98, 0.0f));
    EXPECT_TRUE(sdk->setParameter(73, 0.01f));
    EXPECT_FLOAT_EQ(sdk->getParameter(73), 0.01f);
    // The count is one past the last index. Together with -1 and NaN this makes three refusals,
    // which must match the three errors below.
    EXPECT_FALSE(sdk->setParameter(NxParameterCount, 1.0f));
    EXPECT_FALSE(sdk->setParameter(-1, 1.0f));
    EXPECT_FALSE(sdk->setParameter(1, NAN));
    ASSERT_EQ(stream.errors.size(), 3u);
    EXPECT_EQ(stream.errors[0].code, NxErrorInvalidParameter);
}

TEST_F(PhysicsKit, SceneKeepsItsDescriptorGravityAndTiming)
{
    NxSceneDesc desc;
    // These values need only come back unchanged from saveToDesc; the test relies on no effect of
    // theirs.
    desc.flags = 0x40;
    desc.reservedFloat = -0.2f;
    desc.reservedCount = 32;
    desc.staticStructure = 4;
    NxScene* other = sdk->createScene(desc);
    ASSERT_NE(other, nullptr);
    other->setGravity({0, -9.81f, 0});
    other->setTiming(1.0f, 8, NxTimestepVariable);
    NxSceneDesc saved;
    other->saveToDesc(saved);
    EXPECT_EQ(saved.flags, 0x40u);
    EXPECT_EQ(saved.reservedFloat, -0.2f);
    EXPECT_EQ(saved.reservedCount, 32u);
    EXPECT_EQ(saved.staticStructure, 4);
    EXPECT_EQ(saved.gravity, (NxVec3{0, -9.81f, 0}));
    float maxTimestep = 0;
    uint32_t maxIter = 0;
    int method = -1;
    other->getTiming(maxTimestep, maxIter, method);
    EXPECT_EQ(maxTimestep, 1.0f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, NxTimestepVariable);
    // The fixture's scene is the other one.
    EXPECT_EQ(sdk->getNbScenes(), 2u);
    sdk->releaseScene(*other);
    EXPECT_EQ(sdk->getNbScenes(), 1u);

    NxSceneDesc bad;
    bad.maxTimestep = 0.0f;
    // A maximum time step of 0 is refused. The single error also shows that the calls above
    // reported none.
    EXPECT_EQ(sdk->createScene(bad), nullptr);
    EXPECT_EQ(stream.errors.size(), 1u);
}

TEST_F(PhysicsKit, SimulateAdvancesExactlyTheTimeGiven)
{
    NxActor* body = Box({0, 100, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    ASSERT_NE(body, nullptr);
    // A single step of half a second: -10 * 0.5 = -5.
    scene->simulate(0.5f);
    EXPECT_TRUE(scene->fetchResults(NxRigidBodyFinished, true));
    // The result of a step can be fetched once; with no new step there is nothing left to fetch.
    EXPECT_FALSE(scene->fetchResults(NxRigidBodyFinished, true));
    EXPECT_NEAR(body->getLinearVelocity().y, -5.0f, 1e-4f);
    // A step of no length is accepted and leaves the velocity alone.
    scene->simulate(0.0f);
    EXPECT_NEAR(body->getLinearVelocity().y, -5.0f, 1e-4f);
    scene->simulate(0.001f);
    EXPECT_NEAR(body->getLinearVelocity().y, -5.01f, 1e-4f);
}

TEST_F(PhysicsKit, FixedTimingStepsInWholeStepsAndCarriesTheRest)
{
    scene->setTiming(0.01f, 8, NxTimestepFixed);
    NxActor* body = Box({0, 100, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    scene->simulate(0.025f);  // two steps; 0.005 carried
    EXPECT_NEAR(body->getLinearVelocity().y, -0.2f, 1e-4f);
    // The carried 0.005 and the new 0.005 make one more whole step, so three steps of -0.1 give
    // -0.3.
    scene->simulate(0.005f);
    EXPECT_NEAR(body->getLinearVelocity().y, -0.3f, 1e-4f);
}

TEST_F(PhysicsKit, ForceModesChangeTheVelocityByTheirRules)
{
    const struct {
        // Force and impulse are divided by the mass, force and acceleration are multiplied by the
        // step: 100 / 10 * 0.02 = 0.2, 100 / 10 = 10, 100 as it is, and 100 * 0.02 = 2.
        int mode;
        float expected;  // beyond gravity, for (0, 100, 0) on 10 kg over one 0.02 s step
    } cases[] = {{NxForce, 0.2f}, {NxImpulse, 10.0f}, {NxVelocityChange, 100.0f}, {NxAcceleration, 2.0f}};
    for (const auto& c : cases) {
        NxActor* pushed = Box({0, 100, 0}, {0.5f, 0.5f, 0.5f}, 10.0f);
        // An unpushed twin falls beside the pushed body. Subtracting its velocity removes
        // gravity's share of -0.2.
        NxActor* free = Box({10, 100, 0}, {0.5f, 0.5f, 0.5f}, 10.0f);
        pushed->addForce({0, 100, 0}, c.mode);
        EXPECT_EQ(pushed->getLinearVelocity().y, 0.0f) << "forces gather until the step";
        Run(1);
        EXPECT_NEAR(pushed->getLinearVelocity().y - free->getLinearVelocity().y, c.expected, 1e-4f) << c.mode;
        scene->releaseActor(*pushed);
        scene->releaseActor(*free);
    }
    NxActor* body = Box({0, 100, 0}, {0.5f, 0.5f, 0.5f}, 10.0f);
    // 3 is not an accepted mode, so the call is refused with an error.
    body->addForce({0, 1, 0}, 3);
    ASSERT_EQ(stream.errors.size(), 1u);
    EXPECT_EQ(stream.errors[0].code, NxErrorInvalidParameter);
}

TEST_F(PhysicsKit, ForceAtAPositionAlsoTurnsTheBodyAndWakesIt)
{
    // Without gravity the impulse is the only thing that changes the velocities below.
    NxActor* body = Box({0, 100, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, 0, NxBodyDisableGravity);
    body->putToSleep();
    ASSERT_TRUE(body->isSleeping());
    // The point lies 1 to the side of the centre along x, which gives the push a lever arm. The
    // impulse also wakes the body and refills its wake counter.
    body->addForceAtPos({0, 0, 1}, {1, 100, 0}, NxImpulse);
    EXPECT_FALSE(body->isSleeping());
    EXPECT_FLOAT_EQ(body->getWakeUpCounter(), kNxDefaultWakeUpCounter);
    Run(1);
    EXPECT_NEAR(body->getLinearVelocity().z, 1.0f, 1e-4f);
    // Torque (1, 0, 0) x (0, 0, 1) = (0, -1, 0) on the descriptor's unit inertia,
    // less the default angular damping 0.05 over the step.
    EXPECT_NEAR(body->getAngularVelocity().y, -1.0f * (1.0f - 0.05f * kStep), 1e-5f);
    // A point's velocity is v + w x r. With r = (1, 0, 0) its z part is v.z - w.y, here about 1 +
    // 0.999 = 1.999.
    EXPECT_NEAR(body->getPointVelocity(body->getCMassGlobalPosition() + NxVec3{1, 0, 0}).z,
                body->getLinearVelocity().z + body->getAngularVelocity().y * -1.0f, 1e-4f);
}

TEST_F(PhysicsKit, KinematicActorsIgnoreForcesRefuseVelocitiesAndReachTheirTargetThroughTheStep)
{
    NxActor* body = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, 0, NxBodyKinematic);
    // Forces on a kinematic actor are dropped silently while setting a velocity is an error, hence
    // exactly one error below.
    body->addForce({0, 100, 0}, NxVelocityChange);
    body->setLinearVelocity({1, 0, 0});
    ASSERT_EQ(stream.errors.size(), 1u);
    EXPECT_EQ(stream.errors[0].code, NxErrorInvalidOperation);
    EXPECT_NE(stream.errors[0].message.find("kinematic"), std::string::npos);

    NxMat34 target;
    target.t = {1, 2, 3};
    // Only records the target. The actor stays put until the next step, which moves it there and
    // uses the target up.
    body->moveGlobalPose(target);
    EXPECT_EQ(body->getGlobalPosition(), (NxVec3{0, 0, 0}));
    EXPECT_TRUE(body->getKinematicTarget().has_value());
    Run(1);
    EXPECT_EQ(body->getGlobalPosition(), (NxVec3{1, 2, 3}));
    EXPECT_FALSE(body->getKinematicTarget().has_value());

    body->clearBodyFlag(NxBodyKinematic);
    EXPECT_FALSE(body->readBodyFlag(NxBodyKinematic));
    Run(1);
    // The step before left the body at y = 2, so any fall puts it below that.
    EXPECT_LT(body->getGlobalPosition().y, 2.0f) << "dynamic again: gravity acts";
    NxActor* moving = Box({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // Targets are for kinematic actors only; a dynamic one refuses the call.
    moving->moveGlobalPose(target);
    EXPECT_EQ(stream.errors.back().code, NxErrorInvalidOperation);
}

TEST_F(PhysicsKit, BodyFlagsTurnOffGravityAndFreezeAxes)
{
    NxActor* floating = Box({0, 10, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, 0, NxBodyDisableGravity);
    // The extra bits 0x900 have to be kept and read back together with the freeze flag.
    NxActor* frozen = Box({5, 10, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, 0, NxBodyFrozenPosY | 0x900);
    EXPECT_EQ(frozen->getBodyFlags(), static_cast<uint32_t>(NxBodyFrozenPosY | 0x900));
    // Pushed equally along x and y, the body may move along x only.
    frozen->addForce({1, 1, 0}, NxVelocityChange);
    Run(5);
    EXPECT_EQ(floating->getGlobalPosition().y, 10.0f);
    EXPECT_EQ(frozen->getGlobalPosition().y, 10.0f);
    EXPECT_GT(frozen->getGlobalPosition().x, 5.0f);
    floating->clearBodyFlag(NxBodyDisableGravity);
    // Gravity does not move a sleeping body, so it is woken before the step.
    floating->wakeUp();
    Run(1);
    EXPECT_LT(floating->getGlobalPosition().y, 10.0f);
}

TEST_F(PhysicsKit, ShapeGroupFlagsAndTriggersDecideWhichShapesTouch)
{
    // Each row gives the two shape groups, whether groups 3 and 5 collide, the box's shape flags
    // and whether the box should rest on the floor.
    const struct {
        uint16_t floorGroup, boxGroup;
        bool collide;
        uint32_t boxFlags;
        bool rests;
    } cases[] = {
        {3, 5, true, 0, true},
        {3, 5, false, 0, false},
        {5, 3, false, 0, false},  // the pair is symmetric
        {0, 0, true, NxShapeTriggerOnEnter, false},
        {0, 0, true, NxShapeDisableRaycasting, true},
    };
    for (const auto& c : cases) {
        scene->setGroupCollisionFlag(3, 5, c.collide);
        // Set as (3, 5) and read as (5, 3): the order of the groups does not matter.
        EXPECT_EQ(scene->getGroupCollisionFlag(5, 3), c.collide);
        NxActor* floor = Floor(c.floorGroup);
        NxActor* box = Box({0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, c.boxGroup, c.boxFlags);
        // One second. A box that is not held drops about 5 units, while a resting one stays near
        // 0.5, so 0.3 divides the two clearly.
        Run(50);
        EXPECT_EQ(box->getGlobalPosition().y > 0.3f, c.rests) << c.floorGroup << " " << c.boxGroup;
        // Both go before the next row, or the old floor would hold up the next box.
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
    }
}

// The answer to "do these two push each other" follows a shape's group and
// trigger flag when they change after the shape was made.
TEST_F(PhysicsKit, AShapeChangedAfterCreationChangesWhatItPushes)
{
    // Moving the box's shape to group 4 is therefore enough to let it through the floor, whose
    // shape stays in group 0.
    scene->setGroupCollisionFlag(0, 4, false);
    enum Change { Group, Trigger };
    for (const Change change : {Group, Trigger}) {
        NxActor* floor = Floor();
        NxActor* box = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
        Run(20);
        EXPECT_GT(box->getGlobalPosition().y, 0.3f);
        NxShape& shape = *box->getShapes()[0];
        if (change == Group)
            shape.setGroup(4);
        else
            shape.setFlag(NxShapeTrigger, true);
        // The box may be close to sleep by now, and asleep it would not fall whatever its shape
        // allows.
        box->wakeUp();
        // 0.6 seconds of free fall is about 1.8 units, from 0.5 to well below 0.
        Run(30);
        EXPECT_LT(box->getGlobalPosition().y, 0.0f) << change;
        if (change == Group)
            shape.setGroup(0);
        else
            shape.setFlag(NxShapeTrigger, false);
        box->setGlobalPosition({0, 0.5f, 0});
        // The fall left the box with a downward speed of about 6; without the reset it would hit
        // the floor hard instead of settling.
        box->setLinearVelocity({0, 0, 0});
        Run(30);
        EXPECT_GT(box->getGlobalPosition().y, 0.3f) << change;
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
    }
}

TEST_F(PhysicsKit, ActorGroupPairFlagsAreSymmetric)
{
    scene->setActorGroupPairFlags(0, 2, 14);
    EXPECT_EQ(scene->getActorGroupPairFlags(2, 0), 14u);
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 1), 0u);
}

TEST_F(PhysicsKit, MaterialsAreNumberedFromOneAndCombineByTheHigherMode)
{
    // Material 0 exists in a new scene without being created.
    NxMaterial* zero = scene->getMaterialFromIndex(0);
    ASSERT_NE(zero, nullptr);
    NxMaterialDesc desc;
    desc.restitution = 1.0f;
    desc.flags = 0x10;
    desc.restitutionCombineMode = NxCombineMax;
    NxMaterial* first = scene->createMaterial({});
    NxMaterial* second = scene->createMaterial(desc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getMaterialIndex(), 1);
    EXPECT_EQ(second->getMaterialIndex(), 2);
    NxMaterialDesc saved;
    second->saveToDesc(saved);
    EXPECT_EQ(saved.flags, 0x10u);
    EXPECT_EQ(saved.restitutionCombineMode, NxCombineMax);
    scene->releaseMaterial(*first);
    EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);
    // The number freed by the release is handed out again before a new one.
    EXPECT_EQ(scene->createMaterial({})->getMaterialIndex(), 1);
    // Material 0 cannot be released. The refusal is the first error recorded, and the material
    // stays usable below.
    scene->releaseMaterial(*zero);
    NxMaterialDesc bad;
    // Outside the range of combine modes, so no material is made.
    bad.frictionCombineMode = 4;
    EXPECT_EQ(scene->createMaterial(bad), nullptr);
    ASSERT_EQ(stream.errors.size(), 2u);
    EXPECT_EQ(stream.errors[0].code, NxErrorInvalidOperation);
    EXPECT_EQ(stream.errors[1].code, NxErrorInvalidParameter);

    // A ball of the bouncy material keeps bouncing on a floor of material 0
    // (the maximum of the two restitutions); one of material 0 does not.
    NxMaterialDesc dull;
    zero->loadFromDesc(dull);
    NxActor* floor = Floor();
    NxActor* bouncy = Box({0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // Index 2 is the material with restitution 1 made above.
    bouncy->getShapes()[0]->setMaterial(2);
    NxActor* flat = Box({5, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    flat->getShapes()[0]->setMaterial(0xFFFF);  // names no material: material 0
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Run(1);
        // Falling from 3 to 0.5 takes about 0.71 seconds, or 35 steps. Heights after step 40
        // therefore come from the bounce and not from the first fall.
        if (i > 40)
            highest = std::max(highest, bouncy->getGlobalPosition().y);
    }
    EXPECT_GT(highest, 1.5f);
    EXPECT_NEAR(flat->getGlobalPosition().y, 0.5f, 0.05f);
    (void)floor;
}

TEST_F(PhysicsKit, UpdateMassFromShapesKeepsTheMassAndIgnoresTriggers)
{
    NxActor* body = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 10.0f, 0, 0, NxBodyDisableGravity);
    // The descriptor's unit inertia holds until the shapes are asked for a better one.
    EXPECT_EQ(body->getMassSpaceInertiaTensor(), (NxVec3{1, 1, 1}));
    // Density 0 and total mass 10: the given mass is shared out over the shapes. A unit cube of
    // mass m has inertia m * (1 + 1) / 12, here 10 / 6.
    ASSERT_TRUE(body->updateMassFromShapes(0.0f, 10.0f));
    EXPECT_EQ(body->getMass(), 10.0f);
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().x, 10.0f / 6.0f, 1e-5f);
    EXPECT_EQ(body->getCMassLocalPosition(), (NxVec3{0, 0, 0}));

    NxBoxShapeDesc trigger;
    // Placed far out so that counting it by mistake would shift the centre of mass visibly.
    trigger.localPose.t = {10, 0, 0};
    trigger.shapeFlags = NxShapeTrigger;
    body->createShape(trigger);
    NxBoxShapeDesc second;
    second.dimensions = {0.5f, 0.5f, 0.5f};
    second.localPose.t = {2, 0, 0};
    body->createShape(second);
    ASSERT_TRUE(body->updateMassFromShapes(0.0f, 10.0f));
    // Two equal cubes of 5 kg at x = 0 and x = 2 balance at x = 1.
    EXPECT_NEAR(body->getCMassLocalPosition().x, 1.0f, 1e-5f);
    // Each cube adds its own 5 / 6 and, at distance 1 from the common centre, 5 * 1. Together that
    // is 10 / 6 + 10.
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().y, 10.0f / 6.0f + 10.0f, 1e-4f);
    // The centre of mass moved inside the actor, not the actor itself.
    EXPECT_EQ(body->getGlobalPosition(), (NxVec3{0, 0, 0}));
    EXPECT_NEAR(body->getCMassGlobalPosition().x, 1.0f, 1e-5f);
    body->setCMassOffsetLocalPosition({0.5f, 0, 0});
    EXPECT_EQ(body->getCMassLocalPosition(), (NxVec3{0.5f, 0, 0}));
    EXPECT_EQ(body->getGlobalPosition(), (NxVec3{0, 0, 0}));
    Run(1);
    // Moving the centre of mass must not leave the actor a velocity or shift it in the next step.
    EXPECT_NEAR(body->getGlobalPosition().x, 0.0f, 1e-6f);

    NxBodyDesc onlyMass;
    onlyMass.mass = 2.0f;
    NxCapsuleShapeDesc capsule;
    capsule.shapeFlags = NxShapeTrigger;
    NxActorDesc desc;
    desc.body = &onlyMass;
    desc.shapes.push_back(&capsule);
    NxActor* triggerOnly = scene->createActor(desc);
    // With nothing but a trigger there is no shape to take mass from, so the update fails and
    // reports an error.
    EXPECT_FALSE(triggerOnly->updateMassFromShapes(0.0f, 2.0f));
    EXPECT_EQ(stream.errors.size(), 1u);
}

TEST_F(PhysicsKit, SettersKeepTheirValuesAndRefuseBadOnes)
{
    NxActor* body = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    body->setMass(3.0f);
    body->setLinearDamping(0.5f);
    body->setAngularDamping(0.25f);
    body->setMassSpaceInertiaTensor({2, 3, 4});
    body->setSolverIterationCount(6);
    body->setGroup(2);
    NxBodyDesc saved;
    ASSERT_TRUE(body->saveBodyToDesc(saved));
    EXPECT_EQ(saved.mass, 3.0f);
    EXPECT_EQ(saved.linearDamping, 0.5f);
    EXPECT_EQ(saved.angularDamping, 0.25f);
    EXPECT_EQ(saved.massSpaceInertia, (NxVec3{2, 3, 4}));
    EXPECT_EQ(saved.solverIterationCount, 6u);
    EXPECT_EQ(body->getGroup(), 2);
    // These three calls are refused with one error each, and the earlier values stay.
    body->setMass(0.0f);
    body->setLinearDamping(-1.0f);
    body->setMassSpaceInertiaTensor({1, -1, 1});
    EXPECT_EQ(body->getMass(), 3.0f);
    EXPECT_EQ(stream.errors.size(), 3u);

    NxShape* shape = body->getShapes()[0];
    shape->setGroup(31);
    // 31 is the highest group. The refused 32 leaves it in place and adds the fourth error.
    shape->setGroup(32);
    EXPECT_EQ(shape->getGroup(), 31);
    // The trigger flag covers enter, leave and stay, so taking stay away leaves the other two. The
    // fixture's Box cleared all default flags, so nothing else shows.
    shape->setFlag(NxShapeTrigger, true);
    shape->setFlag(NxShapeTriggerOnStay, false);
    EXPECT_EQ(shape->getFlags(), static_cast<uint32_t>(NxShapeTriggerOnEnter | NxShapeTriggerOnLeave));
    shape->isBox()->setDimensions({1, 2, 3});
    EXPECT_EQ(shape->isBox()->getDimensions(), (NxVec3{1, 2, 3}));
    NxBounds3 bounds;
    shape->getWorldBounds(bounds);
    // Dimensions are half extents: centred at 0 with y = 2, the box reaches up to 2.
    EXPECT_NEAR(bounds.max.y, 2.0f, 1e-4f);
    EXPECT_EQ(stream.errors.size(), 4u);

    NxActor* ground = Floor();
    // A static actor has no body whose mass could be set.
    ground->setMass(1.0f);
    EXPECT_EQ(stream.errors.back().code, NxErrorInvalidOperation);
    // A body descriptor with neither mass nor anything added to it is refused at creation.
    NxBodyDesc noMass;
    NxActorDesc massless;
    massless.body = &noMass;
    EXPECT_EQ(scene->createActor(massless), nullptr);
    EXPECT_EQ(stream.errors.back().code, NxErrorInvalidParameter);
}

TEST_F(PhysicsKit, AnActorWithOneShapeOffItsOriginIsPosedByTheShape)
{
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 1.0f;
    capsule.localPose.t = {0, 1, 0};
    NxActorDesc desc;
    desc.globalPose.t = {3, 0, 0};
    desc.shapes.push_back(&capsule);
    NxActor* statics = scene->createActor(desc);
    ASSERT_NE(statics, nullptr);
    EXPECT_EQ(scene->getNbStaticShapes(), 1u);
    EXPECT_EQ(scene->getNbDynamicShapes(), 0u);
    NxShape* shape = statics->getShapes()[0];
    // Actor position (3, 0, 0) plus the shape's offset (0, 1, 0).
    EXPECT_EQ(shape->getGlobalPose().t, (NxVec3{3, 1, 0}));
    NxMat34 world;
    world.t = {3, 4, 0};
    // The actor stays at (3, 0, 0) and the shape's offset takes up the difference, giving a local
    // position of (0, 4, 0).
    shape->setGlobalPose(world);
    EXPECT_EQ(shape->getLocalPose().t, (NxVec3{0, 4, 0}));
    // Height is the part between the caps: half of 2 plus the radius 0.5 reaches 1.5 either way
    // from y = 4, so 2.5 to 5.5.
    shape->isCapsule()->setHeight(2.0f);
    NxBounds3 bounds;
    shape->getWorldBounds(bounds);
    EXPECT_NEAR(bounds.max.y, 5.5f, 1e-4f);
    EXPECT_NEAR(bounds.min.y, 2.5f, 1e-4f);
    // The last shape may be released; the actor remains, with none.
    statics->releaseShape(*shape);
    EXPECT_EQ(statics->getNbShapes(), 0u);
}

// A static actor's only shape, placed in the world at the actor's own frame,
// takes the actor along: the shape answers at its new place and bears bodies there.
TEST_F(PhysicsKit, AStaticActorsLoneShapePlacedInTheWorldBearsBodiesThere)
{
    NxBoxShapeDesc slab;
    slab.dimensions = {5, 0.5f, 5};
    NxActorDesc desc;
    desc.shapes.push_back(&slab);
    NxActor* statics = scene->createActor(desc);
    ASSERT_NE(statics, nullptr);
    NxShape* shape = statics->getShapes()[0];
    NxMat34 world;
    world.t = {0, 2, 0};
    shape->setGlobalPose(world);
    EXPECT_EQ(shape->getGlobalPose().t, (NxVec3{0, 2, 0}));
    // The offset stays zero because the actor moved, unlike in the test above, where the shape had
    // an offset to begin with.
    EXPECT_TRUE(shape->getLocalPose().isIdentity());
    // The slab's top is now at 2.5, so the box comes to rest with its centre at 3.
    NxActor* box = Box({0, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    Run(60);
    EXPECT_NEAR(box->getGlobalPosition().y, 3.0f, 0.05f);
}

TEST_F(PhysicsKit, BodiesAtRestFallAsleepAndWakeCountersCountDown)
{
    Floor();
    NxActor* box = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    EXPECT_FLOAT_EQ(box->getWakeUpCounter(), kNxDefaultWakeUpCounter);
    // Two seconds, after which the counter has run out completely and reads exactly 0.
    Run(100);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_EQ(box->getWakeUpCounter(), 0.0f);
    box->wakeUp(0.1f);
    EXPECT_FALSE(box->isSleeping());
    EXPECT_NEAR(box->getWakeUpCounter(), 0.1f, 1e-6f);
    NxBodyDesc asleep;
    asleep.mass = 1.0f;
    // A counter of 0 creates the body asleep. It hangs in empty air at y = 20, and staying there
    // shows that it is not being stepped.
    asleep.wakeUpCounter = 0.0f;
    NxBoxShapeDesc shape;
    NxActorDesc desc;
    desc.body = &asleep;
    desc.globalPose.t = {0, 20, 0};
    desc.shapes.push_back(&shape);
    NxActor* sleeper = scene->createActor(desc);
    Run(5);
    EXPECT_EQ(sleeper->getGlobalPosition().y, 20.0f);
}

TEST_F(PhysicsKit, DampingAndTheAngularCapSlowBodies)
{
    NxActor* body = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, 0, NxBodyDisableGravity);
    body->setLinearDamping(10.0f);
    body->setAngularDamping(0.0f);
    body->setLinearVelocity({1, 0, 0});
    body->setAngularVelocity({0, 100, 0});
    Run(1);
    // One step of damping 10 keeps 1 - 10 * 0.02 = 0.8 of the speed.
    EXPECT_NEAR(body->getLinearVelocity().x, 0.8f, 1e-5f);
    // 100 is cut to 7, the SDK's default for the maximum angular velocity.
    EXPECT_NEAR(body->getAngularVelocity().y, 7.0f, 1e-4f);
    // The body's own limit replaces the SDK's default and may be higher.
    body->setMaxAngularVelocity(50.0f);
    body->setAngularVelocity({0, 100, 0});
    Run(1);
    EXPECT_NEAR(body->getAngularVelocity().y, 50.0f, 1e-3f);
}

TEST_F(PhysicsKit, ShapeDescriptorsStartFromTheKitsDefaults)
{
    NxBoxShapeDesc box;
    // Code that assigns shapeFlags outright, as the Box helper does, loses these bits.
    EXPECT_EQ(box.shapeFlags, 0x120008u);
    EXPECT_EQ(box.group, 0);
    EXPECT_EQ(box.materialIndex, 0);
    EXPECT_EQ(box.ccdSkeleton, nullptr);
    EXPECT_EQ(box.density, 1.0f);
    EXPECT_EQ(box.mass, -1.0f);
    EXPECT_EQ(box.skinWidth, -1.0f);
    EXPECT_TRUE(box.localPose.isIdentity());
}

TEST_F(PhysicsKit, CCDSkeletonsKeepFastBodiesFromPassingThroughThinWalls)
{
    // A cube of half size 0.025, half that of the bodies fired below. Its corners lie 0.025 *
    // sqrt(3) = 0.0433 from the centre, the radius expected further down.
    const float corners[8][3] = {{-0.025f, -0.025f, -0.025f}, {0.025f, -0.025f, -0.025f}, {0.025f, 0.025f, -0.025f},
                                 {-0.025f, 0.025f, -0.025f},  {-0.025f, -0.025f, 0.025f}, {0.025f, -0.025f, 0.025f},
                                 {0.025f, 0.025f, 0.025f},    {-0.025f, 0.025f, 0.025f}};
    const uint32_t triangles[2][3] = {{0, 1, 2}, {4, 5, 6}};
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = 8;
    mesh.numTriangles = 2;
    mesh.points = corners;
    mesh.triangles = triangles;
    NxCCDSkeleton* skeleton = sdk->createCCDSkeleton(mesh);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getNbPoints(), 8u);
    EXPECT_NEAR(skeleton->radius(), 0.0433f, 1e-4f);

    // A wall in group 1 that a body in group 2 must not touch, a trigger
    // wall, then a solid wall.
    scene->setGroupCollisionFlag(1, 2, false);
    Box({3, 0, 0}, {0.05f, 5, 5}, 0.0f, 1);
    Box({4, 0, 0}, {0.05f, 5, 5}, 0.0f, 0, NxShapeTrigger);
    Box({5, 0, 0}, {0.05f, 5, 5}, 0.0f);
    const struct {
        bool skeleton;
        bool stopped;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        NxActor* bullet = Box({0, 0, 0}, {0.05f, 0.05f, 0.05f}, 1.0f, 2, 0, NxBodyDisableGravity);
        if (c.skeleton)
            bullet->getShapes()[0]->setCCDSkeleton(skeleton);
        EXPECT_EQ(bullet->getShapes()[0]->getCCDSkeleton(), c.skeleton ? skeleton : nullptr);
        // 400 * 0.02 is 8 units in a step. The body jumps from 0 past all three walls at once, and
        // no step ends inside one of them.
        bullet->setLinearVelocity({400, 0, 0});
        Run(2);
        // Stopped means beyond the trigger wall at 4 and short of the solid wall at 5.
        EXPECT_EQ(bullet->getGlobalPosition().x > 4.0f && bullet->getGlobalPosition().x < 5.0f, c.stopped)
            << bullet->getGlobalPosition().x;
        scene->releaseActor(*bullet);
    }
    // The bodies that used the skeleton have already been released by the loop.
    sdk->releaseCCDSkeleton(*skeleton);
    EXPECT_EQ(sdk->getNbCCDSkeletons(), 0u);

    // With 8 vertices the valid indices are 0 to 7, so 8 refuses the mesh.
    const uint32_t outside[1][3] = {{0, 1, 8}};
    mesh.numTriangles = 1;
    mesh.triangles = outside;
    EXPECT_EQ(sdk->createCCDSkeleton(mesh), nullptr);
    EXPECT_EQ(stream.errors.size(), 1u);
}

}  // namespace

TEST_F(PhysicsKit, BodiesWithoutShapesFallButPairWithNothingUntilTheyGetAShape)
{
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.body = &body;
    NxActor* first = scene->createActor(desc);
    NxActor* second = scene->createActor(desc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Bullet pairs two objects only if each one's group meets the other's mask. With both at 0 the
    // body stays in the world and falls but meets nothing, not even the second body at the same
    // place.
    const auto* handle = first->bullet().getBroadphaseHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->m_collisionFilterGroup, 0);
    EXPECT_EQ(handle->m_collisionFilterMask, 0);
    Run(1);
    EXPECT_LT(first->getLinearVelocity().y, 0.0f);

    NxBoxShapeDesc shape;
    shape.dimensions = {0.5f, 0.5f, 0.5f};
    ASSERT_NE(first->createShape(shape), nullptr);
    // Asked for again rather than reused, since giving the body its first shape may change its
    // broadphase entry.
    handle = first->bullet().getBroadphaseHandle();
    // Non-zero only if group and mask are both set and share a bit.
    EXPECT_NE(handle->m_collisionFilterGroup & handle->m_collisionFilterMask, 0);
}
