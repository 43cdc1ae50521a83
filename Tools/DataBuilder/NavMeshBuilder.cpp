/*
 * Bakes level geometry into a tiled navigation mesh and serialises it for the runtime. BakeNavMesh
 * divides the ground plan into square tiles, runs Recast on one tile at a time through BakeTile,
 * and passes the polygons to WriteNavMeshTile, which lays out one binary tile. The tiles go into
 * one blob behind a common header, and AddNavMesh stores that blob in an asset. The tile writer
 * takes Detour's own parameter struct, so the same input can also go to Detour's builder. The
 * order of the sections in a tile and the slot numbers in the references are part of the stored
 * format.
 */
#include "Tools/DataBuilder/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileLayout.h"
#include "Tools/DataBuilder/DataBuilder.h"

using namespace Navigation;

// Takes the corners in order round the quad and splits it along p0 p2. The area is pushed twice
// because areas holds one entry per triangle, not per quad.
void NavMeshGeometry::AddQuad(const float* p0, const float* p1, const float* p2, const float* p3, uint8_t area)
{
    const int base = static_cast<int>(vertices.size() / 3);
    for (const float* p : {p0, p1, p2, p3})
        vertices.insert(vertices.end(), p, p + 3);
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    triangles.insert(triangles.end(), quad, quad + 6);
    areas.push_back(area);
    areas.push_back(area);
}

// With x0 < x1 and z0 < z1 the corner order gives a normal along +y, which Recast's slope test
// needs to count the floor as walkable; exchanging one pair of bounds would turn it face down.
void NavMeshGeometry::AddFloor(float x0, float z0, float x1, float z1, float y, uint8_t area)
{
    const float p0[3] = {x0, y, z0};
    const float p1[3] = {x0, y, z1};
    const float p2[3] = {x1, y, z1};
    const float p3[3] = {x1, y, z0};
    AddQuad(p0, p1, p2, p3, area);
}

