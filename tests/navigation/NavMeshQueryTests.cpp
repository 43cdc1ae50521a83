/*
 * Checks path queries on a tiled navigation mesh against small levels baked inside the tests. One
 * test runs the same queries through Detour on an identical bake and compares polygons, points,
 * costs and corners; the others use simple floors where the right route can be worked out by hand.
 * A bake's blob is loaded into a Runtime, whose helpers snap points to the mesh and then search
 * between the snapped polygons. Several tests change the live mesh between searches, so the order
 * of their steps matters: a later check relies on the state the earlier ones left behind.
 */
#include "Runtime/navigation/mesh/MeshQuery.h"

#include <gtest/gtest.h>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "tests/navigation/DetourBakeSupport.h"
#include "tests/navigation/NavMeshTestSupport.h"

namespace navmesh_query_tests {

using namespace Navigation;
using namespace navmesh_test;

// Sizes the path buffers and the corner, flag and reference arrays alike. Corner arrays need three
// floats per entry, hence kMaxPath * 3.
constexpr int kMaxPath = 256;
// Half sizes of the search box around a point: 2 to either side in x and z, 4 up and down.
const float kExtents[3] = {2.0f, 4.0f, 2.0f};

// A loaded mesh with a query on it. The query is initialised with the address of mesh, and mesh is
// declared first so that it is destroyed after the query.
struct Runtime {
    TileMesh mesh;
    MeshQuery query;
    QueryFilter filter;

    // ASSERT macros return from the function and cannot be used in a constructor, so a failed load
    // is recorded here and the test carries on.
    explicit Runtime(const std::vector<uint8_t>& blob)
    {
        EXPECT_TRUE(Succeeded(LoadMeshSet(blob.data(), blob.size(), mesh)));
        // The same node limit as DetourRuntime uses, so neither search can run out of nodes
        // earlier than the other.
        EXPECT_TRUE(Succeeded(query.Init(&mesh, 2048)));
    }
    // Returns 0 when the query finds no polygon, because ref starts at 0 and the status is
    // dropped. Check the result before relying on onMesh.
    PolyRef Nearest(const float* p, float* onMesh = nullptr)
    {
        PolyRef ref = 0;
        float point[3];
        query.FindNearestPoly(p, kExtents, filter, &ref, onMesh != nullptr ? onMesh : point);
        return ref;
    }
    // Snaps both ends to the mesh, then searches between the snapped points. The status is not
    // reported: a target that cannot be reached may still give a path that stops short, so callers
    // compare the last polygon with the one they wanted.
    std::vector<PolyRef> Path(const float* from, const float* to)
    {
        float a[3];
        float b[3];
        const PolyRef start = Nearest(from, a);
        const PolyRef end = Nearest(to, b);
        std::vector<PolyRef> path(kMaxPath);
        int count = 0;
        query.FindPath(start, end, a, b, filter, path.data(), &count, kMaxPath);
        path.resize(static_cast<size_t>(count));
        return path;
    }
    // True when the path has a ground polygon of the area. Connections carry an area too, so the
    // type check keeps them from counting; references that no longer resolve are passed over.
    bool Enters(const std::vector<PolyRef>& path, int area)
    {
        for (PolyRef ref : path) {
            const MeshTile* tile = nullptr;
            const Poly* poly = nullptr;
            if (mesh.GetTileAndPolyByRef(ref, &tile, &poly) && poly->GetArea() == area &&
                poly->GetType() == kPolyTypeGround)
                return true;
        }
        return false;
    }
};

// Detour itself on the same bake: the same slots, salts and references.
struct DetourRuntime {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;

