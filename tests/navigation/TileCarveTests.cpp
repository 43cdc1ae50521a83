#include "Runtime/navigation/carving/TileCarver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/navigation/carving/CarveHull.h"
#include "Runtime/navigation/carving/CarveTile.h"
#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileDataCheck.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "tests/ConsoleCapture.h"
#include "tests/navigation/CarveTestSupport.h"

namespace tile_carve_tests {

using namespace Navigation;
using namespace carve_test;

struct Mesh {
    std::vector<uint8_t> blob;
    TileMesh mesh;

    explicit Mesh(std::vector<uint8_t> bytes) : blob(std::move(bytes))
    {
        EXPECT_TRUE(Succeeded(LoadMeshSet(blob.data(), blob.size(), mesh)));
    }
    const MeshTile& Tile(int slot = 0) const { return *mesh.GetTile(slot); }
    // The tile's data without its link section, which the mesh fills with
    // references of the tile's current salt.
    std::vector<uint8_t> Bytes(int slot = 0) const
    {
        const MeshTile& tile = Tile(slot);
        const auto* links = reinterpret_cast<const uint8_t*>(tile.links);
        if (links == nullptr)
            return std::vector<uint8_t>(tile.data, tile.data + tile.dataSize);
        const uint8_t* data = tile.data;
        std::vector<uint8_t> bytes(data, links);
        bytes.insert(bytes.end(), links + size_t(tile.header->maxLinkCount) * sizeof(Link), data + tile.dataSize);
        return bytes;
    }
    // Puts the baked tile back into the slot.
    void Restore(int slot = 0)
    {
        uint32_t ref = 0;
        int32_t size = 0;
        const uint8_t* baked = FindMeshSetTile(blob.data(), blob.size(), mesh, slot, &ref, &size);
        ASSERT_NE(baked, nullptr);
        const TileRef current = mesh.GetTileRef(&Tile(slot));
        ASSERT_TRUE(Succeeded(mesh.RemoveTile(current, nullptr, nullptr)));
        auto* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
        std::memcpy(copy, baked, size_t(size));
        const TileRef again = mesh.EncodePolyId(Tile(slot).salt, uint32_t(slot), 0);
        ASSERT_TRUE(Succeeded(mesh.AddTile(copy, size, true, again, nullptr)));
    }
};

Vector3f Centre(const MeshTile& tile)
{
    Vector3f c;
    for (int i = 0; i < 3; ++i)
        c[i] = (tile.header->bmin[i] + tile.header->bmax[i]) * 0.5f;
    return c;
}

// The hull of the box lo..hi (carver coordinates).
CarveHull BoxHull(const Vector3f& lo, const Vector3f& hi)
{
    CarveHull hull;
    for (int axis = 0; axis < 3; ++axis) {
        float* low = hull.planes[hull.planeCount++];
        float* high = hull.planes[hull.planeCount++];
        low[axis] = -1;
        low[3] = lo[axis];
        high[axis] = 1;
        high[3] = -hi[axis];
    }
    return hull;
}

bool Inside(const CarveHull& hull, const Vector3f& p)
{
    for (int k = 0; k < hull.planeCount; ++k) {
        const float* plane = hull.planes[k];
        if (plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] > 0)
            return false;
    }
    return true;
}

// Area seen from above of the carver's polygons.
double Area(const TileCarver& carver)
{
    double area = 0;
    for (const CarvePolygon& polygon : carver.GetPolygons())
        for (int k = 0; k < polygon.vertCount; ++k) {
            const Vector3f& a = carver.GetVertices()[polygon.verts[k]];
            const Vector3f& b = carver.GetVertices()[polygon.verts[(k + 1) % polygon.vertCount]];
            area += 0.5 * (double(a.z) * b.x - double(a.x) * b.z);
        }
    return area;
}

TileCarver Loaded(const MeshTile& tile)
{
    TileCarver carver(TileCarver::GridStep(*tile.header));
    EXPECT_TRUE(carver.Load(tile, Centre(tile)));
    return carver;
}

