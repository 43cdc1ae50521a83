/*
 * Drives a capsule character controller through a physics scene and checks where each move ends,
 * which collision flags it returns and which hits it reports. A fixture builds an SDK, a scene, a
 * controller manager and one ground box for every test, and its helpers add boxes and controllers
 * with one shared set of sizes. Moves feed hits back through a logging callback, while a counting
 * allocator shows which blocks the manager holds. The scene is never simulated, so each result
 * comes from the move or setter call itself. Teardown releases the manager before the SDK and
 * expects the block count to be back at zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCapsuleController.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxControllerManager.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxUserAllocator.h"
#include "Platform/PhysicsKit/NxUserControllerHitReport.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Runtime/physics/MemoryStream.h"

namespace kit_controller_tests {

struct SilentStream final : NxUserOutputStream {
    void reportError(int, const char*, const char*, int) override {}
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};

// The C heap, counting the blocks it holds.
struct CountingAllocator final : NxUserAllocator {
    // Goes up in malloc and in a realloc of null, and down in a free of a non-null block. The
    // debug and typed overloads forward to the member malloc(size), so a block is counted once
    // whichever way it was asked for.
    int live = 0;
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size) override
    {
        // The unqualified malloc of the other overloads finds this member, while std::malloc below
        // reaches the C heap; without the std:: this would call itself.
        ++live;
        return std::malloc(size);
    }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* realloc(void* memory, size_t size) override
    {
        // A realloc of null hands out a new block and counts as one; resizing an existing block
        // leaves the number of blocks as it was.
        live += memory == nullptr;
        return std::realloc(memory, size);
    }
    void free(void* memory) override
    {
        // Freeing null is allowed and must not lower the count.
        live -= memory != nullptr;
        std::free(memory);
    }
    void check() override {}
};

// Keeps a copy of every hit in the order reported. Nothing clears the lists during a test, so
// indices and sizes cover all moves made so far, by any controller built from the fixture's Desc.
struct HitLog final : NxUserControllerHitReport {
    std::vector<NxControllerShapeHit> shapes;
    std::vector<NxControllersHit> controllers;
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override
    {
        shapes.push_back(hit);
        return NxActionNone;
    }
    NxControllerAction onControllerHit(const NxControllersHit& hit) override
    {
        controllers.push_back(hit);
        return NxActionNone;
    }
};

constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.4f;
constexpr float kSkin = 0.08f;
// The centre of a controller standing on the ground (top at y 0) keeps the
// skin, and a hair more, below its capsule.
constexpr float kStandingY = kRadius + kHeight / 2 + kSkin;

class PhysicsKitController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The SDK is given the address of the stream member, which the fixture keeps until after
        // TearDown.
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.timeStepMethod = NxTimestepVariable;
        scene = sdk->createScene(desc);
        manager = NxCreateControllerManager(&allocator);
        ASSERT_NE(manager, nullptr);
        // Centre at y -0.5 with half height 0.5 puts the top face at y 0, the level kStandingY is
        // measured from. It reaches from -50 to 50 in x and z.
        ground = Box({0, -0.5f, 0}, {50, 0.5f, 50});
    }
    void TearDown() override
    {
        // The manager goes first, since its controllers own actors in a scene of this SDK. A count
        // that is not zero afterwards means the manager kept a block.
        NxReleaseControllerManager(manager);
        EXPECT_EQ(allocator.live, 0);
        NxReleasePhysicsSDK(sdk);
    }

    // Adds an actor without a body, so it is static, and returns its one shape for comparison with
    // reported hits. The actor description holds a pointer to the local shape description, which
    // therefore has to live until createActor returns.
    NxShape* Box(NxVec3 position, NxVec3 halfExtents, uint16_t group = 0, uint32_t flags = 0)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = halfExtents;
        shape.group = group;
        shape.shapeFlags = flags;
        NxActorDesc actor;
        actor.globalPose.t = position;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor)->getShapes()[0];
    }
    // A valid description that tests may then spoil. The step offset of 0.3 and the 45 degree
    // limit are what the climbing test's cases lie on either side of.
    NxCapsuleControllerDesc Desc(NxExtendedVec3 position)
    {
        NxCapsuleControllerDesc desc;
        desc.position = position;
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = 0.3f;
        // The limit is given as a cosine, about 0.707 here, so a steeper slope has a smaller
        // value: 30 degrees gives 0.866 and 60 degrees gives 0.5.
        desc.slopeLimit = std::cos(45.0f * 3.14159265f / 180.0f);
        desc.climbingMode = NxClimbConstrained;
        desc.callback = &hits;
        return desc;
    }
    NxCapsuleController* Make(NxExtendedVec3 position)
    {
        // The cast fits because Desc returns a capsule description; a refused creation stays null
        // through it.
        return static_cast<NxCapsuleController*>(manager->createController(scene, Desc(position)));
    }
    uint32_t Move(NxController& controller, NxVec3 disp, float minDist = 0.0f)
    {
        // Starts with bits set so that a move which leaves the flags unwritten cannot pass for one
        // that returned 0.
        uint32_t flags = 0xFFFF;
        controller.move(disp, 0xFFFFFFFF, minDist, flags);
        return flags;
    }

    SilentStream stream;
    CountingAllocator allocator;
    HitLog hits;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxControllerManager* manager = nullptr;
    NxShape* ground = nullptr;
};

TEST_F(PhysicsKitController, ControllersLiveInTheManagersAllocatorWithAKinematicCapsuleActor)
{
    const uint32_t actorsBefore = scene->getNbActors();
    NxCapsuleController* controller = Make({1, 2, 3});
    ASSERT_NE(controller, nullptr);
    // The manager, its list and the controller.
    EXPECT_EQ(allocator.live, 3);
    EXPECT_EQ(manager->getNbControllers(), 1u);
    EXPECT_EQ(manager->getController(0), controller);
    NxActor* actor = controller->getActor();
    ASSERT_EQ(scene->getNbActors(), actorsBefore + 1);
    EXPECT_TRUE(actor->readBodyFlag(NxBodyKinematic));
    EXPECT_EQ(actor->userData, nullptr);
    ASSERT_EQ(actor->getNbShapes(), 1u);
    // Taken before the resizing below, so the later checks through this pointer also show that the
    // actor keeps its shape and has it resized in place.
    NxCapsuleShape* shape = actor->getShapes()[0]->isCapsule();
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getRadius(), kRadius);
    EXPECT_FLOAT_EQ(shape->getHeight(), kHeight);
    EXPECT_EQ(actor->getGlobalPosition(), NxVec3(1, 2, 3));
    EXPECT_TRUE(controller->setRadius(0.5f));
    EXPECT_TRUE(controller->setHeight(2.0f));
    EXPECT_FLOAT_EQ(shape->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(shape->getHeight(), 2.0f);
    // A radius that is not a number is refused.
    EXPECT_FALSE(controller->setRadius(NAN));

    manager->releaseController(*controller);
    EXPECT_EQ(manager->getNbControllers(), 0u);
    EXPECT_EQ(scene->getNbActors(), actorsBefore);
    // The manager and its list remain; the controller's block and its actor are gone.
    EXPECT_EQ(allocator.live, 2);
    // The list grows; whatever is left goes with the manager.
    std::vector<NxController*> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(Make({i * 3.0, 5, 0}));
    // Removing from the middle closes the gap and keeps the order: made[4] moves from index 4 to
    // 3, and index 19 is now past the end and gives null.
    manager->releaseController(*made[3]);
    EXPECT_EQ(manager->getNbControllers(), 19u);
    EXPECT_EQ(manager->getController(3), made[4]);
    EXPECT_EQ(manager->getController(19), nullptr);
}

TEST_F(PhysicsKitController, RefusedDescriptionsGiveNoController)
{
    // Each refusal starts from a valid description with one thing wrong, which is why desc is
    // built afresh between cases.
    NxCapsuleControllerDesc desc = Desc({0, 5, 0});
    EXPECT_EQ(manager->createController(nullptr, desc), nullptr);
    desc.radius = 0.0f;
    EXPECT_EQ(manager->createController(scene, desc), nullptr);
    desc = Desc({NAN, 0, 0});
    EXPECT_EQ(manager->createController(scene, desc), nullptr);
    desc = Desc({0, 5, 0});
    desc.upDirection = NxUpZ;
    EXPECT_EQ(manager->createController(scene, desc), nullptr);
    EXPECT_EQ(manager->getNbControllers(), 0u);
    // Just the manager's own block: the list takes its block with the first controller that is
    // made, and refused ones leave nothing behind.
    EXPECT_EQ(allocator.live, 1);
    EXPECT_EQ(NxCreateControllerManager(nullptr), nullptr);
}

TEST_F(PhysicsKitController, FallingOntoTheGroundStopsAtTheSkinAndReportsBelow)
{
    NxCapsuleController* controller = Make({0, 3, 0});
    // The full move would end at y -2; the ground stops it near 1.08, which is 0.3 + 0.7 + 0.08.
    EXPECT_EQ(Move(*controller, {0, -5, 0}), uint32_t(NxCollisionDown));
    EXPECT_NEAR(controller->getPosition().y, kStandingY, 0.003);
    EXPECT_EQ(controller->getFilteredPosition(), controller->getPosition());
    // The actor goes there with the next step.
    ASSERT_TRUE(controller->getActor()->getKinematicTarget().has_value());
    // move changes the controller's own position at once, but the actor merely receives a
    // kinematic target.
    EXPECT_NEAR(controller->getActor()->getKinematicTarget()->t.y, kStandingY, 0.003);
    // Walking on it touches nothing but the ground.
    EXPECT_EQ(Move(*controller, {0.5f, -0.1f, 0}), uint32_t(NxCollisionDown));
    EXPECT_NEAR(controller->getPosition().x, 0.5, 1e-4);
    EXPECT_NEAR(controller->getPosition().y, kStandingY, 0.003);
    // One hit from the fall and one from the walk, so index 1 below belongs to the walk.
    ASSERT_EQ(hits.shapes.size(), 2u);
    EXPECT_EQ(hits.shapes[1].shape, ground);
    EXPECT_NEAR(hits.shapes[1].worldNormal.y, 1.0f, 1e-4f);
    // The reported length is that of the move asked for, sqrt(0.5² + 0.1²) or about 0.51, and dir
    // is that move made unit length, although the ground took away the downward part.
    EXPECT_NEAR(hits.shapes[1].length, std::sqrt(0.26f), 1e-5f);
    EXPECT_NEAR(hits.shapes[1].dir.x, 0.5f / std::sqrt(0.26f), 1e-5f);
}

TEST_F(PhysicsKitController, AWallStopsTheMoveAcrossItAndLetsItSlideAlong)
{
    // A wall whose face is at x = 2.
    NxShape* wall = Box({2.5f, 2, 0}, {0.5f, 2, 5});
    // Starts at standing height and moves level, so the ground adds no NxCollisionDown to the
    // flags.
    NxCapsuleController* controller = Make({0, kStandingY, 0});
    EXPECT_EQ(Move(*controller, {4, 0, 3}), uint32_t(NxCollisionSides));
    // The x part ends at 2 - 0.3 - 0.08 = 1.62 while the z part is made in full.
    EXPECT_NEAR(controller->getPosition().x, 2 - kRadius - kSkin, 0.005);
    EXPECT_NEAR(controller->getPosition().z, 3, 0.005);
    EXPECT_NEAR(controller->getPosition().y, kStandingY, 0.005);
    ASSERT_FALSE(hits.shapes.empty());
    EXPECT_EQ(hits.shapes.back().shape, wall);
    EXPECT_NEAR(hits.shapes.back().worldNormal.x, -1.0f, 1e-3f);
}

TEST_F(PhysicsKitController, ACeilingStopsARiseAndReportsAbove)
{
    // The underside is at y 3, so the centre stops at 3 - 0.3 - 0.7 - 0.08 = 1.92 instead of the
    // 3.08 asked for.
    Box({0, 3.5f, 0}, {5, 0.5f, 5});
    NxCapsuleController* controller = Make({0, kStandingY, 0});
    EXPECT_EQ(Move(*controller, {0, 2, 0}), uint32_t(NxCollisionUp));
    EXPECT_NEAR(controller->getPosition().y, 3 - kRadius - kHeight / 2 - kSkin, 0.005);
}

TEST_F(PhysicsKitController, TriggersOwnActorsAndGroupsOutsideTheMaskAreNotMet)
{
    // Both boxes stand across the path to z 6: the first is a trigger, the second is in group 5,
    // whose bit the mask below clears. The controller's own capsule actor must not stop it either.
    Box({0, 1, 2}, {1, 1, 0.2f}, 0, NxShapeTrigger);
    Box({0, 1, 4}, {1, 1, 0.2f}, 5);
    NxCapsuleController* controller = Make({0, kStandingY, 0});
    uint32_t flags = 0;
    controller->move({0, 0, 6}, ~(1u << 5), 0.0f, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_NEAR(controller->getPosition().z, 6, 1e-4);
    EXPECT_TRUE(hits.shapes.empty());
}

TEST_F(PhysicsKitController, MovesShorterThanTheMinimumDistanceOrNotFiniteAreNotMade)
{
    NxCapsuleController* controller = Make({0, 5, 0});
    // A move of 0.01 is under the minimum of 0.05 and is dropped, not saved up: the later move of
    // 0.1 ends at x 0.1 and not 0.11.
    EXPECT_EQ(Move(*controller, {0.01f, 0, 0}, 0.05f), 0u);
    EXPECT_EQ(Move(*controller, {NAN, 0, 0}), 0u);
    EXPECT_EQ(Move(*controller, {0, -INFINITY, 0}), 0u);
    EXPECT_EQ(controller->getPosition(), NxExtendedVec3(0, 5, 0));
    Move(*controller, {0.1f, 0, 0}, 0.05f);
    EXPECT_NEAR(controller->getPosition().x, 0.1, 1e-6);
}

TEST_F(PhysicsKitController, TouchingAnotherControllerIsReportedAsAControllerHit)
{
    NxCapsuleController* other = Make({2, kStandingY, 0});
    NxCapsuleController* controller = Make({0, kStandingY, 0});
    EXPECT_EQ(Move(*controller, {3, 0, 0}), uint32_t(NxCollisionSides));
    // The gap holds both radii but a single skin: 2 - 0.6 - 0.08 = 1.32.
    EXPECT_NEAR(controller->getPosition().x, 2 - 2 * kRadius - kSkin, 0.005);
    ASSERT_EQ(hits.controllers.size(), 1u);
    // Both controllers log to the same callback, so this also checks the roles: controller is the
    // one that moved, other the one it touched.
    EXPECT_EQ(hits.controllers[0].controller, controller);
    EXPECT_EQ(hits.controllers[0].other, other);
    EXPECT_TRUE(hits.shapes.empty());
}

TEST_F(PhysicsKitController, SetPositionTeleportsTheActorAndWithoutCollisionMovesPassEverything)
{
    Box({2.5f, 2, 0}, {0.5f, 2, 5});
    NxCapsuleController* controller = Make({0, kStandingY, 0});
    EXPECT_TRUE(controller->setPosition({0, 10, 0}));
    // Unlike move, which leaves a target for the next step, setPosition places the actor at once.
    EXPECT_EQ(controller->getActor()->getGlobalPosition(), NxVec3(0, 10, 0));
    EXPECT_EQ(controller->getFilteredPosition(), NxExtendedVec3(0, 10, 0));
    // The refused position leaves the controller at y 10, from where the next move starts.
    EXPECT_FALSE(controller->setPosition({0, INFINITY, 0}));
    controller->setCollision(false);
    // The path leads through the wall and ends with the centre at ground level, yet no flag is
    // set.
    EXPECT_EQ(Move(*controller, {5, -10, 0}), 0u);
    EXPECT_NEAR(controller->getPosition().x, 5, 1e-5);
    EXPECT_NEAR(controller->getPosition().y, 0, 1e-5);
}

// Walks +x from the origin in frame-sized moves with a fall each frame.
float WalkAndGetRise(NxController& controller, uint32_t (*move)(NxController&, NxVec3))
{
    // Forty moves of 0.1 ask for 4 units of x, well past the obstacles' start at x = 1. The
    // downward part keeps the capsule on the surface. On flat ground the returned rise is about 0.
    for (int frame = 0; frame < 40; ++frame)
        move(controller, {0.1f, -0.2f, 0});
    return static_cast<float>(controller.getPosition().y) - kStandingY;
}

TEST_F(PhysicsKitController, StepsUpToTheStepOffsetAndSlopesUpToTheLimitAreClimbed)
{
    struct Case {
        const char* name;
        float stepHeight;  // 0: a slope instead
        float slopeDegrees;
        bool climbs;
        bool mesh = false;
    };
    // Steps of 0.25 and 0.4 lie on either side of the 0.3 step offset, and slopes of 30 and 60
    // degrees on either side of the 45 degree limit. Slopes are run both as a tilted box and as a
    // triangle mesh.
    for (const Case& c : {Case{"low step", 0.25f, 0, true}, Case{"high step", 0.4f, 0, false},
                          Case{"gentle slope", 0, 30, true}, Case{"steep slope", 0, 60, false},
                          Case{"gentle mesh slope", 0, 30, true, true}, Case{"steep mesh slope", 0, 60, false, true}}) {
        SCOPED_TRACE(c.name);
        // The descriptions live outside the branches because actor.shapes holds pointers to them
        // until createActor below.
        NxActorDesc actor;
        NxBoxShapeDesc shape;
        NxTriangleMeshShapeDesc meshShape;
        const float a = c.slopeDegrees * 3.14159265f / 180.0f;
        // A triangle-mesh ramp rising from x = 1, two triangles wide.
        const float rise = std::tan(a) * 4, points[] = {1, 0, -5, 1, 0, 5, 5, rise, -5, 5, rise, 5};
        // Both triangles are wound so that their normals point up and back towards the walker: (1
        // - 0) x (2 - 0) of the first gives (-10 rise, 40, 0).
        const uint32_t triangles[] = {0, 1, 2, 2, 1, 3};
        if (c.mesh) {
            NxTriangleMeshDesc desc;
            desc.numVertices = 4;
            desc.numTriangles = 2;
            desc.points = points;
            desc.triangles = triangles;
            MemoryStream cooked(nullptr, 0);
            ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
            // A second stream reads the cooked bytes from their start. It is built on the buffer
            // of cooked, which has to stay alive while the mesh is created.
            MemoryStream reader(const_cast<uint8_t*>(cooked.GetData()), cooked.GetWriteLength());
            meshShape.meshData = sdk->createTriangleMesh(reader);
            actor.shapes.push_back(&meshShape);
        } else if (c.stepHeight > 0.0f) {
            // The box spans x 1 to 6 with its bottom on the ground, so the walk would end on top
            // of it.
            shape.dimensions = {2.5f, c.stepHeight / 2, 5};
            actor.globalPose.t = {3.5f, c.stepHeight / 2, 0};
        } else {
            // The top face rises from x = 1 on the ground.
            shape.dimensions = {5, 0.5f, 5};
            // A turn by a about the z axis: the box's x axis becomes (cos a, sin a, 0), up the
            // slope, and its y axis (-sin a, cos a, 0), the normal of the top face.
            actor.globalPose.M.m[0][0] = std::cos(a);
            actor.globalPose.M.m[0][1] = -std::sin(a);
            actor.globalPose.M.m[1][0] = std::sin(a);
            actor.globalPose.M.m[1][1] = std::cos(a);
            // From the foot at (1, 0, 0), half the length up the slope and half the thickness down
            // into it, so that the top edge lies on the ground. For 30 degrees the centre is about
            // (5.58, 2.07, 0).
            actor.globalPose.t = NxVec3(1, 0, 0) + NxVec3(std::cos(a), std::sin(a), 0) * 5 +
                                 NxVec3(std::sin(a), -std::cos(a), 0) * 0.5f;
        }
        if (!c.mesh)
            actor.shapes.push_back(&shape);
        NxActor* obstacle = scene->createActor(actor);
        NxCapsuleController* controller = Make({0, kStandingY, 0});
        const float risen = WalkAndGetRise(*controller, [](NxController& moved, NxVec3 disp) {
            uint32_t flags = 0;
            moved.move(disp, 0xFFFFFFFF, 0.0f, flags);
            return flags;
        });
        // Just under the step's height for a step, 0.24 for the low one, and a plain lower bound
        // of 0.5 for slopes.
        const float climbed = c.stepHeight > 0.0f ? c.stepHeight - 0.01f : 0.5f;
        EXPECT_EQ(risen > climbed, c.climbs) << risen;
        if (!c.climbs) {
            // Being stopped must also mean staying at the foot, not getting part of the way up.
            EXPECT_LT(risen, 0.01f);
        }
        // Both go before the next case, or its controller would meet the old ones at the same
        // place.
        manager->releaseController(*controller);
        scene->releaseActor(*obstacle);
    }
}

}  // namespace kit_controller_tests