    explicit DetourRuntime(const NavMeshBake& bake)
    {
        const dtNavMeshParams params = DetourParams(bake);
        EXPECT_TRUE(dtStatusSucceed(mesh->init(&params)));
        EXPECT_TRUE(AddDetourTiles(*mesh, bake));
        EXPECT_TRUE(dtStatusSucceed(query->init(mesh, 2048)));
        // Accepts polygons with at least one flag bit set; a polygon whose flags are 0 still fails
        // the filter.
        filter.setIncludeFlags(0xffff);
    }
    ~DetourRuntime()
    {
        // The query refers to the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// The cost the search found to the end polygon: the cheapest of its nodes.
float PathCost(const dtNodePool& pool, PolyRef end)
{
    // One polygon can own several nodes, told apart by their state, so a single lookup could miss
    // the cheapest.
    dtNode* nodes[DT_MAX_STATES_PER_NODE];
    // findNodes is not a const method although it only looks nodes up, hence the cast.
    const unsigned int count = const_cast<dtNodePool&>(pool).findNodes(end, nodes, DT_MAX_STATES_PER_NODE);
    // -1 stands for "no node yet" and is returned if the search never reached the polygon. With
    // node costs 7 and 5 the value goes from -1 to 7 to 5.
    float cost = -1;
    for (unsigned int i = 0; i < count; ++i)
        if (cost < 0 || nodes[i]->cost < cost)
            cost = nodes[i]->cost;
    return cost;
}

TEST(NavMeshQueryTest, PathsOnABakedLevelMatchDetourOnTheSameBake)
{
    // The last argument asks for Detour's tiles beside the blob; DetourRuntime is built from them.
    const NavMeshBake bake = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings(), true);
    ASSERT_EQ(bake.tileCount, 2);
    ASSERT_EQ(bake.detourTiles.size(), 2u);
    Runtime ours(bake.blob);
    DetourRuntime detour(bake);

    // The fixed seed repeats the same pairs from run to run. The ranges stay 0.3 inside the 19.2
    // by 9.6 floor: 19.2 - 0.3 = 18.9 and 9.6 - 0.3 = 9.3.
    std::mt19937 random(132);
    std::uniform_real_distribution<float> x(0.3f, 18.9f);
    std::uniform_real_distribution<float> z(0.3f, 9.3f);
    int pairs = 0;
    int crossings = 0;
    int attempts = 0;
    // Skipped pairs use up an attempt but do not count as pairs, so the loop ends after 200 tries
    // even if too few are usable. The check on pairs after the loop catches that case.
    while (pairs < 20 && attempts++ < 200) {
        const float from[3] = {x(random), 0.5f, z(random)};
        const float to[3] = {x(random), 0.5f, z(random)};
        float a[3], b[3], da[3], db[3];
        const PolyRef start = ours.Nearest(from, a);
        const PolyRef end = ours.Nearest(to, b);
        dtPolyRef dstart = 0, dend = 0;
        detour.query->findNearestPoly(from, kExtents, &detour.filter, &dstart, da);
        detour.query->findNearestPoly(to, kExtents, &detour.filter, &dend, db);
        // A pair on one polygon needs no search.
        if (start == 0 || end == 0 || start == end)
            continue;
        // The nearest polygon and point agree.
        ASSERT_EQ(start, dstart);
        ASSERT_EQ(end, dend);
        for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(a[k], da[k], 1e-4f);
            ASSERT_NEAR(b[k], db[k], 1e-4f);
        }
        std::vector<PolyRef> path(kMaxPath);
        int count = 0;
        ASSERT_TRUE(Succeeded(ours.query.FindPath(start, end, a, b, ours.filter, path.data(), &count, kMaxPath)));
        path.resize(count);
        std::vector<dtPolyRef> dpath(kMaxPath);
        int dcount = 0;
        detour.query->findPath(dstart, dend, da, db, &detour.filter, dpath.data(), &dcount, kMaxPath);
        dpath.resize(dcount);
        // Copying into a PolyRef vector gives both sides one type; the comparison then covers
        // length and order together.
        ASSERT_EQ(std::vector<PolyRef>(dpath.begin(), dpath.end()), path) << "pair " << pairs;

        // Read the costs before the next pair is searched, since a new search starts by clearing
        // the node pool.
        const float cost = PathCost(*ours.query.GetNodePool(), end);
        const float dcost = PathCost(*detour.query->getNodePool(), dend);
        EXPECT_GT(cost, 0.0f);
        // The tolerance is wider than for points because a cost adds up the rounding of many
        // segments.
        EXPECT_NEAR(cost, dcost, 1e-3f);

        float corners[kMaxPath * 3], dcorners[kMaxPath * 3];
        uint8_t flags[kMaxPath], dflags[kMaxPath];
        PolyRef refs[kMaxPath];
        dtPolyRef drefs[kMaxPath];
        int ncorners = 0, dncorners = 0;
        ours.query.FindStraightPath(a, b, path.data(), count, corners, flags, refs, &ncorners, kMaxPath);
        detour.query->findStraightPath(da, db, dpath.data(), dcount, dcorners, dflags, drefs, &dncorners, kMaxPath);
        ASSERT_EQ(ncorners, dncorners);
        for (int i = 0; i < ncorners * 3; ++i)
            EXPECT_NEAR(corners[i], dcorners[i], 1e-4f);
        for (int i = 0; i < ncorners; ++i) {
            EXPECT_EQ(flags[i], dflags[i]);
            EXPECT_EQ(refs[i], drefs[i]);
        }

        // Moving straight at the end slides along walls as Detour does.
        float moved[3], dmoved[3];
        PolyRef visited[16];
        dtPolyRef dvisited[16];
        int nvisited = 0, dnvisited = 0;
        ours.query.MoveAlongSurface(start, a, b, ours.filter, moved, visited, &nvisited, 16);
        detour.query->moveAlongSurface(dstart, da, db, &detour.filter, dmoved, dvisited, &dnvisited, 16);
        ASSERT_EQ(nvisited, dnvisited);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(moved[k], dmoved[k], 1e-4f);

        // Counts a path once if any polygon lies outside the first one's tile. Without such a path
        // the links across the border would go untested.
        const uint32_t firstTile = ours.mesh.DecodeTile(path.front());
        for (PolyRef ref : path)
            if (ours.mesh.DecodeTile(ref) != firstTile) {
                ++crossings;
                break;
            }
        ++pairs;
    }
    EXPECT_EQ(pairs, 20);
    EXPECT_GT(crossings, 0) << "no path crossed the tile border";
}

// A floor 10 by 10 with a strip of layer 3 from x 4 to 6 that stops 2 short of
// the high-z edge.
NavMeshBake StripLevel()
{
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, 4, 10, 0);
    // The strip covers z 0 to 8; the next floor fills z 8 to 10 with the default layer and leaves
    // a way round.
    geometry.AddFloor(4, 0, 6, 8, 0, 3);
    geometry.AddFloor(4, 8, 6, 10, 0);
    geometry.AddFloor(6, 0, 10, 10, 0);
    NavMeshBakeSettings settings;
    settings.tileCells = 64;
    return BakeNavMesh(geometry, settings);
}

