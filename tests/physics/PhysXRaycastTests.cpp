/*
 * Tests the raycast service against real kit shapes, both for single rays and for batches of
 * segments. The fixture builds box actors directly in the physics scene and ties each one to a
 * collider, and to a body if it moves, so that hits can be named by instance ID. Tests cover which
 * collider is nearest, how layers, triggers and static-only casts filter it, and what a miss
 * leaves behind. One test runs batches on several threads under both kinds of lock and compares
 * them with a single-threaded result.
 */
#include "Runtime/physics/PhysXRaycast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace raycast_service_tests {

// Gives a collider a kit shape made here, as the collider's own build would.
struct ShapeAccess : Collider {
    // A derived class may name an inherited protected member this way. The pointer's type is that
    // of a Collider member, so it works on any collider without casting it to ShapeAccess.
    static constexpr NxShape* Collider::*kShape = &ShapeAccess::m_Shape;
};

int FailingSemaphoreInit(sem_t*, int, unsigned)
{
    // Fails the way sem_init does, with -1 and errno set. ENOSYS is 38 on Linux, the number the
    // concurrency test looks for in the console.
    errno = ENOSYS;
    return -1;
}

class RaycastService : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        CallClassInitCallbacks();
        scene = GetPhysicsScene();
        ASSERT_NE(scene, nullptr);
        // The service's closest-hit cast goes through the physics settings.
        manager = static_cast<PhysicsManager*>(Object::CreateByClassID(ClassIDs::PhysicsManager, 0,
                                                                       MemoryLabel::BaseObject,
                                                                       ObjectCreationMode::Register));
        // The manager must be in its slot before a test casts, and the slot is emptied before the
        // manager is freed.
        SetManagerSlot(kPhysicsManagerSlot, manager);
    }
    void TearDown() override
    {
        for (Collider* collider : colliders) {
            // The shape belongs to the kit actor, so the collider lets go of it before it is
            // destroyed; the actor is released afterwards.
            collider->*ShapeAccess::kShape = nullptr;
            DestroyObjectAndFree(collider);
        }
        // Actors go before bodies because an actor's userData points at its body.
        for (NxActor* actor : actors)
            scene->releaseActor(*actor);
        for (Rigidbody* body : bodies)
            DestroyObjectAndFree(body);
        SetManagerSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectAndFree(manager);
        CallClassCleanupCallbacks();
    }

    // A box collider's shape: static, or on a moving body of its own.
    Collider* Box(Vector3f centre, Vector3f halfExtents, bool moving = false, bool trigger = false,
                  uint16_t layer = 0)
    {
        auto* collider = static_cast<Collider*>(
            Object::CreateByClassID(ClassIDs::BoxCollider, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        collider->SetIsTrigger(trigger);
        Rigidbody* body = nullptr;
        if (moving) {
            body = static_cast<Rigidbody*>(
                Object::CreateByClassID(ClassIDs::Rigidbody, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
            bodies.push_back(body);
        }
        NxBoxShapeDesc shape;
        shape.dimensions = {halfExtents.x, halfExtents.y, halfExtents.z};
        shape.group = layer;
        shape.shapeFlags = 0;
        if (trigger)
            shape.shapeFlags = NxShapeTriggerOnEnter;
        // This pointer and the actor's userData lead from a kit hit back to the collider and the
        // body. A static box has a null body there, and its hits then carry the collider's ID in
        // the body field.
        shape.userData = collider;
        NxBodyDesc bodyDesc;
        bodyDesc.mass = 1.0f;
        bodyDesc.flags = NxBodyDisableGravity;
        NxActorDesc actor;
        actor.globalPose.t = {centre.x, centre.y, centre.z};
        // Without a body descriptor the kit creates a static actor.
        actor.body = moving ? &bodyDesc : nullptr;
        actor.userData = body;
        // The descriptor holds pointers to the local shape and body descriptors, so those must
        // live until createActor returns.
        actor.shapes.push_back(&shape);
        NxActor* made = scene->createActor(actor);
        actors.push_back(made);
        collider->*ShapeAccess::kShape = made->getShapes()[0];
        colliders.push_back(collider);
        return collider;
    }
    static RaycastSegment Segment(Vector3f start, Vector3f end) { return {-1, start, end}; }

    NxScene* scene = nullptr;
    PhysicsManager* manager = nullptr;
    std::vector<Collider*> colliders;
    std::vector<NxActor*> actors;
    std::vector<Rigidbody*> bodies;
};

TEST_F(RaycastService, BatchReportsTheNearestSolidColliderPerSegment)
{
    Collider* trigger = Box({0, 4, 0}, {1, 0.5f, 1}, false, true);
    Collider* low = Box({0, 0, 0}, {1, 0.5f, 1});
    Collider* high = Box({0, 2, 0}, {1, 0.5f, 1}, true);
    Collider* aside = Box({5, 0, 0}, {1, 0.5f, 1});
    ASSERT_NE(trigger, nullptr);
    const RaycastSegment segments[] = {
        Segment({0, 10, 0}, {0, -10, 0}),   // trigger, then the moving box above the static one
        Segment({3, 10, 0}, {3, -10, 0}),   // between the boxes: nothing
        Segment({5, 0, 5}, {5, 0, -5}),     // through the side of the box aside
        Segment({0, -5, 0}, {0, 10, 0}),    // from below: the static box first
        Segment({0, 1, 0}, {0, 1, 0}),      // no length
    };
    std::vector<BatchedRaycastResult> results(5);
    PhysXRaycast service;
    // Three of the five segments hit, and their results are packed at the front. segmentIndex
    // tells which segment a result belongs to, so results[1] is for segment 2.
    ASSERT_EQ(service.BatchIntersect(segments, 5, results.data(), 0xFFFFFFFF, false), 3);
    EXPECT_EQ(results[0].segmentIndex, 0);
    EXPECT_EQ(results[0].hit.colliderInstanceID, high->GetInstanceID());
    EXPECT_EQ(results[0].hit.bodyInstanceID, bodies[0]->GetInstanceID());
    // The top of the moving box: centre 2 plus half height 0.5. The trigger at y = 4 was crossed
    // first and ignored.
    EXPECT_FLOAT_EQ(results[0].hit.point.y, 2.5f);
    EXPECT_FLOAT_EQ(results[0].hit.normal.y, 1.0f);
    EXPECT_EQ(results[1].segmentIndex, 2);
    EXPECT_EQ(results[1].hit.colliderInstanceID, aside->GetInstanceID());
    EXPECT_EQ(results[1].hit.bodyInstanceID, aside->GetInstanceID());
    // The segment comes from z = 5 and meets the box at its half depth of 1.
    EXPECT_FLOAT_EQ(results[1].hit.point.z, 1.0f);
    EXPECT_EQ(results[2].segmentIndex, 3);
    EXPECT_EQ(results[2].hit.colliderInstanceID, low->GetInstanceID());
    // Coming from below, the first face met is the underside of the static box, 0 - 0.5.
    EXPECT_FLOAT_EQ(results[2].hit.point.y, -0.5f);

    // Static colliders only: the moving box is passed.
    ASSERT_EQ(service.BatchIntersect(segments, 1, results.data(), 0xFFFFFFFF, true), 1);
    EXPECT_EQ(results[0].hit.colliderInstanceID, low->GetInstanceID());
    // An empty layer mask lets no collider through.
    EXPECT_EQ(service.BatchIntersect(segments, 5, results.data(), 0, false), 0);
    // Both points lie inside a box, so it is the missing length that rules out a hit, not the
    // position.
    const RaycastSegment points[] = {Segment({0, 0, 0}, {0, 0, 0}), Segment({5, 0, 0}, {5, 0, 0})};
    EXPECT_EQ(service.BatchIntersect(points, 2, results.data(), 0xFFFFFFFF, false), 0);
}

TEST_F(RaycastService, RaycastNamesTheColliderAndItsBodyOrLeavesTheHit)
{
    Collider* floor = Box({0, -1, 0}, {10, 1, 10});
    Collider* moving = Box({0, 3, 0}, {1, 1, 1}, true, false, 2);
    PhysXRaycast service;
    RaycastServiceHit hit{};
    ASSERT_TRUE(service.Raycast(Ray({0, 10, 0}, {0, -1, 0}), std::numeric_limits<float>::infinity(), 0xFFFFFFFF, hit));
    EXPECT_EQ(hit.colliderInstanceID, moving->GetInstanceID());
    EXPECT_EQ(hit.bodyInstanceID, bodies[0]->GetInstanceID());
    // Centre 3 plus half height 1.
    EXPECT_FLOAT_EQ(hit.point.y, 4.0f);
    // The mask leaves out layer 2, where the moving box is, so the same ray goes on to the floor.
    ASSERT_TRUE(service.Raycast(Ray({0, 10, 0}, {0, -1, 0}), 100.0f, ~(1u << 2), hit));
    EXPECT_EQ(hit.colliderInstanceID, floor->GetInstanceID());
    EXPECT_EQ(hit.bodyInstanceID, floor->GetInstanceID());

    const RaycastServiceHit before = hit;
    EXPECT_FALSE(service.Raycast(Ray({0, 10, 0}, {0, 1, 0}), 100.0f, 0xFFFFFFFF, hit));
    // The nearest surface is at y = 4, 6 below the start, so a limit of 5 falls short. The ray
    // above points away from both boxes.
    EXPECT_FALSE(service.Raycast(Ray({0, 10, 0}, {0, -1, 0}), 5.0f, 0xFFFFFFFF, hit));
    // After two misses the hit still holds the floor's values, byte for byte.
    EXPECT_EQ(std::memcmp(&hit, &before, sizeof(hit)), 0);
}

// Batches on four threads at once give what one thread gives, with the
// semaphore lock and with the mutex that stands in when no semaphore is made.
TEST_F(RaycastService, ConcurrentBatchesAgreeWhicheverLockGuardsThem)
{
    // Twenty boxes in a grid of five by four, 3 apart, with growing heights. Every third one
    // moves, so both static and body hits are in the mix.
    for (int i = 0; i < 20; ++i)
        Box({float(i % 5) * 3.0f, 0, float(i / 5) * 3.0f}, {1, 0.5f + 0.05f * i, 1}, i % 3 == 0);
    std::vector<RaycastSegment> segments;
    // Forty segments along x by ten along z, slightly tilted, so that some hit boxes and others
    // pass between them.
    for (int i = 0; i < 400; ++i)
        segments.push_back(Segment({float(i % 40) * 0.35f, 5, float(i / 40) * 1.2f},
                                   {float(i % 40) * 0.35f + 0.1f, -5, float(i / 40) * 1.2f}));
    ConsoleCapture console;
    PhysXRaycast withSemaphore;
    PhysXRaycast withMutex(&FailingSemaphoreInit);
    EXPECT_TRUE(withSemaphore.HasSemaphore());
    EXPECT_FALSE(withMutex.HasSemaphore());
    // Only the service with the failing init may report; a count of 1 also shows that the other
    // one got its semaphore without a message.
    EXPECT_EQ(ConsoleCapture::Count("Failed to open a semaphore (errno:38)"), 1u);

    std::vector<BatchedRaycastResult> expected(segments.size());
    const int count = withSemaphore.BatchIntersect(segments.data(), int(segments.size()), expected.data(), ~0u, false);
    // Guards against agreement on nothing: without a fair number of hits the comparisons below
    // would prove little.
    ASSERT_GT(count, 100);
    for (PhysXRaycast* service : {&withSemaphore, &withMutex}) {
        std::vector<std::vector<BatchedRaycastResult>> results(4, std::vector<BatchedRaycastResult>(segments.size()));
        std::vector<int> counts(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                // Each thread writes only to its own count and result buffer, so the service and
                // its scene are all they share. The repeated rounds give the threads more chance
                // to overlap.
                for (int round = 0; round < 5; ++round)
                    counts[t] = service->BatchIntersect(segments.data(), int(segments.size()), results[t].data(), ~0u,
                                                        false);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(counts[t], count);
            // Only the first `count` entries are compared, as the batch fills no more than that.
            EXPECT_EQ(std::memcmp(results[t].data(), expected.data(), sizeof(BatchedRaycastResult) * count), 0);
        }
    }
}

TEST_F(RaycastService, TheModuleRegistersTheServiceAndTakesItAway)
{
    IRaycast* before = RaycastInterface();
    // Emptied first, so that a service found afterwards can only come from CreateRaycastService.
    SetRaycastInterface(nullptr);
    CreateRaycastService();
    EXPECT_NE(dynamic_cast<PhysXRaycast*>(RaycastInterface()), nullptr);
    DestroyRaycastService();
    EXPECT_EQ(RaycastInterface(), nullptr);
    // Puts back whatever was registered before, so later tests find the interface as it was.
    SetRaycastInterface(before);
}

}  // namespace raycast_service_tests
