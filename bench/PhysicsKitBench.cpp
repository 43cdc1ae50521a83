/*
 * Times two pairs of benchmarks, each with one kit row and one Bullet row fed by the same
 * generated terrain. Terrain fills its vertex and index arrays outside the timed loops and hands
 * out pointers into them, so it must outlive the descriptions made from it. The tree pair uses 100
 * x 50 cells, which is 10,000 triangles, and the ray pair 250 x 100, which is 50,000. DownRays
 * restarts from one fixed seed, so both ray rows cast the same rays. The kit rows call Start
 * before they touch the SDK.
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
#include "Platform/PhysicsKit/NxSceneQuery.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/physics/MemoryStream.h"

// The physics kit beside raw Bullet on the same data: cooking a triangle mesh
// and making the kit mesh from the stream against building Bullet's tree from
// the same arrays, and the closest-hit ray on a static mesh against Bullet's world ray
// test.

namespace {

void Start()
{
    // The initializer of a function-local static runs once per process, so both kit rows can call
    // this, and the library can enter a row several times, without repeating the start-up.
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        return true;
    }();
    (void)started;
}

// A rolling terrain of columns x rows cells, two triangles each, one metre apart.
struct Terrain {
    std::vector<float> points;
    std::vector<uint32_t> indices;
    float width, depth;

    Terrain(int columns, int rows) : width(float(columns)), depth(float(rows))
    {
        // Both loops run to and including the limit, since n cells need n + 1 points: 100 x 50
        // cells give 101 x 51 = 5,151 points.
        for (int z = 0; z <= rows; ++z)
            for (int x = 0; x <= columns; ++x)
                points.insert(points.end(), {float(x), std::sin(x * 0.3f) * std::cos(z * 0.2f) * 2.0f, float(z)});
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x) {
                // Corners of one cell: b is next to a in x, c is one row further in z. With 100
                // columns, cell x = 2, z = 1 gives a = 103, b = 104, c = 204, d = 205.
                const uint32_t a = uint32_t(z * (columns + 1) + x), b = a + 1, c = a + uint32_t(columns) + 1,
                               d = c + 1;
                // Both triangles are wound so that their normals point up, towards the rays that
                // come down.
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    int triangleCount() const { return int(indices.size() / 3); }
    // The description holds pointers into the vectors, so it is valid only while this Terrain
    // lives and its arrays are not resized.
    NxTriangleMeshDesc desc() const
    {
        NxTriangleMeshDesc desc;
        desc.numVertices = uint32_t(points.size() / 3);
        desc.numTriangles = uint32_t(triangleCount());
        desc.points = points.data();
        desc.triangles = indices.data();
        return desc;
    }
    // Not const, because Bullet's constructor takes non-const pointers. Bullet keeps the pointers
    // and strides instead of copying the data, so the Terrain must outlive the array and any shape
    // on it.
    std::unique_ptr<btTriangleIndexVertexArray> bulletArray()
    {
        return std::make_unique<btTriangleIndexVertexArray>(triangleCount(), reinterpret_cast<int*>(indices.data()),
                                                            int(3 * sizeof(uint32_t)), int(points.size() / 3),
                                                            points.data(), int(3 * sizeof(float)));
    }
};

// Rays straight down over the terrain, spread by a fixed pattern.
std::vector<NxRay> DownRays(const Terrain& terrain, int count)
{
    std::vector<NxRay> rays;
    uint32_t seed = 12345;
    auto next = [&] {
        // The multiplication wraps at 32 bits by design. The upper 24 bits are then scaled into 0
        // up to but not including 1, which a float holds exactly; the first value is about 0.0204.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    // Heights stay within 2 of zero, so a ray that starts at y = 10 and is 20 long ends at y =
    // -10, past the whole surface.
    for (int i = 0; i < count; ++i)
        rays.push_back({{next() * terrain.width, 10.0f, next() * terrain.depth}, {0, -1, 0}});
    return rays;
}

constexpr int kRays = 1000;
constexpr float kRayLength = 20.0f;

// From the arrays to a kit mesh ready for shapes: cooking, then reading the
// stream back (which builds the tree).
void BM_KitCookTriangleMesh10k(benchmark::State& state)
{
    Start();
    const Terrain terrain(100, 50);
    const NxTriangleMeshDesc desc = terrain.desc();
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, nullptr, NxPhysicsSDKDesc{}, nullptr);
    for (auto _ : state) {
        MemoryStream stream(nullptr, 0);
        NxCookTriangleMesh(desc, stream);
        // Reads back what was just cooked, bounded by the written length. The buffer belongs to
        // the first stream, which therefore has to stay alive until the mesh is made.
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        NxTriangleMesh* mesh = sdk->createTriangleMesh(reader);
        benchmark::DoNotOptimize(mesh);
        // Released within the timed loop, so meshes do not pile up over the iterations; the Bullet
        // row likewise destroys its shape in each pass.
        sdk->releaseTriangleMesh(*mesh);
    }
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_KitCookTriangleMesh10k)->Unit(benchmark::kMicrosecond);

void BM_BulletBuildTree10k(benchmark::State& state)
{
    Terrain terrain(100, 50);
    auto array = terrain.bulletArray();
    for (auto _ : state) {
        // The two flags ask for quantized bounds and for the tree to be built right here in the
        // constructor, which is the work being timed.
        btBvhTriangleMeshShape shape(array.get(), true, true);
        benchmark::DoNotOptimize(shape.getOptimizedBvh());
    }
}
BENCHMARK(BM_BulletBuildTree10k)->Unit(benchmark::kMicrosecond);

void BM_KitClosestRayStaticMesh50k(benchmark::State& state)
{
    Start();
    const Terrain terrain(250, 100);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, nullptr, NxPhysicsSDKDesc{}, nullptr);
    NxScene* scene = sdk->createScene(NxSceneDesc{});
    MemoryStream cooked(nullptr, 0);
    NxCookTriangleMesh(terrain.desc(), cooked);
    MemoryStream reader(const_cast<uint8_t*>(cooked.GetData()), cooked.GetWriteLength());
    NxTriangleMeshShapeDesc shape;
    shape.meshData = sdk->createTriangleMesh(reader);
    NxActorDesc actor;
    // The description stores the address of the local shape, so the shape must still exist when
    // createActor reads it.
    actor.shapes.push_back(&shape);
    scene->createActor(actor);
    const std::vector<NxRay> rays = DownRays(terrain, kRays);
    for (auto _ : state) {
        for (const NxRay& ray : rays) {
            NxRaycastHit hit;
            benchmark::DoNotOptimize(
                scene->raycastClosestShape(ray, NxAllShapes, hit, 0xFFFFFFFF, kRayLength, 0xFFFFFFFF));
            benchmark::DoNotOptimize(hit);
        }
    }
    // One iteration is 1,000 rays, so the reported time is per batch while the item rate is per
    // ray.
    state.SetItemsProcessed(state.iterations() * kRays);
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_KitClosestRayStaticMesh50k)->Unit(benchmark::kMicrosecond);

void BM_BulletClosestRayStaticMesh50k(benchmark::State& state)
{
    Terrain terrain(250, 100);
    auto array = terrain.bulletArray();
    btBvhTriangleMeshShape shape(array.get(), true, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    world.addCollisionObject(&object);
    world.updateAabbs();
    const std::vector<NxRay> rays = DownRays(terrain, kRays);
    for (auto _ : state) {
        for (const NxRay& ray : rays) {
            const btVector3 from(ray.orig.x, ray.orig.y, ray.orig.z);
            // Bullet takes the two ends of a segment. The direction has length 1, so scaling it by
            // kRayLength gives the same reach as the kit query.
            const btVector3 to = from + btVector3(ray.dir.x, ray.dir.y, ray.dir.z) * kRayLength;
            // Made anew for each ray, because it keeps the closest fraction found so far and would
            // reject farther hits of a later ray.
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            benchmark::DoNotOptimize(result.m_hitPointWorld);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    // The object is declared after the world and so destroyed before it; without this removal the
    // world's destructor would visit a dead object.
    world.removeCollisionObject(&object);
}
BENCHMARK(BM_BulletClosestRayStaticMesh50k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