CarveObstacle Obstacle(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                       const Vector3f& halfExtents)
{
    CarveObstacle obstacle;
    obstacle.matrix.ComposeTRS(position, rotation, scale);
    obstacle.halfExtents = halfExtents;
    const AABB box = AABB::TransformByCorners(AABB(Vector3f(0, 0, 0), halfExtents), obstacle.matrix);
    obstacle.worldMin = box.m_Center - box.m_Extent;
    obstacle.worldMax = box.m_Center + box.m_Extent;
    return obstacle;
}

const Quaternionf kNoTurn(0, 0, 0, 1);

Quaternionf YTurn(float radians) { return QuaternionFromEulerRadians({0, radians, 0}); }

TEST(TileCarverTest, TheGridOfATile32WideHashesSnappedPointsIntoTheirBucketsAndLoadingKeepsTheNumbering)
{
    const Mesh mesh(TileBlob({WriteHandTile(Square())}));
    EXPECT_EQ(TileCarver::GridStep(*mesh.Tile().header), 1.0f / 512);

    TileCarver carver(1.0f / 512);
    const struct {
        Vector3f point;
        uint32_t bucket;
    } table[] = {{{0, 0, 0}, 0},
                 {{1.5f, -0.5f, 2.25f}, 896},
                 {{-3.0f, 0.125f, -7.5f}, 3392},
                 {{-15.998046875f, -0.5f, 15.5f}, 835}};
    for (const auto& row : table) {
        EXPECT_EQ(carver.BucketOf(row.point), row.bucket);
        const uint16_t index = carver.FindOrAddVertex(row.point);
        EXPECT_EQ(carver.GetBucket(row.bucket).front(), index);
        // A point within half a step finds the same vertex.
        EXPECT_EQ(carver.FindOrAddVertex(row.point + Vector3f(0.4f / 512, -0.4f / 512, 0)), index);
    }
    EXPECT_EQ(carver.GetVertices().size(), 4u);
    EXPECT_EQ(carver.Snap({0.3f / 512, 0.7f / 512, -0.7f / 512}), Vector3f(0, 1.0f / 512, -1.0f / 512));

    const TileCarver loaded = Loaded(mesh.Tile());
    ASSERT_EQ(loaded.GetVertices().size(), 4u);
    EXPECT_EQ(loaded.GetVertices()[2], Vector3f(16, -0.5f, 16));
    EXPECT_EQ(loaded.GetPolygons().size(), 2u);
    EXPECT_EQ(loaded.GetPolygons()[1].verts[1], 2);
    EXPECT_EQ(loaded.GetSources(), (std::vector<int32_t>{0, 1}));

    // No grid fits a tile without width.
    TileHeader flat = *mesh.Tile().header;
    flat.bmax[0] = flat.bmin[0];
    EXPECT_EQ(TileCarver::GridStep(flat), 0.0f);
}

