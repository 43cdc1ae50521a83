#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/navigation/mesh/NavStatus.h"
#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

// A connection added at run time between two points of the mesh. It lives in
// the tile that holds its start, as the polygon index after the tile's own.
struct DynamicConnection {
    Poly poly{};
    OffMeshConnection connection{};
    bool used = false;
};

// One tile slot of the runtime mesh: the tile data in the stored layout (read
// in place), its links, and the dynamic connections that start in it.
struct MeshTile {
    uint32_t salt = 1;
    TileHeader* header = nullptr;
    float* verts = nullptr;
    Poly* polys = nullptr;
    DetailMesh* detailMeshes = nullptr;
    float* detailVerts = nullptr;
    DetailTri* detailTris = nullptr;
    BVNode* bvTree = nullptr;
    OffMeshConnection* offMeshCons = nullptr;
    // The tile data's own link section; once links outgrow it (dynamic
    // connections), a copy in grownLinks.
    Link* links = nullptr;
    uint32_t linkCapacity = 0;
    std::vector<Link> grownLinks;
    uint32_t linksFreeList = kNullLink;
    std::vector<DynamicConnection> dynamic;
    uint8_t* data = nullptr;
    int dataSize = 0;
    bool ownsData = false;
    MeshTile* next = nullptr;  // position chain, or the free list
};

// The runtime navigation mesh: a grid of tiles in slots, polygon references
// of salt, tile and polygon bits, links inside tiles, across tile borders and
// for off-mesh connections, and dynamic off-mesh connections. Every change
// moves the version on. Main thread only; queries may read it from any
// thread while nothing changes it.
class TileMesh {
public:
    struct Params {
        float origin[3] = {0, 0, 0};
        float tileWidth = 0;
        float tileHeight = 0;
        int slotCount = 0;  // tile slots
        int maxTiles = 0;   // sizes the tile bits of references
        int maxPolys = 0;   // sizes the polygon bits
    };

    TileMesh() = default;
    ~TileMesh();
    TileMesh(const TileMesh&) = delete;
    TileMesh& operator=(const TileMesh&) = delete;

    // Fails (invalid parameter) for limits that leave fewer than 10 salt bits
    // or non-positive limits. Slots past what the tile bits address stay empty.
    Status Init(const Params& params);

    // Adds a tile in the stored layout, read in place (4-byte aligned). With a
    // non-zero lastRef the tile takes that slot and salt; otherwise the next
    // free slot. Refused: data IsTileDataSound rejects, a slot out of range or
    // in use, a salt of 0, a second tile at the same x, y and layer, more
    // polygons than the polygon bits allow. When the mesh owns the data it
    // frees it with std::free on removal.
    Status AddTile(uint8_t* data, int dataSize, bool ownsData, TileRef lastRef, TileRef* result);
    // Removes the tile under ref; with data given, a tile the mesh does not
    // own hands its data back. The slot's salt moves on.
    Status RemoveTile(TileRef ref, uint8_t** data, int* dataSize);

    int GetSlotCount() const { return static_cast<int>(m_Tiles.size()); }
    const MeshTile* GetTile(int slot) const { return &m_Tiles[slot]; }
    const MeshTile* GetTileAt(int x, int y, int layer) const;
    int GetTilesAt(int x, int y, const MeshTile** tiles, int maxTiles) const;
    TileRef GetTileRef(const MeshTile* tile) const;
    PolyRef GetPolyRefBase(const MeshTile* tile) const;
    void CalcTileLoc(const float* pos, int* tx, int* ty) const;
    // The range of tile coordinates present (empty mesh: min > max).
    void GetTileRange(int* minX, int* minY, int* maxX, int* maxY) const;
    const Params& GetParams() const { return m_Params; }
    uint32_t GetPolyBits() const { return m_PolyBits; }
    uint32_t GetTileBits() const { return m_TileBits; }
    uint32_t GetSaltBits() const { return m_SaltBits; }

    PolyRef EncodePolyId(uint32_t salt, uint32_t tile, uint32_t poly) const
    {
        return (salt << (m_PolyBits + m_TileBits)) | (tile << m_PolyBits) | poly;
    }
    uint32_t DecodeSalt(PolyRef ref) const { return (ref >> (m_PolyBits + m_TileBits)) & m_SaltMask; }
    uint32_t DecodeTile(PolyRef ref) const { return (ref >> m_PolyBits) & m_TileMask; }
    uint32_t DecodePoly(PolyRef ref) const { return ref & m_PolyMask; }

