/*
 * Cuts obstacles out of one navigation mesh tile and swaps the result into the mesh. CarveTile
 * turns the obstacles into hulls relative to the tile centre, lets a TileCarver split the
 * polygons, and has the result serialized into a single memory block. That block is sized by a
 * counting pass first and then filled section by section, so the counting and the writing must
 * make the same choices. Off-mesh connections are carried over behind the carved ground polygons.
 * The block is checked before the old tile is removed, and it belongs to this code until the mesh
 * accepts it.
 */
#include "Runtime/navigation/carving/CarveTile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/navigation/carving/CarveHull.h"
#include "Runtime/navigation/carving/TileCarver.h"
#include "Runtime/navigation/mesh/TileDataCheck.h"
#include "Runtime/navigation/mesh/TileMesh.h"

namespace Navigation {

namespace {

// End points within this of a bound lie on the tile border.
constexpr float kBorderTolerance = 0.01f;
// Mark which sides of a fan triangle lie on the polygon's outline: the side opposite corner 0, the
// first triangle's leading side and the last triangle's closing side.
constexpr uint16_t kDetailFanEdge = 4;
constexpr uint16_t kDetailFanFirst = 1;
constexpr uint16_t kDetailFanLast = 16;

bool BothNear(float a, float b, float bound)
{
    // Both ends must be near the bound; an edge that merely touches the border with one end does
    // not lie on it.
    return std::fmax(std::fabs(a - bound), std::fabs(b - bound)) < kBorderTolerance;
}

// The border code of an open edge from a to b (world coordinates), or 0.
uint16_t BorderCode(const float* a, const float* b, const TileHeader& h)
{
    // The running direction is tested along with the position, so an edge matches a side only when
    // it runs the way a polygon inside the tile has it there. Heights play no part, and an edge of
    // no length in x and z gets no code.
    if (b[2] - a[2] < 0 && BothNear(a[0], b[0], h.bmax[0]))
        return kExternalEdge | 0;
    if (b[0] - a[0] > 0 && BothNear(a[2], b[2], h.bmax[2]))
        return kExternalEdge | 2;
    if (b[2] - a[2] > 0 && BothNear(a[0], b[0], h.bmin[0]))
        return kExternalEdge | 4;
    if (b[0] - a[0] < 0 && BothNear(a[2], b[2], h.bmin[2]))
        return kExternalEdge | 6;
    // An open edge inside the tile, such as one left by a cut, keeps 0 and so leads nowhere.
    return 0;
}

// The sections of a tile being written, in the stored order.
struct Layout {
    float* verts;
    Poly* polys;
    DetailMesh* detailMeshes;
    float* detailVerts;
    DetailTri* detailTris;
    OffMeshConnection* offMeshCons;
};

// Computes the section addresses from the header's counts, which must therefore be final. The
// pointers lead into data and own nothing. Links are skipped over, as they stay zeroed, and no
// room is set aside for bvNodeCount, which the caller sets to 0.
Layout Locate(uint8_t* data, const TileHeader& h)
{
    Layout l{};
    uint8_t* d = data + sizeof(TileHeader);
    l.verts = reinterpret_cast<float*>(d);
    d += size_t(h.vertCount) * 12;
    l.polys = reinterpret_cast<Poly*>(d);
    d += size_t(h.polyCount) * sizeof(Poly);
    d += size_t(h.maxLinkCount) * sizeof(Link);
    l.detailMeshes = reinterpret_cast<DetailMesh*>(d);
    d += size_t(h.detailMeshCount) * sizeof(DetailMesh);
    l.detailVerts = reinterpret_cast<float*>(d);
    d += size_t(h.detailVertCount) * 12;
    l.detailTris = reinterpret_cast<DetailTri*>(d);
    d += size_t(h.detailTriCount) * sizeof(DetailTri);
    l.offMeshCons = reinterpret_cast<OffMeshConnection*>(d);
    return l;
}

// Needs the vertex section already filled with world positions, since the border test reads them
// from there.
void WritePolygons(const TileCarver& carver, const MeshTile& source, const TileHeader& h, const Layout& out)
{
    const std::vector<CarvePolygon>& polygons = carver.GetPolygons();
    for (size_t i = 0; i < polygons.size(); ++i) {
        const CarvePolygon& from = polygons[i];
        Poly& poly = out.polys[i];
        // The carver records for each piece the source polygon it came from, and the piece
        // inherits that polygon's area.
        const uint8_t area = source.polys[carver.GetSources()[i]].GetArea();
        poly.SetArea(area);
        poly.SetType(kPolyTypeGround);
        // Flags are derived anew from the area and not copied: area 3 gives 8. From 32 on there is
        // no bit left, and a shift that far would be undefined.
        poly.flags = area < 32 ? 1u << area : 0u;
        poly.vertCount = from.vertCount;
        poly.firstLink = 0;
        for (int k = 0; k < from.vertCount; ++k) {
            poly.verts[k] = from.verts[k];
            poly.neis[k] = from.neis[k];
        }
        // A loop of its own, because edge k also reads corner k + 1, which the loop above would
        // not have written yet. The modulo closes the outline from the last corner to the first.
        for (int k = 0; k < from.vertCount; ++k)
            if (poly.neis[k] == 0)
                poly.neis[k] = BorderCode(&out.verts[poly.verts[k] * 3],
                                          &out.verts[poly.verts[(k + 1) % from.vertCount] * 3], h);
    }
}

void WriteOffMeshConnections(const MeshTile& source, int np, int nv, int t, const Layout& out)
{
    const int base = source.header->offMeshBase;
    for (int i = 0; i < t; ++i) {
        Poly& poly = out.polys[np + i];
        // The whole polygon is copied first, so area and flags carry over, and then its vertices
        // are renumbered. With 10 ground polygons, 40 carved vertices and two connections, the
        // second becomes polygon 11 with vertices 42 and 43.
        poly = source.polys[base + i];
        poly.verts[0] = static_cast<uint16_t>(nv + 2 * i);
        poly.verts[1] = static_cast<uint16_t>(nv + 2 * i + 1);
        out.offMeshCons[i] = source.offMeshCons[i];
        out.offMeshCons[i].poly = static_cast<uint16_t>(np + i);
    }
}

// Whether a carved piece of a height-mesh tile takes its source polygon's
// corners into its detail vertices: the source's height mesh reaches them by
// the source's own vertex numbers, which the piece does not share.
bool TakesSourceCorners(const CarvePolygon& polygon, const MeshTile& source, int32_t from)
{
    if ((source.header->flags & kTileHasHeightMesh) == 0 || !polygon.modified)
        return false;
    const DetailMesh& src = source.detailMeshes[from];
    const int corners = source.polys[from].vertCount;
    // In detail triangles, numbers below the corner count name polygon corners. For a source of
    // four corners, one triangle using any number from 0 to 3 is enough.
    for (int k = 0; k < src.triCount; ++k)
        for (uint16_t v : source.detailTris[src.triBase + k].v)
            if (v < corners)
                return true;
    return false;
}

// The detail vertex and triangle counts of carver polygon i.
void DetailCounts(const TileCarver& carver, const MeshTile& source, size_t i, int64_t& vertCount, int64_t& triCount)
{
    const CarvePolygon& polygon = carver.GetPolygons()[i];
    const int32_t from = carver.GetSources()[i];
    // The cases here must match those of WriteDetailMeshes, as these counts size the sections it
    // fills. A cut polygon without a height mesh becomes a plain fan, which needs no vertices of
    // its own: five corners give three triangles.
    if ((source.header->flags & kTileHasHeightMesh) == 0 && polygon.modified) {
        vertCount = 0;
        triCount = polygon.vertCount - 2;
        return;
    }
    const DetailMesh& src = source.detailMeshes[from];
    vertCount = src.vertCount + (TakesSourceCorners(polygon, source, from) ? source.polys[from].vertCount : 0);
    triCount = src.triCount;
}

// Covers a convex polygon with triangles that all start at corner 0. Five corners give (0,1,2),
// (0,2,3) and (0,3,4) with flags 5, 4 and 20; a single triangle is both first and last and gets
// 21.
void WriteFan(const CarvePolygon& polygon, uint32_t triBase, DetailMesh& mesh, DetailTri* tris)
{
    const int n = polygon.vertCount;
    mesh = {0, triBase, 0, static_cast<uint16_t>(n - 2)};
    for (int k = 0; k <= n - 3; ++k) {
        DetailTri& tri = tris[triBase + k];
        tri.v[0] = 0;
        tri.v[1] = static_cast<uint16_t>(k + 1);
        tri.v[2] = static_cast<uint16_t>(k + 2);
        tri.edgeFlags =
            static_cast<uint16_t>(kDetailFanEdge | (k == 0 ? kDetailFanFirst : 0) | (k == n - 3 ? kDetailFanLast : 0));
    }
}

// Gives each carved polygon one detail mesh, packed one after another through the two running
// bases. Pieces of the same source polygon each receive their own copy of its detail data.
void WriteDetailMeshes(const TileCarver& carver, const MeshTile& source, const Layout& out)
{
    const bool heightMesh = (source.header->flags & kTileHasHeightMesh) != 0;
    const std::vector<CarvePolygon>& polygons = carver.GetPolygons();
    uint32_t vertBase = 0;
    uint32_t triBase = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const CarvePolygon& polygon = polygons[i];
        const int32_t from = carver.GetSources()[i];
        const DetailMesh& src = source.detailMeshes[from];
        DetailMesh& mesh = out.detailMeshes[i];
        if (!heightMesh && polygon.modified) {
            WriteFan(polygon, triBase, mesh, out.detailTris);
            triBase += static_cast<uint32_t>(polygon.vertCount - 2);
            continue;
        }
        const Poly& sourcePoly = source.polys[from];
        const bool corners = TakesSourceCorners(polygon, source, from);
        uint32_t vertCount = src.vertCount;
        float* verts = &out.detailVerts[vertBase * 3];
        // The corners go in front of the source's detail vertices and keep their order, so that
        // source corner k becomes detail vertex k.
        if (corners) {
            for (int k = 0; k < sourcePoly.vertCount; ++k)
                std::memcpy(&verts[k * 3], &source.verts[sourcePoly.verts[k] * 3], 12);
            verts += sourcePoly.vertCount * 3;
            vertCount += sourcePoly.vertCount;
        }
        // On a tile without a height mesh, an uncut polygon gets its triangles back unchanged,
        // which relies on its corners still being in the source's order.
        std::memcpy(verts, &source.detailVerts[src.vertBase * 3], size_t(src.vertCount) * 12);
        mesh = {vertBase, triBase, static_cast<uint16_t>(vertCount), src.triCount};
        std::memcpy(&out.detailTris[triBase], &source.detailTris[src.triBase], size_t(src.triCount) * sizeof(DetailTri));
        if (heightMesh) {
            // Source numbers past the source's corners name its detail
            // vertices; with the corners taken in front of them, every
            // number names a detail vertex.
            const int shift = corners ? polygon.vertCount : polygon.vertCount - sourcePoly.vertCount;
            // Say the source has 4 corners and the piece 5. With corners taken the shift is 5, so
            // source corner 2 becomes 7, which is detail vertex 2. Without them the shift is 1,
            // and the source's first detail vertex moves from 4 to 5. The shift can be negative
            // when the piece has fewer corners.
            for (int k = 0; k < src.triCount; ++k) {
                DetailTri& tri = out.detailTris[triBase + k];
                for (uint16_t& v : tri.v)
                    v = static_cast<uint16_t>(v + shift);
                tri.edgeFlags = 0;
            }
        }
        vertBase += vertCount;
        triBase += src.triCount;
    }
}

void ReportTileError(const TileHeader& h, const char* cause)
{
    char message[192];
    // Reads the tile's position from the header, so it has to be called while the source tile is
    // still in the mesh.
    std::snprintf(message, sizeof message, "NavMesh carving failed. Tile (%i, %i, %i) %s", h.x, h.y, h.layer, cause);
    ErrorString(message);
}

}  // namespace