TEST(TileCarverTest, HullsAreTheBoxFacesGrownByTheAgentThenTheWorldBoxWhereNoAxisIsAligned)
{
    const Mesh mesh(TileBlob({WriteHandTile(Square())}));
    const TileHeader& header = *mesh.Tile().header;  // radius 0.5, height 2
    const Vector3f centre = Centre(mesh.Tile());
    const Vector3f half(1, 1, 1);

    const auto hullOf = [&](float degrees, const Vector3f& scale) {
        const CarveObstacle o = Obstacle({16, 0.5f, 16}, YTurn(degrees * 3.14159265f / 180), scale, half);
        return BuildCarveHull(o.matrix, o.halfExtents, o.worldMin, o.worldMax, header, centre);
    };
    EXPECT_EQ(hullOf(0, {1, 1, 1})->planeCount, 6);
    EXPECT_EQ(hullOf(9, {1, 1, 1})->planeCount, 6);
    EXPECT_FALSE(hullOf(0, {1, 0, 1}).has_value());

    // Grown by the radius sideways, the height downward, nothing upward.
    const CarveHull straight = *hullOf(0, {1, 1, 1});
    const float e = 1e-3f;
    EXPECT_TRUE(Inside(straight, {1.5f - e, 0.5f, 0}));
    EXPECT_FALSE(Inside(straight, {1.5f + e, 0.5f, 0}));
    EXPECT_TRUE(Inside(straight, {0, -3 + e, -1.5f + e}));
    EXPECT_FALSE(Inside(straight, {0, -3 - e, 0}));
    EXPECT_TRUE(Inside(straight, {0, 1 - e, 0}));
    EXPECT_FALSE(Inside(straight, {0, 1 + e, 0}));

    // At 45 degrees x and z are bounded by the grown world box too, x first.
    const CarveHull turned = *hullOf(45, {1, 1, 1});
    ASSERT_EQ(turned.planeCount, 10);
    const float reach = std::sqrt(2.0f) + 0.5f;
    const float expected[4][4] = {{-1, 0, 0, -reach}, {1, 0, 0, -reach}, {0, 0, -1, -reach}, {0, 0, 1, -reach}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(turned.planes[6 + k][c], expected[k][c], 1e-5f) << k << " " << c;
    // The grown turned box reaches past the grown world box, which cuts it off.
    EXPECT_TRUE(Inside(turned, {reach - e, 0, 0}));
    EXPECT_FALSE(Inside(turned, {reach + e, 0, 0}));
}

TEST(TileCarverTest, PolygonsOutsideAPlaneStayInsideTheHullVanishAndTouchingWithinAStepCutsNothing)
{
    const Mesh mesh(TileBlob({WriteHandTile(Square())}));
    const float q = 1.0f / 512;
    const double whole = 32.0 * 32.0;
    struct Case {
        const char* name;
        CarveHull hull;
        bool cut;
        size_t polygons;
        double area;
    };
    const Case cases[] = {
        {"beside the tile", BoxHull({17, -1, -20}, {20, 1, 20}), false, 2, whole},
        {"over the whole tile", BoxHull({-17, -1, -17}, {17, 1, 17}), true, 0, 0},
        // Overlapping the edge x = 16 by less than a step: the polygon is
        // rebuilt and nothing is lost.
        {"touching an edge", BoxHull({16 - 0.4f * q, -1, -20}, {20, 1, 20}), true, 2, whole},
        {"a strip of the edge", BoxHull({15, -1, -20}, {20, 1, 20}), true, 2, 31 * 32.0},
        {"a hole", BoxHull({-2, -1, -3}, {2, 1, 3}), true, 0, whole - 24},
    };
    for (const Case& c : cases) {
        TileCarver carver = Loaded(mesh.Tile());
        EXPECT_EQ(carver.CarveHulls({c.hull}), c.cut) << c.name;
        if (c.polygons != 0 || !c.cut)
            EXPECT_EQ(carver.GetPolygons().size(), c.polygons) << c.name;
        if (std::string(c.name) == "over the whole tile")
            EXPECT_TRUE(carver.GetPolygons().empty());
        EXPECT_NEAR(Area(carver), c.area, 1e-3) << c.name;
        for (const CarvePolygon& polygon : carver.GetPolygons())
            EXPECT_LE(polygon.vertCount, kMaxPolyVerts);
    }
    // Kept polygons are the baked ones, unchanged.
    TileCarver carver = Loaded(mesh.Tile());
    carver.CarveHulls({BoxHull({17, -1, -20}, {20, 1, 20})});
    EXPECT_EQ(carver.GetPolygons()[0].modified, 0);
    EXPECT_EQ(carver.GetPolygons()[1].verts[2], 3);
}

TEST(TileCarverTest, TrianglesMergeIntoConvexPiecesOfAtMostSixCornersWithoutStraightCorners)
{
    using Piece = std::vector<Vector3f>;
    const Vector3f a(0, 0, 0), b(0, 0, 1), c(1, 0, 1), d(1, 0, 0);
    std::vector<Piece> square = {{a, b, c}, {a, c, d}};
    TileCarver::MergeIntoConvexPieces(square);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].size(), 4u);

    // A merged corner at m turning by 0.005 is too straight; by 0.02 it is not.
    for (const float bulge : {0.005f, 0.02f}) {
        const Vector3f m(0.5f, 0, 1 + bulge);
        std::vector<Piece> pieces = {{a, b, m}, {a, m, c}};
        TileCarver::MergeIntoConvexPieces(pieces);
        EXPECT_EQ(pieces.size(), bulge < 0.01f ? 2u : 1u) << bulge;
    }

    // The first piece takes the fan over an octagon from the last piece on
    // until a seventh corner would be needed.
    std::vector<Vector3f> ring;
    for (int i = 0; i < 8; ++i) {
        const float angle = -float(i) * 3.14159265f / 4;
        ring.push_back({std::cos(angle), 0, std::sin(angle)});
    }
    std::vector<Piece> fan = {{ring[0], ring[1], ring[2]}};
    for (size_t i = 6; i >= 2; --i)
        fan.push_back({ring[0], ring[i], ring[i + 1]});
    TileCarver::MergeIntoConvexPieces(fan);
    ASSERT_EQ(fan.size(), 2u);
    EXPECT_EQ(fan[0].size(), 6u);
    EXPECT_EQ(fan[1].size(), 4u);
}

