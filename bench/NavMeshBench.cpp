// Navigation on a 64-tile baked level (8 by 8 tiles of floor with pillars):
// the engine's runtime mesh and queries beside Detour's own on the same bake
// (the same tiles through Detour's writer, under the same references).
// Paths over 20 start/end pairs, 1,000 nearest-polygon queries, and building
// the runtime mesh from the blob beside Detour adding the same tiles.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <random>
#include <vector>

#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "NavMeshGridBake.h"

namespace {

using namespace Navigation;

constexpr int kMaxPath = 256;
// Detour takes these as half sizes of the search box, so a point at height 0.5 looks for polygons
// between -3.5 and 4.5, and 2 units to either side in x and z.
const float kExtents[3] = {2.0f, 4.0f, 2.0f};

// Both meshes, both queries and the inputs they share. The engine's query picks the start and end
// polygons, and Detour's query is given the same PolyRef values, which works only while both
// meshes number their polygons alike. Each query holds a pointer to its mesh, so the mesh has to
// outlive it; mesh is declared before query for that reason too.
struct Levels {
    TileMesh mesh;
    MeshQuery query;
    QueryFilter filter;
    dtNavMesh* detourMesh = nullptr;
    dtNavMeshQuery* detourQuery = dtAllocNavMeshQuery();
    dtQueryFilter detourFilter;
    std::vector<float> points;  // random points over the level
    struct Pair {
        PolyRef start, end;
        float a[3], b[3];
    };
    std::vector<Pair> pairs;

    Levels()
    {
        const NavMeshBake& bake = GridBake();
        LoadMeshSet(bake.blob.data(), bake.blob.size(), mesh);
        // The same limit of 2048 goes to both queries; in Detour it is the number of search nodes,
        // which bounds how far a path search can spread.
        query.Init(&mesh, 2048);
        detourMesh = BuildDetourMesh(bake);
        detourQuery->init(detourMesh, 2048);
        detourFilter.setIncludeFlags(0xffff);
        // A fixed seed, so each run asks about the same points.
        std::mt19937 random(64);
        std::uniform_real_distribution<float> coordinate(0.3f, 76.5f);
        for (int i = 0; i < 1000; ++i) {
            points.push_back(coordinate(random));
            points.push_back(0.5f);
            points.push_back(coordinate(random));
        }
        // 20 long pairs with both ends on the mesh.
        for (size_t i = 0; pairs.size() < 20 && i + 1 < points.size() / 3; i += 2) {
            // Points 0 and 1 make the first candidate, 2 and 3 the next, up to 500 candidates from
            // 1,000 points. One is kept when both ends found a polygon (0 means none) and the two
            // differ. The ends stored are the positions the query returned, not the random points.
            Pair pair{};
            query.FindNearestPoly(&points[i * 3], kExtents, filter, &pair.start, pair.a);
            query.FindNearestPoly(&points[i * 3 + 3], kExtents, filter, &pair.end, pair.b);
            if (pair.start != 0 && pair.end != 0 && pair.start != pair.end)
                pairs.push_back(pair);
        }
    }
    ~Levels()
    {
        dtFreeNavMeshQuery(detourQuery);
        dtFreeNavMesh(detourMesh);
    }
};

// Built on the first call and shared by the four query rows, which call it ahead of their timed
// loops, so the set-up is in no row's time.
Levels& Level()
{
    static Levels levels;
    return levels;
}

void BM_NavMeshFindPath20Pairs(benchmark::State& state)
{
    Levels& level = Level();
    PolyRef path[kMaxPath];
    for (auto _ : state)
        for (const Levels::Pair& pair : level.pairs) {
            // One iteration runs the whole set of pairs, so the reported time is for all of them
            // and not for one path.
            int count = 0;
            level.query.FindPath(pair.start, pair.end, pair.a, pair.b, level.filter, path, &count, kMaxPath);
            benchmark::DoNotOptimize(count);
        }
}
BENCHMARK(BM_NavMeshFindPath20Pairs)->Unit(benchmark::kMicrosecond);

void BM_DetourFindPath20Pairs(benchmark::State& state)
{
    Levels& level = Level();
    dtPolyRef path[kMaxPath];
    for (auto _ : state)
        for (const Levels::Pair& pair : level.pairs) {
            int count = 0;
            level.detourQuery->findPath(pair.start, pair.end, pair.a, pair.b, &level.detourFilter, path, &count,
                                        kMaxPath);
            benchmark::DoNotOptimize(count);
        }
}
BENCHMARK(BM_DetourFindPath20Pairs)->Unit(benchmark::kMicrosecond);

void BM_NavMeshNearestPoly1000(benchmark::State& state)
{
    Levels& level = Level();
    for (auto _ : state)
        for (size_t i = 0; i < level.points.size(); i += 3) {
            // The points are packed x, y, z, hence the step of 3: 3,000 floats make 1,000 queries
            // in each iteration.
            PolyRef ref = 0;
            float nearest[3];
            level.query.FindNearestPoly(&level.points[i], kExtents, level.filter, &ref, nearest);
            benchmark::DoNotOptimize(ref);
        }
}
BENCHMARK(BM_NavMeshNearestPoly1000)->Unit(benchmark::kMicrosecond);

void BM_DetourNearestPoly1000(benchmark::State& state)
{
    Levels& level = Level();
    for (auto _ : state)
        for (size_t i = 0; i < level.points.size(); i += 3) {
            dtPolyRef ref = 0;
            float nearest[3];
            level.detourQuery->findNearestPoly(&level.points[i], kExtents, &level.detourFilter, &ref, nearest);
            benchmark::DoNotOptimize(ref);
        }
}
BENCHMARK(BM_DetourNearestPoly1000)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildFromBlob64Tiles(benchmark::State& state)
{
    const NavMeshBake& bake = GridBake();
    for (auto _ : state) {
        // Made anew in each iteration, so the time covers constructing and destroying the mesh as
        // well as loading it; the Detour row likewise frees its mesh inside the loop.
        TileMesh mesh;
        benchmark::DoNotOptimize(LoadMeshSet(bake.blob.data(), bake.blob.size(), mesh));
    }
}
BENCHMARK(BM_NavMeshBuildFromBlob64Tiles)->Unit(benchmark::kMicrosecond);

void BM_DetourAddTiles64(benchmark::State& state)
{
    const NavMeshBake& bake = GridBake();
    for (auto _ : state) {
        dtNavMesh* mesh = BuildDetourMesh(bake);
        benchmark::DoNotOptimize(mesh);
        dtFreeNavMesh(mesh);
    }
}
BENCHMARK(BM_DetourAddTiles64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
