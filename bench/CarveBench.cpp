// Carving obstacles out of one baked tile of over a hundred polygons (a
// checkered floor of two layers with a grid of pillars): restoring the tile
// from the blob, carving three obstacles into it, welding, assembling the
// tile data and swapping it in,
// beside Recast baking the same tile again from its geometry with the three
// obstacle boxes standing on it (their footprint unwalkable). And welding
// 20,000 points (half of them repeats) through the carver's grid beside
// inserting the same snapped points into a std::unordered_map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/navigation/carving/CarveTile.h"
#include "Runtime/navigation/carving/TileCarver.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"

namespace {

using namespace Navigation;

// Checkered floor patches of two layers, 1.6 wide, with a pillar in each.
NavMeshGeometry PillarTile()
{
    NavMeshGeometry geometry;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x) {
            const float x0 = x * 1.6f;
            const float z0 = z * 1.6f;
            geometry.AddFloor(x0, z0, x0 + 1.6f, z0 + 1.6f, 0, uint8_t((x + z) % 2));
            const float bmin[3] = {x0 + 0.5f + (z % 2) * 0.2f, 0, z0 + 0.6f};
            const float bmax[3] = {bmin[0] + 0.4f, 2.5f, bmin[2] + 0.3f + (x % 3) * 0.1f};
            geometry.AddBox(bmin, bmax);
        }
    return geometry;
}

struct Obstacles {
    std::vector<CarveObstacle> list;
    Obstacles()
    {
        const Vector3f places[3] = {{2.2f, 0.5f, 2.9f}, {5.1f, 0.5f, 6.3f}, {7.4f, 0.5f, 3.8f}};
        for (int i = 0; i < 3; ++i) {
            CarveObstacle obstacle;
            obstacle.matrix.ComposeTRS(places[i], QuaternionFromEulerRadians({0, 0.4f * i, 0}), {1, 1, 1});
            obstacle.halfExtents = Vector3f(0.6f, 1.0f, 0.4f);
            const AABB box = AABB::TransformByCorners(AABB(Vector3f(0, 0, 0), obstacle.halfExtents), obstacle.matrix);
            obstacle.worldMin = box.m_Center - box.m_Extent;
            obstacle.worldMax = box.m_Center + box.m_Extent;
            list.push_back(obstacle);
        }
    }
};

const NavMeshBake& Bake()
{
    static const NavMeshBake bake = BakeNavMesh(PillarTile(), NavMeshBakeSettings());
    return bake;
}

// Puts the baked tile back into slot 0, as the carving registry does.
void Restore(TileMesh& mesh, const std::vector<uint8_t>& blob)
{
    uint32_t ref = 0;
    int32_t size = 0;
    const uint8_t* baked = FindMeshSetTile(blob.data(), blob.size(), mesh, 0, &ref, &size);
    const MeshTile* tile = mesh.GetTile(0);
    mesh.RemoveTile(mesh.GetTileRef(tile), nullptr, nullptr);
    auto* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
    std::memcpy(copy, baked, size_t(size));
    mesh.AddTile(copy, size, true, mesh.EncodePolyId(tile->salt, 0, 0), nullptr);
}

void BM_CarveBakedTile3Obstacles(benchmark::State& state)
{
    const NavMeshBake& bake = Bake();
    TileMesh mesh;
    if (bake.tileCount != 1 || Failed(LoadMeshSet(bake.blob.data(), bake.blob.size(), mesh))) {
        state.SkipWithError(("the level does not bake into one tile: " + std::to_string(bake.tileCount)).c_str());
        return;
    }
    const Obstacles obstacles;
    for (auto _ : state) {
        Restore(mesh, bake.blob);
        benchmark::DoNotOptimize(CarveTile(*mesh.GetTile(0), mesh, obstacles.list));
    }
    Restore(mesh, bake.blob);
    state.counters["baked polygons"] = mesh.GetTile(0)->header->polyCount;
    CarveTile(*mesh.GetTile(0), mesh, obstacles.list);
    state.counters["carved polygons"] = mesh.GetTile(0)->header->polyCount;
}
BENCHMARK(BM_CarveBakedTile3Obstacles);

void BM_RecastRebakeTileWithObstacleBoxes(benchmark::State& state)
{
    NavMeshGeometry geometry = PillarTile();
    for (const CarveObstacle& obstacle : Obstacles().list) {
        const float bmin[3] = {obstacle.worldMin.x, 0, obstacle.worldMin.z};
        const float bmax[3] = {obstacle.worldMax.x, obstacle.worldMax.y, obstacle.worldMax.z};
        geometry.AddBox(bmin, bmax);
    }
    const NavMeshBakeSettings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(BakeNavMesh(geometry, settings).blob.data());
}
BENCHMARK(BM_RecastRebakeTileWithObstacleBoxes);

constexpr float kGridStep = 1.0f / 1706;  // a tile 9.6 wide

std::vector<Vector3f> WeldPoints()
{
    std::mt19937 random(20000);
    std::uniform_real_distribution<float> across(-4.8f, 4.8f);
    std::uniform_real_distribution<float> up(-0.2f, 0.2f);
    std::vector<Vector3f> points;
    for (int i = 0; i < 10000; ++i)
        points.push_back({across(random), up(random), across(random)});
    for (int i = 0; i < 10000; ++i)
        points.push_back(points[size_t(random() % 10000)]);
    return points;
}

void BM_WeldVertices20000(benchmark::State& state)
{
    const std::vector<Vector3f> points = WeldPoints();
    for (auto _ : state) {
        TileCarver carver(kGridStep);
        for (const Vector3f& p : points)
            benchmark::DoNotOptimize(carver.FindOrAddVertex(p));
    }
}
BENCHMARK(BM_WeldVertices20000);

struct GridKey {
    int32_t x, y, z;
    bool operator==(const GridKey&) const = default;
};
struct GridKeyHash {
    size_t operator()(const GridKey& k) const
    {
        return std::hash<uint64_t>()((uint64_t(uint32_t(k.x)) << 32) ^ (uint64_t(uint32_t(k.y)) << 16) ^
                                     uint64_t(uint32_t(k.z)));
    }
};

void BM_UnorderedMapOfSnappedPoints20000(benchmark::State& state)
{
    const std::vector<Vector3f> points = WeldPoints();
    const auto index = [](float c) { return static_cast<int32_t>(std::floor(c / kGridStep + 0.5f)); };
    for (auto _ : state) {
        std::unordered_map<GridKey, uint16_t, GridKeyHash> map;
        for (const Vector3f& p : points) {
            const auto inserted = map.emplace(GridKey{index(p.x), index(p.y), index(p.z)}, uint16_t(map.size()));
            benchmark::DoNotOptimize(inserted.first->second);
        }
    }
}
BENCHMARK(BM_UnorderedMapOfSnappedPoints20000);

}  // namespace

BENCHMARK_MAIN();