TEST(NavMeshQueryTest, LayerCostsMasksAndUnusablePolygonsSteerTheSearch)
{
    const NavMeshBake bake = StripLevel();
    Runtime level(bake.blob);
    // Without polygons of layer 3 the checks below that expect no crossing would pass for nothing.
    ASSERT_FALSE(PolysOfArea(level.mesh, 3).empty());
    level.filter.SetAreaCost(3, 2.0f);
    struct Case {
        float z;
        bool crosses;
    };
    // Near the strip's end the way round is shorter than twice the crossing.
    for (const Case c : {Case{7.0f, false}, Case{1.0f, true}}) {
        // Going straight is 8 long with 2 of it at double cost, so 10. Round the corners at z 8
        // from z 7 it is about 3.16 + 2 + 3.16 = 8.3, which is cheaper; from z 1 it is about 7.6 +
        // 2 + 7.6 = 17.2, so crossing wins.
        const float from[3] = {1, 0, c.z};
        const float to[3] = {9, 0, c.z};
        EXPECT_EQ(level.Enters(level.Path(from, to), 3), c.crosses) << "z " << c.z;
    }
    // Uses z 1, where cost alone lets the path cross, so a path that stays off the strip must be
    // due to the mask or the flags.
    const float from[3] = {1, 0, 1};
    const float to[3] = {9, 0, 1};
    level.filter.SetWalkableMask(~(1u << 3));
    EXPECT_FALSE(level.Enters(level.Path(from, to), 3));
    // Opens the mask again so that the next check depends on the polygon flags alone.
    level.filter.SetWalkableMask(~0u);
    // Flags of 0 share no bit with any mask, so even the full mask does not admit these polygons.
    for (PolyRef ref : PolysOfArea(level.mesh, 3))
        level.mesh.SetPolyFlags(ref, 0);
    EXPECT_FALSE(level.Enters(level.Path(from, to), 3));
}

// Two floors with a gap between x 4 and 6: only connections join them.
NavMeshBake IslandLevel()
{
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, 4, 10, 0);
    geometry.AddFloor(6, 0, 10, 10, 0);
    NavMeshBakeSettings settings;
    settings.tileCells = 64;
    return BakeNavMesh(geometry, settings);
}

