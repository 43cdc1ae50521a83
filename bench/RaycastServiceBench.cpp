/*
 * Times two ways of casting the same segments against the same boxes: the engine's batch call and
 * a loop over Bullet's ray test. BoxCentre and Segments feed both sides, so the scenes and rays
 * match. The engine's scene is set up once for the process, while the Bullet world is built anew
 * in its benchmark function, outside the timed loop. Both report a "hits" counter, which lets the
 * amount of work found be compared as well as the time.
 */
#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysXRaycast.h"
#include "Runtime/physics/PhysicsManager.h"

// The ray-cast service's batch of 1,000 short segments over 100 box colliders
// beside Bullet's closest-hit world ray test of each segment over the same
// boxes.

namespace {

// Gives a collider the kit shape made here, as its own build would.
struct ShapeAccess : Collider {
    // Naming the member through a derived struct gives access to it even when it is protected, and
    // the result still applies to a plain Collider.
    static constexpr NxShape* Collider::*kShape = &ShapeAccess::m_Shape;
};

constexpr int kBoxes = 100;
constexpr int kSegments = 1000;

// A 10 by 10 grid with a spacing of 4, its height cycling through 0, 1 and 2: box 58 is at (32, 1,
// 20).
Vector3f BoxCentre(int i) { return {float(i % 10) * 4.0f, float(i % 3), float(i / 10) * 4.0f}; }

std::vector<RaycastSegment> Segments()
{
    std::vector<RaycastSegment> segments;
    // A fixed seed, so each call returns the same segments and both benchmarks cast identical
    // rays.
    uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1, which a float
        // holds exactly. The first one is about 0.274.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kSegments; ++i) {
        // Starts cover the volume the boxes fill, so some lie inside a box. Each segment drops 0.8
        // and drifts at most 0.5 sideways, which keeps it shorter than 1.1.
        const Vector3f start(next() * 40.0f - 1.0f, next() * 4.0f - 1.0f, next() * 40.0f - 1.0f);
        segments.push_back({i, start, start + Vector3f(next() - 0.5f, -0.8f, next() - 0.5f)});
    }
    return segments;
}

void StartPhysics()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the static keeps the boxes from being added again.
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        CallClassInitCallbacks();
        NxScene* scene = GetPhysicsScene();
        for (int i = 0; i < kBoxes; ++i) {
            auto* collider = static_cast<Collider*>(Object::CreateByClassID(
                ClassIDs::BoxCollider, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
            NxBoxShapeDesc shape;
            shape.dimensions = {1.0f, 1.0f, 1.0f};
            // Ties the kit's shape back to its collider; the line after createActor stores the
            // link in the other direction.
            shape.userData = collider;
            NxActorDesc actor;
            const Vector3f centre = BoxCentre(i);
            actor.globalPose.t = {centre.x, centre.y, centre.z};
            actor.shapes.push_back(&shape);
            collider->*ShapeAccess::kShape = scene->createActor(actor)->getShapes()[0];
        }
        return true;
    }();
    (void)started;
}

void BM_ServiceBatchIntersect1000(benchmark::State& state)
{
    StartPhysics();
    const std::vector<RaycastSegment> segments = Segments();
    // One slot per segment, enough even if every segment hits.
    std::vector<BatchedRaycastResult> results(segments.size());
    PhysXRaycast service;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            service.BatchIntersect(segments.data(), int(segments.size()), results.data(), 0xFFFFFFFF, false));
    // One more batch after the timed loop, just to obtain the count.
    state.counters["hits"] =
        double(service.BatchIntersect(segments.data(), int(segments.size()), results.data(), 0xFFFFFFFF, false));
}
BENCHMARK(BM_ServiceBatchIntersect1000)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest1000(benchmark::State& state)
{
    const std::vector<RaycastSegment> segments = Segments();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    // One shape with half-extents of 1 serves all the objects, which differ only in their origin.
    btBoxShape box(btVector3(1, 1, 1));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kBoxes; ++i) {
        objects.push_back(std::make_unique<btCollisionObject>());
        const Vector3f centre = BoxCentre(i);
        objects.back()->setCollisionShape(&box);
        objects.back()->getWorldTransform().setOrigin(btVector3(centre.x, centre.y, centre.z));
        world.addCollisionObject(objects.back().get());
    }
    world.updateAabbs();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const RaycastSegment& segment : segments) {
            const btVector3 from(segment.start.x, segment.start.y, segment.start.z);
            const btVector3 to(segment.end.x, segment.end.y, segment.end.z);
            // Made afresh for each segment, because it remembers the closest hit found so far.
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            hits += result.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
    // The objects are declared after the world and so destroyed before it. Removing them first
    // keeps the world's destructor from reaching freed objects.
    for (auto& object : objects)
        world.removeCollisionObject(object.get());
}
BENCHMARK(BM_BulletRayTest1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
