#pragma once

#include <cstdint>

// The stored layout of one navigation tile (version 13), read in place: a
// 104-byte header, then vertices, polygons, links, detail meshes, detail
// vertices, detail triangles, bounding-volume nodes and off-mesh connections,
// back to back, each section holding as many elements as the header counts.
// Little-endian, as the engine's hosts are.
namespace Navigation {

using PolyRef = uint32_t;
using TileRef = uint32_t;

constexpr int32_t kTileMagic = 0x444E4156;  // bytes "VAND"
constexpr int32_t kTileVersion = 13;
constexpr int kMaxPolyVerts = 6;
// Edge codes: 1..n a neighbour inside the tile (index + 1), this bit with
// the side in the low bits for an edge on the tile border.
constexpr uint16_t kExternalEdge = 0x8000;
constexpr uint32_t kNullLink = 0xffffffffu;
// Header flag bit 0: the detail meshes are the exact ground (a height mesh).
constexpr uint32_t kTileHasHeightMesh = 1;
constexpr uint8_t kPolyTypeGround = 0;
constexpr uint8_t kPolyTypeOffMesh = 1;
// Off-mesh connection flag: crossable from end to start too.
constexpr uint8_t kOffMeshBidirectional = 1;
// Detail triangle edge flag value: the edge lies on the polygon outline.
constexpr int kDetailEdgeBoundary = 1;
// Link and off-mesh connection side: the other end lies inside the tile.
constexpr uint8_t kInsideTile = 0xff;

struct TileHeader {
    int32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    int32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t maxLinkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};
static_assert(sizeof(TileHeader) == 104);

struct Poly {
    uint32_t firstLink;
    uint16_t verts[kMaxPolyVerts];
    uint16_t neis[kMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t padding[2];

    uint8_t GetArea() const { return areaAndType & 0x3f; }
    uint8_t GetType() const { return areaAndType >> 6; }
    void SetArea(uint8_t area) { areaAndType = (areaAndType & 0xc0) | (area & 0x3f); }
    void SetType(uint8_t type) { areaAndType = (areaAndType & 0x3f) | static_cast<uint8_t>(type << 6); }
};
static_assert(sizeof(Poly) == 36);

// A connection from a polygon edge to another polygon (the runtime's own).
struct Link {
    PolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;  // 0xff inside the tile, else the border side
    uint8_t bmin;  // the part of the edge it covers, 0..255
    uint8_t bmax;
};
static_assert(sizeof(Link) == 12);

struct DetailMesh {
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(DetailMesh) == 12);

struct DetailTri {
    uint16_t v[3];
    uint16_t edgeFlags;
};
static_assert(sizeof(DetailTri) == 8);

struct BVNode {
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;  // polygon index, or minus the escape distance for inner nodes
};
static_assert(sizeof(BVNode) == 16);

struct OffMeshConnection {
    float pos[6];
    float radius;
    float costOverride;  // negative: the layer cost (stored as -1)
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
};
static_assert(sizeof(OffMeshConnection) == 40);

// The border side of the tile bounds bmin..bmax a point lies beyond, seen
// from above: 0 past +x, 2 past +z, 4 past -x, 6 past -z, the odd sides the
// corners between; kInsideTile over the tile.
uint8_t TileSideOfPoint(const float* pt, const float* bmin, const float* bmax);

// Bytes of a tile whose header holds these counts.
inline uint64_t TileDataSize(const TileHeader& h)
{
    auto n = [](int32_t count) { return static_cast<uint64_t>(static_cast<uint32_t>(count)); };
    return sizeof(TileHeader) + n(h.vertCount) * 12 + n(h.polyCount) * sizeof(Poly) +
           n(h.maxLinkCount) * sizeof(Link) + n(h.detailMeshCount) * sizeof(DetailMesh) +
           n(h.detailVertCount) * 12 + n(h.detailTriCount) * sizeof(DetailTri) +
           n(h.bvNodeCount) * sizeof(BVNode) + n(h.offMeshConCount) * sizeof(OffMeshConnection);
}

}  // namespace Navigation