TEST(NavMeshQueryTest, DynamicConnectionsSnapCarryTheirCostAndGoAwayWhenRemoved)
{
    const NavMeshBake bake = IslandLevel();
    Runtime level(bake.blob);
    const float radius = level.mesh.GetTile(0)->header->walkableRadius;
    // The first pair sits 0.3 above and 0.3 below the floor to show that the ends are snapped to
    // it.
    const float a0[3] = {3.5f, 0.3f, 2}, b0[3] = {6.5f, -0.3f, 2};
    const float a1[3] = {3.5f, 0, 8}, b1[3] = {6.5f, 0, 8};
    const int versionBefore = level.mesh.GetVersion();
    // The arguments after the two ends are the user id, whether it works both ways, and the layer.
    // A result of 0 means that nothing was added.
    const PolyRef near = level.mesh.AddDynamicConnection(a0, b0, 7, true, 4);
    const PolyRef far = level.mesh.AddDynamicConnection(a1, b1, 8, true, 0);
    ASSERT_NE(near, 0u);
    ASSERT_NE(far, 0u);
    EXPECT_NE(level.mesh.GetVersion(), versionBefore);
    const OffMeshConnection* con = level.mesh.GetOffMeshConnectionByRef(near);
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->radius, radius);
    // -1 means no override, so the layer's cost applies until SetConnectionCost is called.
    EXPECT_EQ(con->costOverride, -1.0f);
    EXPECT_EQ(con->userId, 7u);
    // The ends lie on the mesh.
    EXPECT_NEAR(con->pos[1], 0.0f, 0.2f);
    // pos holds both ends in a row, so indices 1 and 4 are their heights.
    EXPECT_NEAR(con->pos[4], 0.0f, 0.2f);
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    ASSERT_TRUE(level.mesh.GetTileAndPolyByRef(near, &tile, &poly));
    // The layer is stored as a single flag bit: layer 4 becomes 16, which the filter's walkable
    // mask is matched against.
    EXPECT_EQ(poly->flags, 1u << 4);

    // Out of reach: across by more than the walkable radius, or above the climb.
    const float tooFar[3] = {5.0f, 0, 2};
    const float tooHigh[3] = {6.5f, 1.5f, 2};
    EXPECT_EQ(level.mesh.AddDynamicConnection(a0, tooFar, 0, true, 0), 0u);
    EXPECT_EQ(level.mesh.AddDynamicConnection(a0, tooHigh, 0, true, 0), 0u);

    const float from[3] = {1, 0, 2};
    const float to[3] = {9, 0, 2};
    // Searches anew on each call, so the answer follows the mesh as it stands at that moment.
    auto uses = [&](PolyRef connection) {
        for (PolyRef ref : level.Path(from, to))
            if (ref == connection)
                return true;
        return false;
    };
    EXPECT_TRUE(uses(near));
    // The cost override replaces the layer cost: the far connection wins.
    ASSERT_TRUE(level.mesh.SetConnectionCost(near, 100.0f));
    // By the far connection the way is about 6.5 + 3 + 6.5 = 16, well under the 100 now charged
    // for the near one.
    EXPECT_FALSE(uses(near));
    EXPECT_TRUE(uses(far));
    // The straight path marks the connection.
    const std::vector<PolyRef> path = level.Path(from, to);
    float corners[kMaxPath * 3];
    uint8_t flags[kMaxPath];
    PolyRef refs[kMaxPath];
    int count = 0;
    level.query.FindStraightPath(from, to, path.data(), static_cast<int>(path.size()), corners, flags, refs, &count,
                                 kMaxPath);
    int marks = 0;
    for (int i = 0; i < count; ++i)
        marks += (flags[i] & kStraightPathOffMeshConnection) && refs[i] == far;
    EXPECT_EQ(marks, 1);

    // Removal makes the reference invalid, and a second removal reports false. The near
    // connection, still at cost 100, is then the sole link between the floors, so the search takes
    // it again.
    EXPECT_TRUE(level.mesh.RemoveDynamicConnection(far));
    EXPECT_FALSE(level.mesh.IsValidPolyRef(far));
    EXPECT_EQ(level.mesh.GetOffMeshConnectionByRef(far), nullptr);
    EXPECT_FALSE(level.mesh.RemoveDynamicConnection(far));
    EXPECT_FALSE(uses(far));
    EXPECT_TRUE(uses(near));
}