// Adds the top as a floor and the four sides, but no underside. The sides are upright, so a slope
// limit below 90 degrees leaves them unwalkable and they act as obstacles; they carry the area
// just to keep one entry per triangle.
void NavMeshGeometry::AddBox(const float* bmin, const float* bmax, uint8_t area)
{
    const float x0 = bmin[0], y0 = bmin[1], z0 = bmin[2];
    const float x1 = bmax[0], y1 = bmax[1], z1 = bmax[2];
    AddFloor(x0, z0, x1, z1, y1, area);
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
                           {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    AddQuad(c[0], c[1], c[5], c[4], area);
    AddQuad(c[1], c[2], c[6], c[5], area);
    AddQuad(c[2], c[3], c[7], c[6], area);
    AddQuad(c[3], c[0], c[4], c[7], area);
}

namespace {

struct BVItem {
    uint16_t bmin[3];
    uint16_t bmax[3];
    int i;
};

template <int Axis>
int CompareItems(const void* va, const void* vb)
{
    const auto* a = static_cast<const BVItem*>(va);
    const auto* b = static_cast<const BVItem*>(vb);
    return a->bmin[Axis] < b->bmin[Axis] ? -1 : (a->bmin[Axis] > b->bmin[Axis] ? 1 : 0);
}

// Writes the subtree for items imin to imax - 1 depth first, a node before its children, and moves
// curNode past it. The range must hold at least one item, and nodes must be sized beforehand, as
// node is a reference into it. Halving by count and not by position keeps the depth logarithmic
// even when bounds coincide.
void Subdivide(BVItem* items, int imin, int imax, int& curNode, std::vector<BVNode>& nodes)
{
    const int inum = imax - imin;
    const int icur = curNode;
    BVNode& node = nodes[curNode++];
    if (inum == 1) {
        std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
        std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
        node.i = items[imin].i;
        return;
    }
    std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
    std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
    for (int i = imin + 1; i < imax; ++i)
        for (int a = 0; a < 3; ++a) {
            node.bmin[a] = std::min(node.bmin[a], items[i].bmin[a]);
            node.bmax[a] = std::max(node.bmax[a], items[i].bmax[a]);
        }
    const int ex = node.bmax[0] - node.bmin[0];
    const int ey = node.bmax[1] - node.bmin[1];
    const int ez = node.bmax[2] - node.bmin[2];
    int axis = 0;
    int longest = ex;
    if (ey > longest) {
        axis = 1;
        longest = ey;
    }
    if (ez > longest)
        axis = 2;
    std::qsort(items + imin, static_cast<size_t>(inum), sizeof(BVItem),
               axis == 0 ? &CompareItems<0> : (axis == 1 ? &CompareItems<1> : &CompareItems<2>));
    // Three items split into one and two. The nodes are then root, leaf, inner, leaf, leaf; the
    // root gets -5 and the inner node -3, so a search that misses a box can jump over its subtree.
    // Leaves keep a polygon index of zero or more, which tells them apart.
    const int isplit = imin + inum / 2;
    Subdivide(items, imin, isplit, curNode, nodes);
    Subdivide(items, isplit, imax, curNode, nodes);
    // Inner nodes hold minus the distance to the node after their subtree.
    nodes[icur].i = -(curNode - icur);
}

uint16_t QuantizeBound(float value, float origin, float factor)
{
    return static_cast<uint16_t>(std::clamp(static_cast<int>((value - origin) * factor), 0, 0xffff));
}

// Takes the bounds from the detail vertices, so height detail inside a polygon is covered and not
// just its corners.
std::vector<BVNode> BuildBVTree(const dtNavMeshCreateParams& params)
{
    const float quantFactor = 1.0f / params.cs;
    std::vector<BVItem> items(static_cast<size_t>(params.polyCount));
    for (int i = 0; i < params.polyCount; ++i) {
        BVItem& it = items[i];
        it.i = i;
        const unsigned int vb = params.detailMeshes[i * 4 + 0];
        const unsigned int ndv = params.detailMeshes[i * 4 + 1];
        const float* dv = &params.detailVerts[vb * 3];
        float bmin[3];
        float bmax[3];
        dtVcopy(bmin, dv);
        dtVcopy(bmax, dv);
        for (unsigned int j = 1; j < ndv; ++j) {
            dtVmin(bmin, &dv[j * 3]);
            dtVmax(bmax, &dv[j * 3]);
        }
        // The tree quantises every axis by the cell size.
        for (int a = 0; a < 3; ++a) {
            it.bmin[a] = QuantizeBound(bmin[a], params.bmin[a], quantFactor);
            it.bmax[a] = QuantizeBound(bmax[a], params.bmin[a], quantFactor);
        }
    }
    // A binary tree over n leaves has 2n - 1 nodes. Room for 2n is made in advance so that the
    // references in Subdivide stay valid, and the surplus is cut afterwards.
    std::vector<BVNode> nodes(static_cast<size_t>(params.polyCount) * 2);
    int count = 0;
    if (params.polyCount > 0)
        Subdivide(items.data(), 0, params.polyCount, count, nodes);
    nodes.resize(static_cast<size_t>(count));
    return nodes;
}

// Hands out the next count elements of the buffer and moves offset past them, so the sequence of
// calls is the layout of the tile. The pointers hold as long as the vector is not resized.
template <class T>
T* Section(std::vector<uint8_t>& data, size_t& offset, size_t count)
{
    T* section = reinterpret_cast<T*>(data.data() + offset);
    offset += count * sizeof(T);
    return section;
}

// Translates Recast's neighbour value into the tile's. A polygon index is stored plus one, which
// leaves 0 for an edge without a neighbour. Recast's 0xffff for no neighbour has the top bit set
// and direction 15, so it ends as 0, while 0x8001 becomes an external edge on side 2.
uint16_t EdgeCode(uint16_t stored)
{
    if (!(stored & 0x8000))
        return static_cast<uint16_t>(stored + 1);
    // Recast's portal directions 0..3 (x-, z+, x+, z-) become the border sides 4, 2, 0, 6.
    static constexpr uint16_t kSides[4] = {4, 2, 0, 6};
    const uint16_t dir = stored & 0xf;
    return dir < 4 ? static_cast<uint16_t>(kExternalEdge | kSides[dir]) : 0;
}

// Holds the intermediate results of one tile. The deleters are Recast's own free functions,
// matching its allocators, so a tile given up halfway still releases its stages when the bake goes
// out of scope.
struct TileBake {
    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid{nullptr, &rcFreeHeightField};
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf{nullptr, &rcFreeCompactHeightfield};
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> cset{nullptr, &rcFreeContourSet};
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> pmesh{nullptr, &rcFreePolyMesh};
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> dmesh{nullptr, &rcFreePolyMeshDetail};
};

// Recast's poly mesh and detail mesh of one tile, false when it holds no polygon.
bool BakeTile(rcContext& ctx, const NavMeshGeometry& geometry, const std::vector<unsigned char>& recastAreas,
              const rcConfig& cfg, TileBake& bake)
{
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);
    bake.solid.reset(rcAllocHeightfield());
    if (!bake.solid || !rcCreateHeightfield(&ctx, *bake.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                            cfg.ch))
        return false;
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), nverts,
                            geometry.triangles.data(), ntris, areas.data());
    // The slope test has marked the walkable triangles, and just those get their own area, so a
    // steep one stays unwalkable whatever its area. recastAreas needs an entry per triangle.
    for (int i = 0; i < ntris; ++i)
        if (areas[i] != RC_NULL_AREA)
            areas[i] = recastAreas[i];
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), nverts, geometry.triangles.data(), areas.data(),
                              ntris, *bake.solid, cfg.walkableClimb))
        return false;
    // The filters work on the solid spans and so come before the compact heightfield: low steps
    // within the climb height become walkable, then ledges and spaces too low for the agent are
    // taken out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *bake.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *bake.solid);
    bake.chf.reset(rcAllocCompactHeightfield());
    // The order matters: erosion takes the agent's radius off the walkable area, the distance
    // field measures what remains, and the regions grow from that field.
    if (!bake.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid, *bake.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *bake.chf) || !rcBuildDistanceField(&ctx, *bake.chf) ||
        !rcBuildRegions(&ctx, *bake.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;
    bake.cset.reset(rcAllocContourSet());
    if (!bake.cset || !rcBuildContours(&ctx, *bake.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *bake.cset))
        return false;
    bake.pmesh.reset(rcAllocPolyMesh());
    if (!bake.pmesh || !rcBuildPolyMesh(&ctx, *bake.cset, cfg.maxVertsPerPoly, *bake.pmesh))
        return false;
    bake.dmesh.reset(rcAllocPolyMeshDetail());
    if (!bake.dmesh || !rcBuildPolyMeshDetail(&ctx, *bake.pmesh, *bake.chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *bake.dmesh))
        return false;
    return bake.pmesh->npolys > 0;
}