TEST(TileCarverTest, WeldingKeepsUsedVerticesInOrderOfUseAndCodesSharedEdgesBothWays)
{
    const Mesh mesh(TileBlob({WriteHandTile(Square())}));
    TileCarver carver = Loaded(mesh.Tile());
    carver.FindOrAddVertex({5, 0, 5});  // used by no polygon
    ASSERT_TRUE(carver.CarveHulls({BoxHull({-2, -1, -3}, {2, 1, 3})}));
    carver.Weld();
    const std::vector<CarvePolygon>& polygons = carver.GetPolygons();
    std::vector<bool> used(carver.GetVertices().size(), false);
    size_t next = 0;
    int shared = 0;
    for (size_t p = 0; p < polygons.size(); ++p)
        for (int k = 0; k < polygons[p].vertCount; ++k) {
            const uint16_t v = polygons[p].verts[k];
            if (!used[v]) {
                EXPECT_EQ(v, next++);
                used[v] = true;
            }
            const uint16_t code = polygons[p].neis[k];
            if (code == 0)
                continue;
            ++shared;
            const CarvePolygon& other = polygons[code - 1u];
            const uint16_t to = polygons[p].verts[(k + 1) % polygons[p].vertCount];
            bool back = false;
            for (int j = 0; j < other.vertCount; ++j)
                back = back || (other.verts[j] == to && other.verts[(j + 1) % other.vertCount] == v &&
                                other.neis[j] == p + 1);
            EXPECT_TRUE(back) << p << " " << k;
        }
    EXPECT_EQ(next, carver.GetVertices().size());
    EXPECT_GT(shared, 0);
    for (const Vector3f& v : carver.GetVertices())
        EXPECT_NE(v, Vector3f(5, 0, 5));
}

TEST(TileCarverTest, VertexIndicesPast16BitsAreRefused)
{
    TileCarver carver(1.0f / 512);
    for (int i = 0; i < TileCarver::kMaxVertices; ++i)
        carver.FindOrAddVertex({float(i % 256), 0, float(i / 256)});
    EXPECT_FALSE(carver.HasVertexOverflow());
    carver.FindOrAddVertex({-1, 0, -1});
    EXPECT_TRUE(carver.HasVertexOverflow());
    EXPECT_EQ(carver.GetVertices().size(), size_t(TileCarver::kMaxVertices));
}

// ---- Carved tile assembly