TEST(NavMeshQueryTest, ADynamicConnectionMayEndInTheNeighbourTileItLeavesTowards)
{
    const NavMeshBake bake = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings());
    Runtime level(bake.blob);
    // The border between the tiles is at x 9.6, so the ends lie 0.4 before and 0.6 beyond it.
    const float start[3] = {9.2f, 0, 8.5f};
    const float end[3] = {10.2f, 0, 8.5f};
    const PolyRef connection = level.mesh.AddDynamicConnection(start, end, 0, true, 0);
    ASSERT_NE(connection, 0u);
    const OffMeshConnection* con = level.mesh.GetOffMeshConnectionByRef(connection);
    ASSERT_NE(con, nullptr);
    // It lives in the start's tile and lands in the +x neighbour.
    EXPECT_EQ(level.mesh.DecodeTile(connection), level.mesh.DecodeTile(level.Nearest(start)));
    EXPECT_EQ(con->side, 0);
    float a[3], b[3];
    // Named for the direction tested: from is the polygon under the connection's end, in the
    // neighbour tile.
    const PolyRef from = level.Nearest(end, b);
    const PolyRef to = level.Nearest(start, a);
    ASSERT_NE(level.mesh.DecodeTile(from), level.mesh.DecodeTile(to));
    // Both ends link to it: it can be entered from the neighbour side too.
    float left[3], right[3];
    uint8_t fromType = 0, toType = 0;
    // Portal points exist only between linked polygons, so success shows that the neighbour's
    // polygon links to the connection. The same call must fail after removal.
    EXPECT_TRUE(Succeeded(level.query.GetPortalPoints(from, connection, left, right, &fromType, &toType)));
    EXPECT_EQ(toType, kPolyTypeOffMesh);
    EXPECT_TRUE(level.mesh.RemoveDynamicConnection(connection));
    EXPECT_TRUE(Failed(level.query.GetPortalPoints(from, connection, left, right, &fromType, &toType)));
}

TEST(NavMeshQueryTest, AOneWayConnectionIsNotTakenBackwards)
{
    const NavMeshBake bake = IslandLevel();
    Runtime level(bake.blob);
    const float a[3] = {3.5f, 0, 5}, b[3] = {6.5f, 0, 5};
    // The false makes it one-way, from the west floor to the east floor.
    const PolyRef connection = level.mesh.AddDynamicConnection(a, b, 0, false, 0);
    ASSERT_NE(connection, 0u);
    const float west[3] = {1, 0, 5}, east[3] = {9, 0, 5};
    float eastOnMesh[3];
    const PolyRef eastPoly = level.Nearest(east, eastOnMesh);
    std::vector<PolyRef> forward = level.Path(west, east);
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(forward.back(), eastPoly);
    float westOnMesh[3];
    const PolyRef westPoly = level.Nearest(west, westOnMesh);
    // The west floor cannot be reached, yet the search returns a path to the closest polygon it
    // could get to. The path is therefore not empty, but it must not end at westPoly.
    std::vector<PolyRef> backward = level.Path(east, west);
    ASSERT_FALSE(backward.empty());
    EXPECT_NE(backward.back(), westPoly);
    for (PolyRef ref : backward)
        EXPECT_NE(ref, connection);
}