    // The tile and polygon of a live reference (baked or dynamic).
    bool GetTileAndPolyByRef(PolyRef ref, const MeshTile** tile, const Poly** poly) const;
    bool IsValidPolyRef(PolyRef ref) const;
    // The same for a reference known to be live (one a link holds): no checks.
    void GetTileAndPolyByRefUnsafe(PolyRef ref, const MeshTile** tile, const Poly** poly) const
    {
        const MeshTile* found = &m_Tiles[DecodeTile(ref)];
        const uint32_t index = DecodePoly(ref);
        const uint32_t baked = static_cast<uint32_t>(found->header->polyCount);
        *tile = found;
        *poly = index < baked ? &found->polys[index] : &found->dynamic[index - baked].poly;
    }
    // Vertex i of any polygon; a dynamic connection's two are its endpoints.
    const float* GetPolyVertex(const MeshTile* tile, const Poly* poly, int i) const;
    // The connection of an off-mesh polygon (baked or dynamic), or null.
    const OffMeshConnection* GetOffMeshConnectionByRef(PolyRef ref) const;
    // The endpoints of an off-mesh polygon in the order it is entered from prevRef.
    Status GetOffMeshConnectionPolyEndPoints(PolyRef prevRef, PolyRef polyRef, float* start, float* end) const;

    // Ground height of a point over a ground polygon from its detail mesh;
    // false when the point is not over the polygon.
    bool GetPolyHeight(const MeshTile* tile, const Poly* poly, const float* pos, float* height) const;
    // Closest point on the polygon (detail surface); posOverPoly tells whether
    // pos lies over it.
    void ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    void ClosestPointOnPoly(const MeshTile* tile, const Poly* poly, const float* pos, float* closest,
                            bool* posOverPoly) const;
    // Ground polygons of a tile whose bounds overlap the box.
    int QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax, PolyRef* polys,
                            int maxPolys) const;
    // The nearest ground polygon of one tile within the box around center, or 0.
    PolyRef FindNearestPolyInTile(const MeshTile* tile, const float* center, const float* halfExtents,
                                  float* nearestPt) const;

    // Adds a connection from start to end: each end snaps to the nearest
    // polygon of the tile that holds start (the end may lie in the neighbour
    // on the side it leaves that tile) within the tile's walkable radius
    // across and walkable climb up and down. Radius = walkable radius, cost
    // override -1, polygon flags 1 << area. 0 when an end has no polygon.
    PolyRef AddDynamicConnection(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                 uint8_t area);
    bool RemoveDynamicConnection(PolyRef ref);
    // Removes every dynamic connection.
    void ClearDynamicConnections();

    // Baked or dynamic off-mesh connection edits; the cost and the flags move
    // the version on (paths planned before are stale).
    bool SetConnectionUserId(PolyRef ref, uint32_t userId);
    bool SetConnectionCost(PolyRef ref, float cost);
    bool SetPolyFlags(PolyRef ref, uint32_t flags);

    // Moves on with every change: -1 is followed by 1, never 0.
    int GetVersion() const { return m_Version; }

private:
    MeshTile* TileOf(PolyRef ref) const;
    Poly* PolyOf(MeshTile& tile, uint32_t index) const;
    uint32_t AllocLink(MeshTile& tile);
    void FreeLink(MeshTile& tile, uint32_t link);
    void PushLink(MeshTile& tile, Poly& poly, PolyRef ref, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax);
    // The ground polygon of the tile an off-mesh endpoint lands on: the nearest
    // within radius across (and climb up and down), or 0.
    PolyRef FindOffMeshLanding(const MeshTile* tile, const float* pos, float radius, float climb,
                               float* nearestPt) const;
    void ConnectIntLinks(MeshTile& tile);
    void BaseOffMeshLinks(MeshTile& tile);
    void ConnectExtLinks(MeshTile& tile, MeshTile& target, int side);
    void ConnectExtOffMeshLinks(MeshTile& tile, MeshTile& target, int side);
    void UnconnectLinks(MeshTile& tile, const MeshTile& target);
    void RemoveLinksTo(MeshTile& tile, Poly& poly, PolyRef ref);
    int FindConnectingPolys(const float* va, const float* vb, const MeshTile& tile, int side, PolyRef* con,
                            float* conarea, int maxcon) const;
    int GetNeighbourTilesAt(int x, int y, int side, const MeshTile** tiles, int maxTiles) const;
    void ClosestPointOnDetailEdges(const MeshTile* tile, const Poly* poly, const float* pos, float* closest,
                                   bool onlyBoundary) const;
    void BumpVersion();
    void ReleaseTiles();

    Params m_Params;
    std::vector<MeshTile> m_Tiles;
    std::vector<MeshTile*> m_PosLookup;
    uint32_t m_LookupMask = 0;
    MeshTile* m_NextFree = nullptr;
    uint32_t m_SaltBits = 0;
    uint32_t m_TileBits = 0;
    uint32_t m_PolyBits = 0;
    uint32_t m_SaltMask = 0;
    uint32_t m_TileMask = 0;
    uint32_t m_PolyMask = 0;
    int m_MinX = 1, m_MinY = 1, m_MaxX = 0, m_MaxY = 0;
    int m_Version = 1;
};

// How near a polygon's closest point lies to a query point, for choosing the
// nearest polygon: the squared distance, or, for a point over the polygon,
// the squared height beyond the walkable climb (0 within it).
float NearestPolyDistanceSqr(const float* pos, const float* closest, bool posOverPoly, float walkableClimb);

}  // namespace Navigation