TEST(CarveTileTest, CarvedPiecesGetFanDetailsKeptPolygonsTheirOwnAndTheTileStaysSound)
{
    Mesh mesh(TileBlob({WriteHandTile(Square())}));
    const uint32_t salt = mesh.Tile().salt;
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({8, 0.5f, 8}, kNoTurn, {1, 1, 1}, {1, 1, 1})}));
    const MeshTile& tile = mesh.Tile();
    EXPECT_EQ(tile.salt, salt);
    ASSERT_TRUE(IsTileDataSound(tile.data, size_t(tile.dataSize)));
    const TileHeader& h = *tile.header;
    EXPECT_EQ(h.bvNodeCount, 0);
    EXPECT_EQ(tile.bvTree, nullptr);
    EXPECT_EQ(h.detailMeshCount, h.polyCount);
    EXPECT_EQ(h.offMeshBase, h.polyCount);
    int triangles = 0;
    int quads = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        const Poly& poly = tile.polys[i];
        const DetailMesh& detail = tile.detailMeshes[i];
        EXPECT_EQ(detail.vertCount, 0);
        ASSERT_EQ(detail.triCount, poly.vertCount - 2);
        const DetailTri* tris = &tile.detailTris[detail.triBase];
        const std::vector<uint16_t> first = {tris[0].v[0], tris[0].v[1], tris[0].v[2]};
        EXPECT_EQ(first, (std::vector<uint16_t>{0, 1, 2}));
        if (poly.vertCount == 3) {
            ++triangles;
            EXPECT_EQ(tris[0].edgeFlags, 21);
        }
        if (poly.vertCount == 4) {
            ++quads;
            EXPECT_EQ(tris[0].edgeFlags, 5);
            EXPECT_EQ(std::vector<uint16_t>({tris[1].v[0], tris[1].v[1], tris[1].v[2]}),
                      (std::vector<uint16_t>{0, 2, 3}));
            EXPECT_EQ(tris[1].edgeFlags, 20);
        }
        EXPECT_EQ(poly.flags, 1u);
    }
    EXPECT_GT(triangles + quads, 0);

    // The hole answers no ground; the rest of the tile does.
    float height = 0;
    const float inHole[3] = {8, 0, 8};
    const float outside[3] = {24, 0, 24};
    bool holeHasGround = false;
    bool restHasGround = false;
    for (int i = 0; i < h.polyCount; ++i) {
        holeHasGround = holeHasGround || mesh.mesh.GetPolyHeight(&tile, &tile.polys[i], inHole, &height);
        restHasGround = restHasGround || mesh.mesh.GetPolyHeight(&tile, &tile.polys[i], outside, &height);
    }
    EXPECT_FALSE(holeHasGround);
    EXPECT_TRUE(restHasGround);
}

TEST(CarveTileTest, PathsGoAroundTheHoleAndReferencesFromBeforeTheRestoreAreStale)
{
    Mesh mesh(TileBlob({WriteHandTile(Square())}));
    MeshQuery query;
    ASSERT_TRUE(Succeeded(query.Init(&mesh.mesh, 256)));
    const QueryFilter filter;
    const float extents[3] = {1, 2, 1};
    const float from[3] = {4, 0, 16};
    const float to[3] = {28, 0, 16.5f};
    const auto nearest = [&](const float* p, float* on) {
        PolyRef ref = 0;
        query.FindNearestPoly(p, extents, filter, &ref, on);
        return ref;
    };
    float a[3];
    const PolyRef before = nearest(from, a);
    ASSERT_NE(before, 0u);

    mesh.Restore();
    EXPECT_FALSE(mesh.mesh.IsValidPolyRef(before));
    // A wall across the middle with room to pass at both ends.
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({16, 0.5f, 16}, kNoTurn, {1, 1, 1}, {1, 1, 12})}));
    float b[3];
    const PolyRef start = nearest(from, a);
    const PolyRef end = nearest(to, b);
    ASSERT_NE(start, 0u);
    ASSERT_NE(end, 0u);
    PolyRef path[64];
    int count = 0;
    ASSERT_TRUE(Succeeded(query.FindPath(start, end, a, b, filter, path, &count, 64)));
    float corners[64 * 3];
    uint8_t flags[64];
    PolyRef refs[64];
    int cornerCount = 0;
    ASSERT_TRUE(Succeeded(query.FindStraightPath(a, b, path, count, corners, flags, refs, &cornerCount, 64)));
    ASSERT_GE(cornerCount, 3);
    EXPECT_NEAR(corners[(cornerCount - 1) * 3], 28, 1e-3f);
    // Around an end of the wall: every corner outside the grown box (1.5 by 12.5 across).
    for (int i = 0; i < cornerCount; ++i) {
        const float* c = &corners[i * 3];
        EXPECT_FALSE(std::fabs(c[0] - 16) < 1.49f && std::fabs(c[2] - 16) < 12.49f) << c[0] << " " << c[2];
    }
}

