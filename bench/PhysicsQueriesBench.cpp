/*
 * Casts one fixed set of 1,000 downward rays at one terrain, first through the engine's manager
 * and then through a bare Bullet world. The engine side is set up once by StartPhysicsWithTerrain
 * and kept for the process, while the Bullet row builds its own world on every entry, outside the
 * timed loop. Both rows take their rays from DownRays and publish a "hits" counter, so a
 * difference in results shows up beside the difference in time.
 */
#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/PhysicsManager.h"

// The physics manager's closest-hit ray cast on a static 50,000-triangle mesh
// collider beside Bullet's world ray test on the same triangles.

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 100;
constexpr int kRays = 1000;
constexpr float kRayLength = 20.0f;

// A rolling terrain, two triangles per one-metre cell.
struct Terrain {
    // Three floats per point and three indices per triangle, packed without gaps; the Bullet
    // strides of 12 bytes below rely on this.
    std::vector<float> points;
    std::vector<uint32_t> indices;

    Terrain()
    {
        // One more point than cells each way: 251 x 101 = 25,351 points.
        for (int z = 0; z <= kRows; ++z)
            for (int x = 0; x <= kColumns; ++x)
                points.insert(points.end(), {float(x), std::sin(x * 0.3f) * std::cos(z * 0.2f) * 2.0f, float(z)});
        for (int z = 0; z < kRows; ++z)
            for (int x = 0; x < kColumns; ++x) {
                // The last cell, x = 249 and z = 99, gives a = 25098, b = 25099, c = 25349 and d =
                // 25350, which is the last point, so no index runs past the array.
                const uint32_t a = uint32_t(z * (kColumns + 1) + x), b = a + 1, c = a + uint32_t(kColumns) + 1,
                               d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    // 250 x 100 cells with two triangles each give 150,000 indices, hence 50,000.
    int TriangleCount() const { return int(indices.size() / 3); }
};

// The generator state is local and starts from the same seed on each call, so both benchmarks get
// identical rays without sharing a list.
std::vector<Ray> DownRays()
{
    std::vector<Ray> rays;
    uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned overflow wraps, which the generator relies on. Dropping the low 8 bits leaves
        // 24, as many as a float represents exactly, so the result stays below 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kRays; ++i)
        rays.emplace_back(Vector3f(next() * kColumns, 10.0f, next() * kRows), Vector3f(0, -1, 0));
    return rays;
}

// The physics module started, the terrain's kit mesh in its main scene as a
// collider's static shape, and the settings the queries run on.
PhysicsManager& StartPhysicsWithTerrain()
{
    // The library may enter a benchmark function more than once while it settles the iteration
    // count. The static keeps that from registering the classes and adding the terrain again.
    static PhysicsManager* manager = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        // Classes are registered and their init callbacks run before the first CreateByClassID
        // below, which looks classes up by id.
        RegisterClassList();
        RegisterAllClasses();
        CallClassInitCallbacks();
        // Static, so the arrays that the description points into stay in place after this lambda
        // returns.
        static const Terrain terrain;
        NxTriangleMeshDesc desc;
        desc.numVertices = uint32_t(terrain.points.size() / 3);
        desc.numTriangles = uint32_t(terrain.TriangleCount());
        desc.points = terrain.points.data();
        desc.triangles = terrain.indices.data();
        MemoryStream cooked(nullptr, 0);
        NxCookTriangleMesh(desc, cooked);
        MemoryStream reader(const_cast<uint8_t*>(cooked.GetData()), cooked.GetWriteLength());
        NxTriangleMeshShapeDesc shape;
        shape.meshData = GetPhysicsSDK()->createTriangleMesh(reader);
        // Ties the kit shape to a collider object. It is created directly by class id and gets no
        // game object here.
        shape.userData = Object::CreateByClassID(ClassIDs::MeshCollider, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        GetPhysicsScene()->createActor(actor);
        // The SDK and the scene are already used above, so they do not depend on this object; the
        // benchmark reaches the manager through the returned reference.
        return static_cast<PhysicsManager*>(Object::CreateByClassID(ClassIDs::PhysicsManager, 0,
                                                                   MemoryLabel::BaseObject,
                                                                   ObjectCreationMode::Register));
    }();
    return *manager;
}

void BM_ManagerRaycastStaticMesh50k(benchmark::State& state)
{
    PhysicsManager& manager = StartPhysicsWithTerrain();
    const std::vector<Ray> rays = DownRays();
    int hits = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter shows the hits of one batch, at most 1,000, whatever
        // the iteration count.
        hits = 0;
        for (const Ray& ray : rays) {
            RaycastHit hit;
            hits += manager.Raycast(ray, hit, kRayLength, 0xFFFFFFFF);
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_ManagerRaycastStaticMesh50k)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTestStaticMesh50k(benchmark::State& state)
{
    // A separate, non-const copy of the terrain, since Bullet wants mutable pointers. It is
    // declared before the array and the shape and so outlives both.
    Terrain terrain;
    btTriangleIndexVertexArray array(terrain.TriangleCount(), reinterpret_cast<int*>(terrain.indices.data()),
                                     int(3 * sizeof(uint32_t)), int(terrain.points.size() / 3),
                                     terrain.points.data(), int(3 * sizeof(float)));
    btBvhTriangleMeshShape shape(&array, true, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    world.addCollisionObject(&object);
    world.updateAabbs();
    const std::vector<Ray> rays = DownRays();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& ray : rays) {
            const btVector3 from(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z);
            // The direction is written out here instead of read from the ray. It matches the (0,
            // -1, 0) of DownRays and must change with it; the segment runs from y = 10 to y = -10.
            const btVector3 to = from + btVector3(0, -kRayLength, 0);
            // A fresh result per ray, since the closest fraction it stores limits what later tests
            // accept.
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            hits += result.hasHit();
            benchmark::DoNotOptimize(result.m_hitPointWorld);
        }
    }
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
    // The world is destroyed after the object, so the object has to leave it first.
    world.removeCollisionObject(&object);
}
BENCHMARK(BM_BulletRayTestStaticMesh50k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