TEST(NavMeshQueryTest, ASlicedSearchEndsInTheOneShotPath)
{
    const NavMeshBake bake = BakeNavMesh(GridLevel(8, 8), NavMeshBakeSettings());
    Runtime level(bake.blob);
    // Near opposite corners of a grid 8 * 9.6 = 76.8 wide, to make the search long enough to be
    // split.
    const float from[3] = {0.5f, 0, 0.5f};
    const float to[3] = {76.0f, 0, 76.0f};
    float a[3], b[3];
    const PolyRef start = level.Nearest(from, a);
    const PolyRef end = level.Nearest(to, b);
    ASSERT_NE(start, 0u);
    ASSERT_NE(end, 0u);
    // The one-shot search is finished before the sliced one starts, because both keep their state
    // in level.query. Ending at the target shows that the path is complete and not a partial one.
    const std::vector<PolyRef> whole = level.Path(from, to);
    ASSERT_EQ(whole.back(), end);

    ASSERT_TRUE(InProgress(level.query.InitSlicedFindPath(start, end, a, b, level.filter)));
    int updates = 0;
    Status status = kInProgress;
    // The limit of 1000 turns a search that never finishes into a failure instead of a hang.
    while (InProgress(status) && updates < 1000) {
        int done = 0;
        status = level.query.UpdateSlicedFindPath(100, &done);
        EXPECT_LE(done, 100);
        ++updates;
    }
    // More than one update means the search really was paused and resumed, which a single slice
    // would not show.
    EXPECT_GT(updates, 1);
    std::vector<PolyRef> sliced(kMaxPath);
    int count = 0;
    ASSERT_TRUE(Succeeded(level.query.FinalizeSlicedFindPath(sliced.data(), &count, kMaxPath)));
    sliced.resize(count);
    EXPECT_EQ(sliced, whole);
}

TEST(NavMeshQueryTest, ATileReAddedUnderItsReferenceKeepsSlotAndSalt)
{
    const NavMeshBake bake = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings());
    Runtime level(bake.blob);
    // In the second tile, which starts at x 9.6, and clear of the ramp and platform that end at z
    // 3.5.
    const float p[3] = {15.0f, 0, 8.0f};
    const PolyRef before = level.Nearest(p);
    ASSERT_NE(before, 0u);
    const MeshTile* tile = level.mesh.GetTile(static_cast<int>(level.mesh.DecodeTile(before)));
    const TileRef tileRef = level.mesh.GetTileRef(tile);
    uint32_t storedRef = 0;
    int32_t size = 0;
    const uint8_t* stored = FindMeshSetTile(bake.blob.data(), bake.blob.size(), level.mesh,
                                            static_cast<int>(level.mesh.DecodeTile(before)), &storedRef, &size);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(storedRef, tileRef);
    // The mesh takes over the buffer of a tile added with true, so each call needs a fresh one. It
    // comes from malloc, to match the free used on a buffer the mesh does not take.
    auto copy = [&] {
        auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
        std::memcpy(data, stored, static_cast<size_t>(size));
        return data;
    };

    ASSERT_TRUE(Succeeded(level.mesh.RemoveTile(tileRef, nullptr, nullptr)));
    EXPECT_FALSE(level.mesh.IsValidPolyRef(before));
    // The search box reaches down to x 13, short of the first tile, so removing this one leaves
    // nothing to find.
    EXPECT_EQ(level.Nearest(p), 0u);
    TileRef added = 0;
    // Passing the old reference asks for the same slot and salt, which is what makes polygon
    // references held from before valid again.
    ASSERT_TRUE(Succeeded(level.mesh.AddTile(copy(), size, true, tileRef, &added)));
    EXPECT_EQ(added, tileRef);
    EXPECT_TRUE(level.mesh.IsValidPolyRef(before));
    EXPECT_EQ(level.Nearest(p), before);
    // Links across the border came back too.
    const float west[3] = {2.0f, 0, 8.0f};
    EXPECT_EQ(level.Path(west, p).back(), before);

    // Restored under a new salt, the old references are gone.
    ASSERT_TRUE(Succeeded(level.mesh.RemoveTile(tileRef, nullptr, nullptr)));
    // The slot stays the same and only the salt goes up by one, so references made under the old
    // salt no longer match even though the same tile data is back.
    const uint32_t salt = level.mesh.DecodeSalt(tileRef) + 1;
    const TileRef renewed = level.mesh.EncodePolyId(salt, level.mesh.DecodeTile(tileRef), 0);
    ASSERT_TRUE(Succeeded(level.mesh.AddTile(copy(), size, true, renewed, &added)));
    EXPECT_EQ(added, renewed);
    EXPECT_FALSE(level.mesh.IsValidPolyRef(before));
    EXPECT_NE(level.Nearest(p), 0u);
    // A slot in use refuses another tile.
    uint8_t* again = copy();
    EXPECT_TRUE(Failed(level.mesh.AddTile(again, size, true, renewed, nullptr)));
    // A refused tile stays with the caller, so the buffer is freed here; after a successful add
    // this would free memory the mesh still uses.
    std::free(again);
}

}  // namespace navmesh_query_tests