TEST(CarveTileTest, KeptPolygonsCopyTheirDetailAndCarvingTheBakedTileAgainGivesTheSameBytes)
{
    const NavMeshBake bake = BakedTile();
    Mesh mesh(bake.blob);
    const std::vector<uint8_t> baked = mesh.Bytes();
    const std::vector<CarveObstacle> obstacles = {
        Obstacle({2, 0.5f, 2}, kNoTurn, {1, 1, 1}, {0.5f, 1, 0.5f}),
        Obstacle({7, 0.5f, 5}, YTurn(0.6f), {1, 2, 1}, {0.7f, 0.5f, 0.3f}),
        Obstacle({5, 0.5f, 8}, kNoTurn, {2, 1, 1}, {0.5f, 1, 0.5f})};
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, obstacles));
    const std::vector<uint8_t> first = mesh.Bytes();
    EXPECT_TRUE(IsTileDataSound(mesh.Tile().data, size_t(mesh.Tile().dataSize)));
    EXPECT_NE(first, baked);

    // A kept polygon's detail mesh is a copy of its baked one.
    const MeshTile& tile = mesh.Tile();
    Mesh bakedMesh(bake.blob);
    const MeshTile& source = bakedMesh.Tile();
    int kept = 0;
    for (int i = 0; i < tile.header->polyCount; ++i) {
        const DetailMesh& d = tile.detailMeshes[i];
        if (d.vertCount == 0 && d.triCount == tile.polys[i].vertCount - 2)
            continue;  // a carved piece's fan (or a baked polygon without inner detail)
        ++kept;
        bool found = false;
        for (int j = 0; j < source.header->polyCount && !found; ++j) {
            const DetailMesh& s = source.detailMeshes[j];
            found = s.vertCount == d.vertCount && s.triCount == d.triCount &&
                    std::memcmp(&source.detailVerts[s.vertBase * 3], &tile.detailVerts[d.vertBase * 3],
                                size_t(d.vertCount) * 12) == 0 &&
                    std::memcmp(&source.detailTris[s.triBase], &tile.detailTris[d.triBase],
                                size_t(d.triCount) * sizeof(DetailTri)) == 0;
        }
        EXPECT_TRUE(found) << i;
    }
    EXPECT_GT(kept, 0);

    mesh.Restore();
    EXPECT_EQ(mesh.Bytes(), baked);
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, obstacles));
    EXPECT_EQ(mesh.Bytes(), first);
}

TEST(CarveTileTest, HeightMeshPiecesEachTakeTheWholeHeightMeshOfTheirPolygon)
{
    HandTile square = Square();
    square.heightMesh = true;
    Mesh mesh(TileBlob({WriteHandTile(square)}));
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({8, 0.5f, 16}, kNoTurn, {1, 1, 1}, {1, 1, 40})}));
    const MeshTile& tile = mesh.Tile();
    ASSERT_TRUE(IsTileDataSound(tile.data, size_t(tile.dataSize)));
    ASSERT_GE(tile.header->polyCount, 2);
    for (int i = 0; i < tile.header->polyCount; ++i) {
        const DetailMesh& detail = tile.detailMeshes[i];
        // One triangle, the source's, over its three corners.
        ASSERT_EQ(detail.triCount, 1);
        EXPECT_EQ(detail.vertCount, 3);
        const DetailTri& tri = tile.detailTris[detail.triBase];
        EXPECT_EQ(tri.edgeFlags, 0);
        for (uint16_t v : tri.v)
            EXPECT_GE(v, tile.polys[i].vertCount);
    }
    float height = -1;
    const float point[3] = {28, 3, 20};
    bool found = false;
    for (int i = 0; i < tile.header->polyCount && !found; ++i)
        found = mesh.mesh.GetPolyHeight(&tile, &tile.polys[i], point, &height);
    EXPECT_TRUE(found);
    EXPECT_NEAR(height, 0, 1e-4f);
}

