/*
 * Decides whether a block of tile bytes can be read in place without an index or offset leaving
 * it. IsTileDataSound first settles the header and the exact size, and only then does Locate turn
 * the counts into section pointers for the four checkers. Those go over polygons, detail meshes,
 * tree nodes and connections, and the first failure rejects the whole tile.
 */
#include "Runtime/navigation/mesh/TileDataCheck.h"

#include <cstring>

#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

namespace {

struct Sections {
    const float* verts;
    const Poly* polys;
    const DetailMesh* detailMeshes;
    const DetailTri* detailTris;
    const BVNode* bvTree;
    const OffMeshConnection* offMeshCons;
};

Sections Locate(const uint8_t* data, const TileHeader& h)
{
    Sections s{};
    const uint8_t* d = data + sizeof(TileHeader);
    s.verts = reinterpret_cast<const float*>(d);
    d += static_cast<size_t>(h.vertCount) * 12;
    s.polys = reinterpret_cast<const Poly*>(d);
    d += static_cast<size_t>(h.polyCount) * sizeof(Poly);
    // Links are stepped over without a pointer, as no checker reads them; TileMesh::AddTile
    // rewrites each one before use.
    d += static_cast<size_t>(h.maxLinkCount) * sizeof(Link);
    s.detailMeshes = reinterpret_cast<const DetailMesh*>(d);
    d += static_cast<size_t>(h.detailMeshCount) * sizeof(DetailMesh);
    d += static_cast<size_t>(h.detailVertCount) * 12;
    s.detailTris = reinterpret_cast<const DetailTri*>(d);
    d += static_cast<size_t>(h.detailTriCount) * sizeof(DetailTri);
    s.bvTree = reinterpret_cast<const BVNode*>(d);
    d += static_cast<size_t>(h.bvNodeCount) * sizeof(BVNode);
    s.offMeshCons = reinterpret_cast<const OffMeshConnection*>(d);
    return s;
}

bool IsEdgeCodeSound(uint16_t code, int polyCount)
{
    // Border codes leave bits 8 to 14 clear: 0x8004 passes, while 0x8104 and 0x8009 fail.
    if (code & kExternalEdge)
        return (code & 0x7f00) == 0 && ((code & 0xff) < 8 || (code & 0xff) == 0xff);
    // A code is a polygon index plus one, so polyCount itself is valid: with 10 polygons, 10 names
    // index 9, and 0 means no neighbour.
    return code <= polyCount;
}

bool ArePolysSound(const TileHeader& h, const Sections& s)
{
    for (int i = 0; i < h.polyCount; ++i) {
        const Poly& p = s.polys[i];
        const bool offMesh = p.GetType() == kPolyTypeOffMesh;
        if (p.GetType() > kPolyTypeOffMesh || p.vertCount > kMaxPolyVerts || p.vertCount < (offMesh ? 2 : 3))
            return false;
        // Ground polygons have a detail mesh; off-mesh ones a connection.
        if (!offMesh && i >= h.detailMeshCount)
            return false;
        if (offMesh && (i < h.offMeshBase || i - h.offMeshBase >= h.offMeshConCount))
            return false;
        for (int j = 0; j < p.vertCount; ++j)
            if (p.verts[j] >= h.vertCount || !IsEdgeCodeSound(p.neis[j], h.polyCount))
                return false;
    }
    return true;
}

bool AreDetailsSound(const TileHeader& h, const Sections& s)
{
    const int groundCount = h.polyCount < h.detailMeshCount ? h.polyCount : h.detailMeshCount;
    for (int i = 0; i < groundCount; ++i) {
        const DetailMesh& m = s.detailMeshes[i];
        // Summed in 64 bits, because a base near the top of the 32-bit range plus a count would
        // wrap to a small number and pass.
        if (static_cast<uint64_t>(m.vertBase) + m.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
            static_cast<uint64_t>(m.triBase) + m.triCount > static_cast<uint64_t>(h.detailTriCount))
            return false;
        // Detail triangles index the polygon's own corners first, then the detail vertices: 4
        // corners and 2 extra allow 0 to 5.
        const int vertLimit = s.polys[i].vertCount + m.vertCount;
        for (int t = 0; t < m.triCount; ++t) {
            const DetailTri& tri = s.detailTris[m.triBase + t];
            for (int k = 0; k < 3; ++k)
                if (tri.v[k] >= vertLimit)
                    return false;
        }
    }
    return true;
}

// Leaves hold a polygon index; inner nodes an escape distance that stays inside the tree.
bool AreNodesSound(const TileHeader& h, const Sections& s)
{
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int32_t index = s.bvTree[i].i;
        // Testing the lower limit first keeps i - index from overflowing on a huge negative value.
        // In a tree of 7, node 4 may hold -3 (it lands on the end) but not -4.
        if (index >= 0 ? index >= h.polyCount : (index < -h.bvNodeCount || i - index > h.bvNodeCount))
            return false;
    }
    return true;
}

bool AreConnectionsSound(const TileHeader& h, const Sections& s)
{
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const uint16_t poly = s.offMeshCons[i].poly;
        if (poly >= h.polyCount || s.polys[poly].GetType() != kPolyTypeOffMesh)
            return false;
    }
    return true;
}

}  // namespace

bool IsTileDataSound(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(TileHeader) || reinterpret_cast<uintptr_t>(data) % 4 != 0)
        return false;
    TileHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != kTileMagic || h.version != kTileVersion)
        return false;
    const int32_t counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                              h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    // Negative counts must go before TileDataSize, which reads them as unsigned.
    for (int32_t count : counts)
        if (count < 0)
            return false;
    if (TileDataSize(h) != size || h.offMeshBase > h.polyCount)
        return false;
    const Sections s = Locate(data, h);
    return ArePolysSound(h, s) && AreDetailsSound(h, s) && AreNodesSound(h, s) && AreConnectionsSound(h, s);
}

}  // namespace Navigation