void AppendValue(std::vector<uint8_t>& out, const void* value, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

// Returns an empty vector for input it cannot store, which BakeNavMesh treats as no tile. It
// counts first, fills the header from the counts, sizes the buffer from the header and then writes
// the sections. The vertex limit keeps 0xffff free as the marker for an unused corner. heightMesh
// does no more than set a header flag.
std::vector<uint8_t> WriteNavMeshTile(const dtNavMeshCreateParams& params, bool heightMesh)
{
    const int nvp = params.nvp;
    if (nvp > kMaxPolyVerts || params.vertCount <= 0 || params.vertCount >= 0xffff || params.polyCount <= 0 ||
        params.detailMeshes == nullptr)
        return {};
    // Off-mesh connections are stored by the tile that holds their start.
    std::vector<uint8_t> classes(static_cast<size_t>(params.offMeshConCount) * 2, 0);
    int storedCount = 0;
    int linkCount = 0;
    if (params.offMeshConCount > 0) {
        // The tile's y bounds are replaced by the real range of the surface plus the climb height,
        // so that a connection starting on a floor far above or below is not taken for this
        // tile's.
        float hmin = FLT_MAX;
        float hmax = -FLT_MAX;
        for (int i = 0; i < params.detailVertsCount; ++i) {
            hmin = std::min(hmin, params.detailVerts[i * 3 + 1]);
            hmax = std::max(hmax, params.detailVerts[i * 3 + 1]);
        }
        float bmin[3];
        float bmax[3];
        dtVcopy(bmin, params.bmin);
        dtVcopy(bmax, params.bmax);
        bmin[1] = hmin - params.walkableClimb;
        bmax[1] = hmax + params.walkableClimb;
        for (int i = 0; i < params.offMeshConCount; ++i) {
            const float* p0 = &params.offMeshConVerts[(i * 2 + 0) * 3];
            const float* p1 = &params.offMeshConVerts[(i * 2 + 1) * 3];
            classes[i * 2 + 0] = TileSideOfPoint(p0, bmin, bmax);
            classes[i * 2 + 1] = TileSideOfPoint(p1, bmin, bmax);
            if (classes[i * 2 + 0] == kInsideTile && (p0[1] < bmin[1] || p0[1] > bmax[1]))
                classes[i * 2 + 0] = 0;
            // A connection with both ends in this tile counts as two links and one stored
            // connection. If just its end point lies here, it counts as one link and nothing is
            // stored.
            linkCount += (classes[i * 2 + 0] == kInsideTile) + (classes[i * 2 + 1] == kInsideTile);
            storedCount += classes[i * 2 + 0] == kInsideTile;
        }
    }
    int edgeCount = 0;
    int portalCount = 0;
    int uniqueDetailVerts = 0;
    for (int i = 0; i < params.polyCount; ++i) {
        const unsigned short* p = &params.polys[i * 2 * nvp];
        int nv = 0;
        for (int j = 0; j < nvp && p[j] != RC_MESH_NULL_IDX; ++j) {
            ++nv;
            ++edgeCount;
            if ((p[nvp + j] & 0x8000) && (p[nvp + j] & 0xf) != 0xf)
                ++portalCount;
        }
        uniqueDetailVerts += static_cast<int>(params.detailMeshes[i * 4 + 1]) - nv;
    }
    const std::vector<BVNode> tree = params.buildBvTree ? BuildBVTree(params) : std::vector<BVNode>();

    TileHeader header{};
    header.magic = kTileMagic;
    header.version = kTileVersion;
    header.x = params.tileX;
    header.y = params.tileY;
    header.layer = params.tileLayer;
    header.userId = static_cast<int32_t>(params.userId);
    header.polyCount = params.polyCount + storedCount;
    header.vertCount = params.vertCount + storedCount * 2;
    // Room for one link per edge, two more per portal edge and two per connection end. A lone
    // square with one portal edge and no connections gets 4 + 2 = 6.
    header.maxLinkCount = edgeCount + portalCount * 2 + linkCount * 2;
    header.detailMeshCount = params.polyCount;
    header.detailVertCount = uniqueDetailVerts;
    header.detailTriCount = params.detailTriCount;
    header.bvNodeCount = static_cast<int32_t>(tree.size());
    header.offMeshConCount = storedCount;
    header.offMeshBase = params.polyCount;
    header.flags = heightMesh ? kTileHasHeightMesh : 0;
    header.walkableHeight = params.walkableHeight;
    header.walkableRadius = params.walkableRadius;
    header.walkableClimb = params.walkableClimb;
    dtVcopy(header.bmin, params.bmin);
    dtVcopy(header.bmax, params.bmax);
    // Must equal the factor in BuildBVTree, or queries would be quantised differently from the
    // stored boxes.
    header.bvQuantFactor = 1.0f / params.cs;

    // The zero fill matters: the link section is passed over below and stays zero, and the
    // polygons' vertex counts are counted up from 0.
    std::vector<uint8_t> data(static_cast<size_t>(TileDataSize(header)), 0);
    size_t offset = 0;
    *Section<TileHeader>(data, offset, 1) = header;
    float* verts = Section<float>(data, offset, static_cast<size_t>(header.vertCount) * 3);
    Poly* polys = Section<Poly>(data, offset, static_cast<size_t>(header.polyCount));
    Section<Link>(data, offset, static_cast<size_t>(header.maxLinkCount));
    DetailMesh* detailMeshes = Section<DetailMesh>(data, offset, static_cast<size_t>(header.detailMeshCount));
    float* detailVerts = Section<float>(data, offset, static_cast<size_t>(header.detailVertCount) * 3);
    DetailTri* detailTris = Section<DetailTri>(data, offset, static_cast<size_t>(header.detailTriCount));
    BVNode* nodes = Section<BVNode>(data, offset, tree.size());
    OffMeshConnection* cons = Section<OffMeshConnection>(data, offset, static_cast<size_t>(storedCount));

    for (int i = 0; i < params.vertCount; ++i) {
        const unsigned short* iv = &params.verts[i * 3];
        verts[i * 3 + 0] = params.bmin[0] + iv[0] * params.cs;
        verts[i * 3 + 1] = params.bmin[1] + iv[1] * params.ch;
        verts[i * 3 + 2] = params.bmin[2] + iv[2] * params.cs;
    }
    // n counts the stored connections alone. The loop that writes their polygons skips by the same
    // test, so vertices, polygon and connection with the same n belong together.
    for (int i = 0, n = 0; i < params.offMeshConCount; ++i)
        if (classes[i * 2] == kInsideTile) {
            std::memcpy(&verts[(params.vertCount + n * 2) * 3], &params.offMeshConVerts[i * 6], 6 * sizeof(float));
            ++n;
        }
    for (int i = 0; i < params.polyCount; ++i) {
        const unsigned short* src = &params.polys[i * 2 * nvp];
        Poly& p = polys[i];
        p.firstLink = kNullLink;
        const uint8_t area = params.polyAreas[i];
        // One bit per area: area 3 gives 8, and areas from 32 up get no bit. params.polyFlags is
        // not read here.
        p.flags = area < 32 ? (1u << area) : 0u;
        p.SetArea(area);
        p.SetType(kPolyTypeGround);
        for (int j = 0; j < nvp && src[j] != RC_MESH_NULL_IDX; ++j) {
            p.verts[j] = src[j];
            p.neis[j] = EdgeCode(src[nvp + j]);
            ++p.vertCount;
        }
    }
    for (int i = 0, n = 0; i < params.offMeshConCount; ++i)
        if (classes[i * 2] == kInsideTile) {
            Poly& p = polys[params.polyCount + n];
            p.firstLink = kNullLink;
            p.vertCount = 2;
            p.verts[0] = static_cast<uint16_t>(params.vertCount + n * 2);
            p.verts[1] = static_cast<uint16_t>(params.vertCount + n * 2 + 1);
            const uint8_t area = params.offMeshConAreas[i];
            p.flags = area < 32 ? (1u << area) : 0u;
            p.SetArea(area);
            p.SetType(kPolyTypeOffMesh);
            OffMeshConnection& con = cons[n];
            con.poly = static_cast<uint16_t>(params.polyCount + n);
            std::memcpy(con.pos, &params.offMeshConVerts[i * 6], sizeof(con.pos));
            con.radius = params.offMeshConRad[i];
            con.costOverride = -1.0f;
            con.flags = params.offMeshConDir[i] ? kOffMeshBidirectional : 0;
            con.side = classes[i * 2 + 1];
            con.userId = params.offMeshConUserID != nullptr ? params.offMeshConUserID[i] : 0;
            ++n;
        }
    // The polygon's own vertices come first in each detail mesh: only the others are stored.
    uint32_t vbase = 0;
    for (int i = 0; i < params.polyCount; ++i) {
        const unsigned int vb = params.detailMeshes[i * 4 + 0];
        const unsigned int ndv = params.detailMeshes[i * 4 + 1];
        const unsigned int nv = polys[i].vertCount;
        DetailMesh& dtl = detailMeshes[i];
        dtl.vertBase = vbase;
        dtl.vertCount = static_cast<uint16_t>(ndv - nv);
        dtl.triBase = params.detailMeshes[i * 4 + 2];
        dtl.triCount = static_cast<uint16_t>(params.detailMeshes[i * 4 + 3]);
        // A square with two extra height points has ndv 6 and nv 4: two vertices are copied, from
        // vb + 4 on, and vbase grows by 2. The triangles can keep their indices, as the corners
        // still come first in the numbering.
        if (ndv > nv) {
            std::memcpy(&detailVerts[vbase * 3], &params.detailVerts[(vb + nv) * 3], sizeof(float) * 3 * (ndv - nv));
            vbase += ndv - nv;
        }
    }
    for (int i = 0; i < params.detailTriCount; ++i) {
        const unsigned char* t = &params.detailTris[i * 4];
        detailTris[i] = DetailTri{{t[0], t[1], t[2]}, t[3]};
    }
    if (!tree.empty())
        std::memcpy(nodes, tree.data(), tree.size() * sizeof(BVNode));
    return data;
}

// Geometry without vertices or triangles gives an empty result. If no tile yields a polygon, the
// blob stays empty although the limits and the origin are set. tileCells, cellSize and cellHeight
// are divisors and must be above zero. withDetourTiles also collects the tiles in Detour's own
// format.
NavMeshBake BakeNavMesh(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings, bool withDetourTiles)
{
    NavMeshBake result;
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    if (nverts == 0 || geometry.triangles.empty())
        return result;
    float bmin[3];
    float bmax[3];
    rcCalcBounds(geometry.vertices.data(), nverts, bmin, bmax);
    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(bmin, bmax, settings.cellSize, &gridWidth, &gridHeight);
    const int ts = settings.tileCells;
    const int tilesX = (gridWidth + ts - 1) / ts;
    const int tilesZ = (gridHeight + ts - 1) / ts;
    const float tileWidth = ts * settings.cellSize;

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Rounded against the agent: at 0.3 per cell a height of 2 needs 7 cells, while a climb of 0.4
    // allows 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxPolyVerts;
    cfg.tileSize = ts;
    // The border lets erosion and region building see the geometry next to the tile, so that
    // neighbouring tiles match at the seam. With 48 cells and a radius of 2 the border is 5 and
    // the field 58 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    // Recast's area 0 is "not walkable": layer a bakes as a + 1.
    std::vector<unsigned char> recastAreas(geometry.triangles.size() / 3, 1);
    // Layers above 62 are folded into 62, the largest that still fits Recast's limit of 63 after
    // the shift. Triangles without an area keep 1, which is layer 0.
    for (size_t i = 0; i < recastAreas.size() && i < geometry.areas.size(); ++i)
        recastAreas[i] = static_cast<unsigned char>(std::min<int>(geometry.areas[i], RC_WALKABLE_AREA - 1) + 1);

    const int slots = std::max(1, tilesX * tilesZ);
    // Tile and polygon numbers share 22 bits of a reference. Nine slots round up to 16 and take 4
    // bits, leaving 18 for polygons, so maxPolys is 262144. A single slot still takes one bit.
    const uint32_t tileBits = std::max<uint32_t>(1, dtIlog2(dtNextPow2(static_cast<unsigned int>(slots))));
    const uint32_t polyBits = 22 - tileBits;
    result.maxTiles = slots;
    result.maxPolys = 1 << polyBits;
    result.tileWidth = tileWidth;
    dtVcopy(result.origin, bmin);

    // Connection data as the writers take it.
    std::vector<float> linkVerts;
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned int> linkIds;
    // The whole set of links goes to every tile's writer, which picks out those that start in its
    // tile.
    for (const NavMeshBakeLink& link : settings.links) {
        linkVerts.insert(linkVerts.end(), link.start, link.start + 3);
        linkVerts.insert(linkVerts.end(), link.end, link.end + 3);
        linkRadii.push_back(link.radius);
        linkFlags.push_back(static_cast<unsigned short>(link.area < 16 ? 1u << link.area : 0u));
        linkAreas.push_back(link.area);
        linkDirs.push_back(link.bidirectional ? 1 : 0);
        linkIds.push_back(link.userId);
    }

    rcContext ctx(false);
    std::vector<uint8_t> records;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            cfg.bmin[0] = bmin[0] + tx * tileWidth - cfg.borderSize * cfg.cs;
            cfg.bmin[1] = bmin[1];
            cfg.bmin[2] = bmin[2] + tz * tileWidth - cfg.borderSize * cfg.cs;
            cfg.bmax[0] = bmin[0] + (tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
            cfg.bmax[1] = bmax[1];
            cfg.bmax[2] = bmin[2] + (tz + 1) * tileWidth + cfg.borderSize * cfg.cs;
            // params points into these buffers, so both writers have to run before the end of the
            // iteration frees them.
            TileBake bake;
            if (!BakeTile(ctx, geometry, recastAreas, cfg, bake))
                continue;
            rcPolyMesh& pmesh = *bake.pmesh;
            // Back from Recast's areas to the layers.
            std::vector<unsigned short> flags(static_cast<size_t>(pmesh.npolys));
            // Both writers read the areas, so the shift is undone once, before either runs. The
            // 16-bit flags serve Detour's writer; WriteNavMeshTile derives its own from the area.
            for (int i = 0; i < pmesh.npolys; ++i) {
                pmesh.areas[i] = static_cast<unsigned char>(pmesh.areas[i] - 1);
                flags[i] = static_cast<unsigned short>(pmesh.areas[i] < 16 ? 1u << pmesh.areas[i] : 0u);
            }
            dtNavMeshCreateParams params{};
            params.verts = pmesh.verts;
            params.vertCount = pmesh.nverts;
            params.polys = pmesh.polys;
            params.polyAreas = pmesh.areas;
            params.polyFlags = flags.data();
            params.polyCount = pmesh.npolys;
            params.nvp = pmesh.nvp;
            params.detailMeshes = bake.dmesh->meshes;
            params.detailVerts = bake.dmesh->verts;
            params.detailVertsCount = bake.dmesh->nverts;
            params.detailTris = bake.dmesh->tris;
            params.detailTriCount = bake.dmesh->ntris;
            params.offMeshConVerts = linkVerts.data();
            params.offMeshConRad = linkRadii.data();
            params.offMeshConFlags = linkFlags.data();
            params.offMeshConAreas = linkAreas.data();
            params.offMeshConDir = linkDirs.data();
            params.offMeshConUserID = linkIds.data();
            params.offMeshConCount = static_cast<int>(settings.links.size());
            params.walkableHeight = settings.agentHeight;
            params.walkableRadius = settings.agentRadius;
            params.walkableClimb = settings.agentClimb;
            params.tileX = tx;
            params.tileY = tz;
            params.tileLayer = 0;
            // Recast has already taken the border off these bounds, so they are the tile's own
            // square, unlike those in cfg.
            dtVcopy(params.bmin, pmesh.bmin);
            dtVcopy(params.bmax, pmesh.bmax);
            params.cs = cfg.cs;
            params.ch = cfg.ch;
            params.buildBvTree = true;

            std::vector<uint8_t> tile = WriteNavMeshTile(params, settings.heightMesh);
            if (tile.empty())
                continue;
            // Slot = the tile's place in the grid, salt 1.
            const uint32_t slot = static_cast<uint32_t>(tz * tilesX + tx);
            // With 4 tile bits and 18 polygon bits, slot 5 gives 0x540000: the salt starts at bit
            // 22, the slot at bit 18, and the polygon number is 0.
            const uint32_t ref = (1u << (polyBits + tileBits)) | (slot << polyBits);
            const int32_t size = static_cast<int32_t>(tile.size());
            AppendValue(records, &ref, 4);
            AppendValue(records, &size, 4);
            records.insert(records.end(), tile.begin(), tile.end());
            ++result.tileCount;
            if (withDetourTiles) {
                unsigned char* data = nullptr;
                int dataSize = 0;
                if (dtCreateNavMeshData(&params, &data, &dataSize)) {
                    // Copied out because Detour allocated the buffer and dtFree has to release it.
                    // A tile that Detour refuses is missing here but stays in the blob.
                    result.detourTiles.push_back({ref, std::vector<uint8_t>(data, data + dataSize)});
                    dtFree(data);
                }
            }
        }
    if (result.tileCount == 0)
        return result;
    // Every grid place is a slot, so that the stored references stay in range.
    const uint32_t magic = kMeshSetMagic;
    const int32_t version = kMeshSetVersion;
    AppendValue(result.blob, &magic, 4);
    AppendValue(result.blob, &version, 4);
    AppendValue(result.blob, &slots, 4);
    AppendValue(result.blob, result.origin, 12);
    AppendValue(result.blob, &tileWidth, 4);
    AppendValue(result.blob, &tileWidth, 4);
    AppendValue(result.blob, &result.maxTiles, 4);
    AppendValue(result.blob, &result.maxPolys, 4);
    result.blob.insert(result.blob.end(), records.begin(), records.end());
    // Slots without a tile: empty records.
    const uint64_t empty = 0;
    // A zero reference and a zero size make 8 bytes with no data behind them. Nine slots with
    // seven baked tiles get two such records, so the number of records matches the slot count in
    // the header.
    for (int i = result.tileCount; i < slots; ++i)
        AppendValue(result.blob, &empty, 8);
    return result;
}

// Returns null when the asset cannot be created. A bake without tiles still gives a named asset,
// which is then handed a blob of size 0.
NavMesh* AddNavMesh(DataBuilder& builder, const std::string& fileName, const char* name,
                    const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings)
{
    auto* navMesh = builder.Create<NavMesh>(fileName, ClassIDs::NavMesh);
    if (navMesh == nullptr)
        return nullptr;
    navMesh->SetName(name);
    const NavMeshBake bake = BakeNavMesh(geometry, settings);
    navMesh->SetMeshData(bake.blob.data(), bake.blob.size());
    return navMesh;
}