TEST(CarveTileTest, OffMeshConnectionsFollowTheGroundPolygonsWithTheirBakedEnds)
{
    HandTile square = Square();
    square.offMeshVerts = {4, 0, 4, 28, 0, 28, 28, 0, 4, 4, 0, 28};
    Mesh mesh(TileBlob({WriteHandTile(square)}));
    const MeshTile& before = mesh.Tile();
    ASSERT_EQ(before.header->offMeshConCount, 2);
    std::vector<OffMeshConnection> baked(before.offMeshCons, before.offMeshCons + 2);
    ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({16, 0.5f, 16}, kNoTurn, {1, 1, 1}, {2, 1, 2})}));
    const MeshTile& tile = mesh.Tile();
    ASSERT_TRUE(IsTileDataSound(tile.data, size_t(tile.dataSize)));
    const int np = tile.header->offMeshBase;
    ASSERT_EQ(tile.header->offMeshConCount, 2);
    EXPECT_EQ(tile.header->polyCount, np + 2);
    for (int i = 0; i < 2; ++i) {
        const Poly& poly = tile.polys[np + i];
        EXPECT_EQ(poly.GetType(), kPolyTypeOffMesh);
        EXPECT_EQ(tile.offMeshCons[i].poly, np + i);
        EXPECT_EQ(tile.offMeshCons[i].userId, baked[size_t(i)].userId);
        for (int k = 0; k < 2; ++k)
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(tile.verts[poly.verts[k] * 3 + a], baked[size_t(i)].pos[k * 3 + a]);
                EXPECT_EQ(poly.verts[k], tile.header->vertCount - 4 + 2 * i + k);
            }
    }
    for (int i = 0; i < np; ++i)
        EXPECT_EQ(tile.polys[i].GetType(), kPolyTypeGround);
}

TEST(CarveTileTest, OpenEdgesWithin001OfTheBoundsAreCodedAsBorders)
{
    for (const float offset : {0.005f, 0.02f}) {
        HandTile square = Square();
        square.bmax[0] = 32 + offset;
        Mesh mesh(TileBlob({WriteHandTile(square)}));
        ASSERT_TRUE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({8, 0.5f, 8}, kNoTurn, {1, 1, 1}, {1, 1, 1})}));
        const MeshTile& tile = mesh.Tile();
        int heading = 0;
        for (int i = 0; i < tile.header->polyCount; ++i) {
            const Poly& poly = tile.polys[i];
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* a = &tile.verts[poly.verts[k] * 3];
                const float* b = &tile.verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                if (std::fabs(a[0] - 32) < 0.01f && std::fabs(b[0] - 32) < 0.01f && b[2] < a[2]) {
                    ++heading;
                    EXPECT_EQ(poly.neis[k], offset < 0.01f ? 0x8000 : 0) << offset;
                }
            }
        }
        EXPECT_GT(heading, 0) << offset;
    }
}

TEST(CarveTileTest, ACarveThatFailsACheckLeavesTheRestoredTileAndNamesTheCause)
{
    // Room for 2 polygons: a hole needs more.
    {
        Mesh mesh(TileBlob({WriteHandTile(Square())}, 2));
        const std::vector<uint8_t> restored = mesh.Bytes();
        ConsoleCapture console;
        EXPECT_FALSE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({8, 0.5f, 8}, kNoTurn, {1, 1, 1}, {1, 1, 1})}));
        EXPECT_EQ(mesh.Bytes(), restored);
        const std::string text = console.Text();
        EXPECT_NE(text.find("NavMesh carving failed. Too many polygons created ("), std::string::npos) << text;
        EXPECT_NE(text.find(" where maximum is 2)"), std::string::npos) << text;
    }
    // A tile without width has no welding grid.
    {
        HandTile square = Square();
        square.bmax[0] = 0;
        square.tileX = 3;
        Mesh mesh(TileBlob({WriteHandTile(square)}));
        const std::vector<uint8_t> restored = mesh.Bytes();
        ConsoleCapture console;
        EXPECT_FALSE(CarveTile(mesh.Tile(), mesh.mesh, {Obstacle({8, 0.5f, 8}, kNoTurn, {1, 1, 1}, {1, 1, 1})}));
        EXPECT_EQ(mesh.Bytes(), restored);
        EXPECT_NE(console.Text().find("NavMesh carving failed. Tile (3, 0, 0) has no width"), std::string::npos)
            << console.Text();
    }
}

}  // namespace tile_carve_tests