// Expects the carver's vertices relative to centre. On success the caller owns the returned block
// and must release it with std::free or pass it on; on nullopt nothing stays allocated.
std::optional<CarvedTileData> BuildCarvedTileData(const TileCarver& carver, const MeshTile& source,
                                                  const Vector3f& centre)
{
    const TileHeader& sh = *source.header;
    const std::vector<CarvePolygon>& polygons = carver.GetPolygons();
    const std::vector<Vector3f>& vertices = carver.GetVertices();
    const int64_t np = static_cast<int64_t>(polygons.size());
    const int64_t nv = static_cast<int64_t>(vertices.size());
    const int64_t t = sh.offMeshConCount;
    // The connections are the polygons from the off-mesh base on, their end
    // points the last 2t vertices: a tile that lacks them is not carved.
    if (int64_t(sh.offMeshBase) + t > sh.polyCount || 2 * t > sh.vertCount)
        return std::nullopt;
    // Counting pass: e sums the polygon edges, dv the detail vertices and dt the detail triangles.
    int64_t e = 0;
    int64_t dv = 0;
    int64_t dt = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        e += polygons[i].vertCount;
        int64_t vertCount = 0;
        int64_t triCount = 0;
        DetailCounts(carver, source, i, vertCount, triCount);
        // A detail mesh stores its vertex count in 16 bits, so a larger count would be cut off
        // when written.
        if (vertCount > 0xFFFF)
            return std::nullopt;
        dv += vertCount;
        dt += triCount;
    }
    // Summed in 64 bits so that the limits below are tested on the true size. Links get one place
    // per ground polygon edge and four per connection.
    const int64_t size = int64_t(sizeof(TileHeader)) + (nv + 2 * t) * 12 + (np + t) * int64_t(sizeof(Poly)) +
                         (e + 4 * t) * int64_t(sizeof(Link)) + np * int64_t(sizeof(DetailMesh)) + dv * 12 +
                         dt * int64_t(sizeof(DetailTri)) + t * int64_t(sizeof(OffMeshConnection));
    // Vertex indices of the tile's polygons are 16-bit.
    if (nv + 2 * t > 0xFFFF || size > INT32_MAX)
        return std::nullopt;
    // Zeroed memory matters, because the link section is never written afterwards.
    auto* data = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(size)));
    if (data == nullptr)
        return std::nullopt;

    // Starts as a copy, so bounds, tile position and agent sizes stay those of the source, and the
    // counts alone are replaced.
    TileHeader h = sh;
    h.polyCount = static_cast<int32_t>(np + t);
    h.vertCount = static_cast<int32_t>(nv + 2 * t);
    h.maxLinkCount = static_cast<int32_t>(e + 4 * t);
    h.detailMeshCount = static_cast<int32_t>(np);
    h.detailVertCount = static_cast<int32_t>(dv);
    h.detailTriCount = static_cast<int32_t>(dt);
    // No tree nodes are built for a carved tile, so the source's count must not survive in the
    // copy.
    h.bvNodeCount = 0;
    h.offMeshConCount = static_cast<int32_t>(t);
    // Connections follow directly after the np ground polygons, which is where
    // WriteOffMeshConnections puts them.
    h.offMeshBase = static_cast<int32_t>(np);
    std::memcpy(data, &h, sizeof h);

    const Layout out = Locate(data, h);
    // Undoes the shift to tile-centred coordinates. This has to happen before WritePolygons runs.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3f world = vertices[i] + centre;
        std::memcpy(&out.verts[i * 3], &world, 12);
    }
    // The connection end points are taken from the source's last 2t vertices, already in world
    // coordinates. With 50 source vertices and two connections, vertices 46 to 49 move to nv and
    // up.
    std::memcpy(&out.verts[nv * 3], &source.verts[(int64_t(sh.vertCount) - 2 * t) * 3], size_t(2 * t) * 12);
    WritePolygons(carver, source, h, out);
    WriteOffMeshConnections(source, static_cast<int>(np), static_cast<int>(nv), static_cast<int>(t), out);
    WriteDetailMeshes(carver, source, out);
    return CarvedTileData{data, static_cast<int>(size)};
}

// Gives true once the carved tile has taken the old one's place. Each return ahead of the swap
// leaves the mesh as it was.
bool CarveTile(const MeshTile& tile, TileMesh& mesh, const std::vector<CarveObstacle>& obstacles)
{
    if (obstacles.empty() || tile.header == nullptr)
        return false;
    const TileHeader& header = *tile.header;
    Vector3f centre;
    // Working around the tile's middle keeps the coordinates small, which preserves float
    // precision far from the world origin. Hulls, carver and output must all use this same centre.
    for (int i = 0; i < 3; ++i)
        centre[i] = (header.bmin[i] + header.bmax[i]) * 0.5f;
    std::vector<CarveHull> hulls;
    hulls.reserve(obstacles.size());
    // An obstacle whose matrix has a nearly zero axis yields no hull and is passed over; the
    // others still cut.
    for (const CarveObstacle& obstacle : obstacles)
        if (std::optional<CarveHull> hull = BuildCarveHull(obstacle.matrix, obstacle.halfExtents, obstacle.worldMin,
                                                           obstacle.worldMax, header, centre))
            hulls.push_back(*hull);
    if (hulls.empty())
        return false;

    const float gridStep = TileCarver::GridStep(header);
    if (gridStep == 0.0f) {
        ReportTileError(header, "has no width to lay the welding grid over");
        return false;
    }
    TileCarver carver(gridStep);
    // Load must come first, as the hulls cut what it has read in. A false result from either
    // leaves the tile uncarved.
    if (!carver.Load(tile, centre) || !carver.CarveHulls(hulls))
        return false;
    if (carver.HasVertexOverflow()) {
        ReportTileError(header, "needs more than 65535 vertices");
        return false;
    }
    // A polygon's index has to fit the bits a reference reserves for it: with 10 bits, 1024
    // polygons pass and 1025 are refused.
    const int64_t maximum = int64_t(1) << mesh.GetPolyBits();
    const int64_t count = static_cast<int64_t>(carver.GetPolygons().size());
    if (count > maximum) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "NavMesh carving failed. Too many polygons created (%i where maximum is %i)",
                      static_cast<int>(count), static_cast<int>(maximum));
        ErrorString(message);
        return false;
    }
    // Must precede the serialization, which copies the carver's vertices, corners and neighbours
    // as they are at that moment.
    carver.Weld();
    std::optional<CarvedTileData> carved = BuildCarvedTileData(carver, tile, centre);
    if (!carved)
        return false;

    // Checked before the swap, so that a refused tile never leaves the slot empty.
    if (!IsTileDataSound(carved->data, static_cast<size_t>(carved->size))) {
        std::free(carved->data);
        ReportTileError(header, "came out unreadable");
        return false;
    }
    // Read while the tile is still in place, because AddTile gets this same reference after the
    // removal. From RemoveTile on, neither tile nor header is used again.
    const TileRef ref = mesh.GetTileRef(&tile);
    mesh.RemoveTile(ref, nullptr, nullptr);
    // On success the mesh keeps the block, so it must not be freed here; on failure it still
    // belongs to this function.
    if (Failed(mesh.AddTile(carved->data, carved->size, true, ref, nullptr))) {
        std::free(carved->data);
        return false;
    }
    return true;
}

}  // namespace Navigation
