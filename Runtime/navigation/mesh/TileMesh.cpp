/*
 * Keeps navigation tiles in a fixed array of slots and stitches their polygons into one graph of
 * links. AddTile checks the data, points the slot into it, builds the links inside the tile and
 * then joins it both ways with other layers and the eight neighbours; RemoveTile undoes this and
 * changes the slot's salt, so that older references stop resolving. Lookups go from a reference to
 * slot, salt and polygon index. Off-mesh connections come with the tile data or are added at run
 * time; the latter take the indexes after the stored polygons. Init must succeed before tiles are
 * added.
 */
#include "Runtime/navigation/mesh/TileMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Runtime/navigation/mesh/TileDataCheck.h"

namespace Navigation {

namespace {

constexpr int kMaxNeighbourTiles = 32;
constexpr int kMinSaltBits = 10;

// Bits needed to tell value items apart: 100 rounds up to 128 and gives 7, 128 gives 7 as well,
// and 1 gives 0.
uint32_t Log2OfPow2Above(int value)
{
    return dtIlog2(dtNextPow2(static_cast<unsigned int>(value)));
}

// Multiplies in unsigned arithmetic, where negative coordinates and overflow wrap instead of being
// undefined. The mask works as a modulus because Init makes the bucket count a power of two.
// Different positions may share a bucket, so callers compare x and y as well.
uint32_t TileHash(int x, int y, uint32_t mask)
{
    const uint32_t h1 = 0x8da6b343u;
    const uint32_t h2 = 0xd8163841u;
    const uint32_t n = h1 * static_cast<uint32_t>(x) + h2 * static_cast<uint32_t>(y);
    return n & mask;
}

// A float turned into an int without leaving the int range (NaN as 0).
int ClampToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

uint16_t Quantize(float value)
{
    // Written as a negated test so that NaN also ends up as 0; casting an out-of-range float to
    // uint16_t would be undefined.
    if (!(value > 0.0f))
        return 0;
    if (value >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(value);
}

float SlabCoord(const float* va, int side)
{
    if (side == 0 || side == 4)
        return va[0];
    if (side == 2 || side == 6)
        return va[2];
    return 0;
}

void SlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    // The slab is the edge flattened to two numbers, position along the border and height, with
    // the lower position in bmin. Corner sides have no such axis and leave the output alone, so
    // the zeros that FindConnectingPolys put there remain and OverlapSlabs finds no overlap.
    const int axis = (side == 0 || side == 4) ? 2 : ((side == 2 || side == 6) ? 0 : -1);
    if (axis < 0)
        return;
    const float* lo = va[axis] < vb[axis] ? va : vb;
    const float* hi = va[axis] < vb[axis] ? vb : va;
    bmin[0] = lo[axis];
    bmin[1] = lo[1];
    bmax[0] = hi[axis];
    bmax[1] = hi[1];
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // Check for horizontal overlap; the segment is shrunk a little so that
    // slabs which touch at their end points are not connected.
    const float minx = std::max(amin[0] + px, bmin[0] + px);
    const float maxx = std::min(amax[0] - px, bmax[0] - px);
    // Slabs 0..10 and 10..20 with px 0.01 give minx 10.01 and maxx 9.99 and are rejected. A slab
    // of no length fails here too, which keeps the divisions below from dividing by zero.
    if (minx > maxx)
        return false;
    // Check vertical overlap.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float aminy = ad * minx + ak;
    const float amaxy = ad * maxx + ak;
    const float bminy = bd * minx + bk;
    const float bmaxy = bd * maxx + bk;
    const float dmin = bminy - aminy;
    const float dmax = bmaxy - amaxy;
    // Crossing segments always overlap.
    if (dmin * dmax < 0)
        return true;
    // Check for overlap at end points.
    const float thr = dtSqr(py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

// Whether the point found lies in the box of half extents around p.
bool WithinBox(const float* found, const float* p, const float* halfExtents)
{
    return dtAbs(found[0] - p[0]) <= halfExtents[0] && dtAbs(found[1] - p[1]) <= halfExtents[1] &&
           dtAbs(found[2] - p[2]) <= halfExtents[2];
}

uint8_t PortalLimit(float t)
{
    // Clamped before scaling, since rounding can push the ratio slightly past 0 or 1 and the cast
    // would then leave the byte range: 0.25 becomes 63, 1 becomes 255.
    return static_cast<uint8_t>(dtClamp(t, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

TileMesh::~TileMesh()
{
    ReleaseTiles();
}

void TileMesh::ReleaseTiles()
{
    // Only owned data is freed, and with std::free, so a caller that passes ownsData must have
    // allocated it with malloc or a relative.
    for (MeshTile& tile : m_Tiles)
        if (tile.ownsData)
            std::free(tile.data);
    m_Tiles.clear();
}

Status TileMesh::Init(const Params& params)
{
    ReleaseTiles();
    if (params.maxTiles <= 0 || params.maxPolys <= 0 || params.slotCount < 0 || !(params.tileWidth > 0) ||
        !(params.tileHeight > 0))
        return kFailure | kInvalidParam;
    m_TileBits = std::max<uint32_t>(1, Log2OfPow2Above(params.maxTiles));
    m_PolyBits = Log2OfPow2Above(params.maxPolys);
    // A reference packs salt, tile and polygon into 32 bits, and at least 10 must remain for the
    // salt. 1000 tiles take 10 bits and 4000 polygons 12, which just fits; 5000 polygons need 13
    // and fail.
    if (m_TileBits + m_PolyBits > 32 - kMinSaltBits)
        return kFailure | kInvalidParam;
    m_SaltBits = std::min<uint32_t>(31, 32 - m_TileBits - m_PolyBits);
    m_SaltMask = (1u << m_SaltBits) - 1;
    m_TileMask = (1u << m_TileBits) - 1;
    m_PolyMask = m_PolyBits == 0 ? 0 : ((1u << m_PolyBits) - 1);
    m_Params = params;
    m_Tiles.assign(static_cast<size_t>(params.slotCount), MeshTile());
    // About four slots share a bucket: 100 slots give 25, rounded up to 32. A power of two is
    // required, because the mask is the size minus one; max keeps at least one bucket when
    // slotCount is below 4.
    uint32_t lookupSize = dtNextPow2(static_cast<unsigned int>(std::max(1, params.slotCount / 4)));
    m_PosLookup.assign(lookupSize, nullptr);
    m_LookupMask = lookupSize - 1;
    m_NextFree = nullptr;
    // Slots the tile bits cannot name stay out of use.
    const int addressable = static_cast<int>(std::min<uint64_t>(params.slotCount, uint64_t(1) << m_TileBits));
    for (int i = addressable - 1; i >= 0; --i) {
        m_Tiles[i].next = m_NextFree;
        m_NextFree = &m_Tiles[i];
    }
    m_MinX = m_MinY = 1;
    m_MaxX = m_MaxY = 0;
    return kSuccess;
}

uint32_t TileMesh::AllocLink(MeshTile& tile)
{
    // With the free list empty, the links move from the tile data into a vector that can grow.
    // Indexes stay valid across the move, but pointers and references to a Link do not, so links
    // are chained by index and a Link must be looked up again after each allocation.
    if (tile.linksFreeList == kNullLink) {
        if (tile.grownLinks.empty())
            tile.grownLinks.assign(tile.links, tile.links + tile.linkCapacity);
        tile.grownLinks.push_back(Link{0, kNullLink, 0, 0, 0, 0});
        tile.links = tile.grownLinks.data();
        tile.linkCapacity = static_cast<uint32_t>(tile.grownLinks.size());
        return tile.linkCapacity - 1;
    }
    const uint32_t link = tile.linksFreeList;
    tile.linksFreeList = tile.links[link].next;
    return link;
}

void TileMesh::FreeLink(MeshTile& tile, uint32_t link)
{
    tile.links[link].next = tile.linksFreeList;
    tile.linksFreeList = link;
}

void TileMesh::PushLink(MeshTile& tile, Poly& poly, PolyRef ref, uint8_t edge, uint8_t side, uint8_t bmin,
                        uint8_t bmax)
{
    // Allocate before taking the reference, since growth may move the array. The new link goes to
    // the front of the polygon's chain, so the last one pushed is the first one walked.
    const uint32_t index = AllocLink(tile);
    Link& link = tile.links[index];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = poly.firstLink;
    poly.firstLink = index;
}

// Takes data whose sections are then used in place: links, vertex positions and polygon chains are
// written into it, so the buffer must stay alive and writable as long as the tile. Each rejection
// comes before a slot is changed, and the data stays with the caller when the call fails.
Status TileMesh::AddTile(uint8_t* data, int dataSize, bool ownsData, TileRef lastRef, TileRef* result)
{
    if (dataSize < 0 || !IsTileDataSound(data, static_cast<size_t>(dataSize)))
        return kFailure | kInvalidParam;
    TileHeader* header = reinterpret_cast<TileHeader*>(data);
    if (GetTileAt(header->x, header->y, header->layer) != nullptr)
        return kFailure | kAlreadyOccupied;
    if (static_cast<uint64_t>(header->polyCount) > (uint64_t(1) << m_PolyBits))
        return kFailure | kInvalidParam;

    MeshTile* tile = nullptr;
    if (lastRef == 0) {
        tile = m_NextFree;
        if (tile == nullptr)
            return kFailure | kOutOfMemory;
        // next serves the free list here and the hash chain further down, so it must be read
        // before it is overwritten.
        m_NextFree = tile->next;
    } else {
        // Salt 0 is never handed out: it would give slot 0's first polygon reference 0.
        const uint32_t slot = DecodeTile(lastRef);
        if (slot >= m_Tiles.size() || DecodeSalt(lastRef) == 0)
            return kFailure | kOutOfMemory;
        // A given reference asks for the same slot and salt as before, which makes references
        // saved from the tile's earlier stay resolve again. The slot must be on the free list; a
        // walk that ends without finding it means it is taken.
        MeshTile* target = &m_Tiles[slot];
        MeshTile* previous = nullptr;
        MeshTile* free = m_NextFree;
        while (free != nullptr && free != target) {
            previous = free;
            free = free->next;
        }
        if (free != target)
            return kFailure | kOutOfMemory;
        (previous == nullptr ? m_NextFree : previous->next) = target->next;
        tile = target;
        tile->salt = DecodeSalt(lastRef);
    }
    const uint32_t h = TileHash(header->x, header->y, m_LookupMask);
    tile->next = m_PosLookup[h];
    m_PosLookup[h] = tile;

    uint8_t* d = data + sizeof(TileHeader);
    tile->verts = reinterpret_cast<float*>(d);
    d += static_cast<size_t>(header->vertCount) * 12;
    tile->polys = reinterpret_cast<Poly*>(d);
    d += static_cast<size_t>(header->polyCount) * sizeof(Poly);
    tile->links = header->maxLinkCount > 0 ? reinterpret_cast<Link*>(d) : nullptr;
    tile->linkCapacity = static_cast<uint32_t>(header->maxLinkCount);
    d += static_cast<size_t>(header->maxLinkCount) * sizeof(Link);
    tile->detailMeshes = reinterpret_cast<DetailMesh*>(d);
    d += static_cast<size_t>(header->detailMeshCount) * sizeof(DetailMesh);
    tile->detailVerts = reinterpret_cast<float*>(d);
    d += static_cast<size_t>(header->detailVertCount) * 12;
    tile->detailTris = reinterpret_cast<DetailTri*>(d);
    d += static_cast<size_t>(header->detailTriCount) * sizeof(DetailTri);
    tile->bvTree = header->bvNodeCount > 0 ? reinterpret_cast<BVNode*>(d) : nullptr;
    d += static_cast<size_t>(header->bvNodeCount) * sizeof(BVNode);
    tile->offMeshCons = reinterpret_cast<OffMeshConnection*>(d);
    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->ownsData = ownsData;
    tile->dynamic.clear();
    tile->grownLinks.clear();
    // Threads all links into one free list: three links give 0 to 1 to 2 to kNullLink, starting at
    // 0. What the data held there before is discarded.
    for (int i = 0; i < header->maxLinkCount; ++i)
        tile->links[i] = Link{0, i + 1 < header->maxLinkCount ? static_cast<uint32_t>(i + 1) : kNullLink, 0, 0, 0, 0};
    tile->linksFreeList = header->maxLinkCount > 0 ? 0 : kNullLink;

    // Must run before the other link builders: it resets firstLink on every stored polygon,
    // off-mesh ones included, and would wipe out links made earlier.
    ConnectIntLinks(*tile);
    // Off-mesh connections start in their own tile; those that land in it too link at once.
    BaseOffMeshLinks(*tile);
    ConnectExtOffMeshLinks(*tile, *tile, -1);

    const MeshTile* neighbours[kMaxNeighbourTiles];
    // Other layers at the same place.
    int count = GetTilesAt(header->x, header->y, neighbours, kMaxNeighbourTiles);
    for (int j = 0; j < count; ++j) {
        MeshTile& other = const_cast<MeshTile&>(*neighbours[j]);
        if (&other == tile)
            continue;
        // Joined both ways, because a link lives in the tile it leaves from and leads one way
        // only. Side -1 lets each border edge be tried, as layers at one place have no side
        // between them.
        ConnectExtLinks(*tile, other, -1);
        ConnectExtLinks(other, *tile, -1);
        ConnectExtOffMeshLinks(*tile, other, -1);
        ConnectExtOffMeshLinks(other, *tile, -1);
    }
    // The eight neighbours.
    for (int side = 0; side < 8; ++side) {
        count = GetNeighbourTilesAt(header->x, header->y, side, neighbours, kMaxNeighbourTiles);
        for (int j = 0; j < count; ++j) {
            MeshTile& other = const_cast<MeshTile&>(*neighbours[j]);
            ConnectExtLinks(*tile, other, side);
            // Seen from the neighbour, this tile lies on the opposite side: a neighbour at side 0
            // (+x) sees it at side 4 (-x).
            ConnectExtLinks(other, *tile, dtOppositeTile(side));
            ConnectExtOffMeshLinks(*tile, other, side);
            ConnectExtOffMeshLinks(other, *tile, dtOppositeTile(side));
        }
    }
    if (m_MinX > m_MaxX) {
        m_MinX = m_MaxX = header->x;
        m_MinY = m_MaxY = header->y;
    } else {
        m_MinX = std::min(m_MinX, header->x);
        m_MaxX = std::max(m_MaxX, header->x);
        m_MinY = std::min(m_MinY, header->y);
        m_MaxY = std::max(m_MaxY, header->y);
    }
    BumpVersion();
    if (result != nullptr)
        *result = GetTileRef(tile);
    return kSuccess;
}

Status TileMesh::RemoveTile(TileRef ref, uint8_t** data, int* dataSize)
{
    if (ref == 0)
        return kFailure | kInvalidParam;
    const uint32_t slot = DecodeTile(ref);
    if (slot >= m_Tiles.size())
        return kFailure | kInvalidParam;
    MeshTile* tile = &m_Tiles[slot];
    // The salt tells this tile from an earlier one in the same slot, so a stale reference is
    // turned away until the salt has gone full circle.
    if (tile->header == nullptr || tile->salt != DecodeSalt(ref))
        return kFailure | kInvalidParam;

    const uint32_t h = TileHash(tile->header->x, tile->header->y, m_LookupMask);
    MeshTile** link = &m_PosLookup[h];
    while (*link != nullptr && *link != tile)
        link = &(*link)->next;
    if (*link == tile)
        *link = tile->next;

    // Links lead into this tile from its layers and eight neighbours, so these are searched while
    // the header still gives the position. Links out of this tile need no work, as they vanish
    // with it.
    const MeshTile* neighbours[kMaxNeighbourTiles];
    int count = GetTilesAt(tile->header->x, tile->header->y, neighbours, kMaxNeighbourTiles);
    for (int j = 0; j < count; ++j)
        if (neighbours[j] != tile)
            UnconnectLinks(const_cast<MeshTile&>(*neighbours[j]), *tile);
    for (int side = 0; side < 8; ++side) {
        count = GetNeighbourTilesAt(tile->header->x, tile->header->y, side, neighbours, kMaxNeighbourTiles);
        for (int j = 0; j < count; ++j)
            UnconnectLinks(const_cast<MeshTile&>(*neighbours[j]), *tile);
    }

    // Owned data is freed and reported as null and 0; otherwise the buffer goes back to the
    // caller, with the changes made while it was in the mesh. Both output pointers may be null.
    if (tile->ownsData) {
        std::free(tile->data);
        if (data != nullptr)
            *data = nullptr;
        if (dataSize != nullptr)
            *dataSize = 0;
    } else {
        if (data != nullptr)
            *data = tile->data;
        if (dataSize != nullptr)
            *dataSize = tile->dataSize;
    }
    const uint32_t salt = tile->salt;
    *tile = MeshTile();
    // Moving the salt on makes references to the old tile fail in TileOf. It skips 0: with 10 salt
    // bits, 1023 is followed by 1.
    tile->salt = (salt + 1) & m_SaltMask;
    if (tile->salt == 0)
        tile->salt = 1;
    tile->next = m_NextFree;
    m_NextFree = tile;
    BumpVersion();
    return kSuccess;
}

void TileMesh::BumpVersion()
{
    // Goes through unsigned, where the step past the largest int does not overflow; -1 jumps to 1,
    // so the version is never 0 after a change.
    m_Version = m_Version == -1 ? 1 : static_cast<int>(static_cast<unsigned int>(m_Version) + 1u);
    if (m_Version == 0)
        m_Version = 1;
}

const MeshTile* TileMesh::GetTileAt(int x, int y, int layer) const
{
    if (m_PosLookup.empty())
        return nullptr;
    for (const MeshTile* tile = m_PosLookup[TileHash(x, y, m_LookupMask)]; tile != nullptr; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y &&
            tile->header->layer == layer)
            return tile;
    return nullptr;
}

int TileMesh::GetTilesAt(int x, int y, const MeshTile** tiles, int maxTiles) const
{
    if (m_PosLookup.empty())
        return 0;
    int n = 0;
    for (const MeshTile* tile = m_PosLookup[TileHash(x, y, m_LookupMask)]; tile != nullptr; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y && n < maxTiles)
            tiles[n++] = tile;
    return n;
}

int TileMesh::GetNeighbourTilesAt(int x, int y, int side, const MeshTile** tiles, int maxTiles) const
{
    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    // Widened to 64 bits because a tile at the largest int would overflow when stepping to +x; a
    // neighbour outside the int range is reported as none.
    const int64_t nx = int64_t(x) + kDx[side];
    const int64_t ny = int64_t(y) + kDy[side];
    if (nx < std::numeric_limits<int>::min() || nx > std::numeric_limits<int>::max() ||
        ny < std::numeric_limits<int>::min() || ny > std::numeric_limits<int>::max())
        return 0;
    return GetTilesAt(static_cast<int>(nx), static_cast<int>(ny), tiles, maxTiles);
}

TileRef TileMesh::GetTileRef(const MeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t index = static_cast<uint32_t>(tile - m_Tiles.data());
    // Polygon index 0 leaves the low bits clear, so the index of a polygon can be OR-ed in: the
    // tile reference is also the base of its polygon references.
    return EncodePolyId(tile->salt, index, 0);
}

PolyRef TileMesh::GetPolyRefBase(const MeshTile* tile) const
{
    return GetTileRef(tile);
}

// Rounds down rather than towards zero, so that positions below the origin get their own tile:
// with a width of 10, an offset of -0.5 gives -1, not 0. The second coordinate comes from z.
void TileMesh::CalcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = ClampToInt(std::floor((pos[0] - m_Params.origin[0]) / m_Params.tileWidth));
    *ty = ClampToInt(std::floor((pos[2] - m_Params.origin[2]) / m_Params.tileHeight));
}

void TileMesh::GetTileRange(int* minX, int* minY, int* maxX, int* maxY) const
{
    *minX = m_MinX;
    *minY = m_MinY;
    *maxX = m_MaxX;
    *maxY = m_MaxY;
}

// Resolves the slot only when it holds a tile and the salt matches, so a reference kept after
// RemoveTile yields null. The const_cast lets the const lookups and the editing methods share it.
MeshTile* TileMesh::TileOf(PolyRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t slot = DecodeTile(ref);
    if (slot >= m_Tiles.size())
        return nullptr;
    MeshTile* tile = const_cast<MeshTile*>(&m_Tiles[slot]);
    if (tile->header == nullptr || tile->salt != DecodeSalt(ref))
        return nullptr;
    return tile;
}

// With 100 stored polygons, index 99 is the last of them and 102 is the third dynamic connection.
// A dynamic entry that was emptied counts as absent. A pointer into the dynamic array holds only
// until a connection is added, which may move the array.
Poly* TileMesh::PolyOf(MeshTile& tile, uint32_t index) const
{
    const uint32_t baked = static_cast<uint32_t>(tile.header->polyCount);
    if (index < baked)
        return &tile.polys[index];
    const uint32_t dynamic = index - baked;
    if (dynamic < tile.dynamic.size() && tile.dynamic[dynamic].used)
        return &tile.dynamic[dynamic].poly;
    return nullptr;
}

bool TileMesh::GetTileAndPolyByRef(PolyRef ref, const MeshTile** tile, const Poly** poly) const
{
    MeshTile* found = TileOf(ref);
    if (found == nullptr)
        return false;
    const Poly* p = PolyOf(*found, DecodePoly(ref));
    if (p == nullptr)
        return false;
    *tile = found;
    *poly = p;
    return true;
}

bool TileMesh::IsValidPolyRef(PolyRef ref) const
{
    MeshTile* tile = TileOf(ref);
    return tile != nullptr && PolyOf(*tile, DecodePoly(ref)) != nullptr;
}

const float* TileMesh::GetPolyVertex(const MeshTile* tile, const Poly* poly, int i) const
{
    if (poly >= tile->polys && poly < tile->polys + tile->header->polyCount)
        return &tile->verts[poly->verts[i] * 3];
    // A polygon outside the stored array must be the one inside a DynamicConnection, so stepping
    // back by its offset reaches the connection and its end points. A Poly copied to a local
    // variable would break this.
    const DynamicConnection* dynamic = reinterpret_cast<const DynamicConnection*>(
        reinterpret_cast<const uint8_t*>(poly) - offsetof(DynamicConnection, poly));
    return &dynamic->connection.pos[(i & 1) * 3];
}

const OffMeshConnection* TileMesh::GetOffMeshConnectionByRef(PolyRef ref) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!GetTileAndPolyByRef(ref, &tile, &poly) || poly->GetType() != kPolyTypeOffMesh)
        return nullptr;
    const uint32_t index = DecodePoly(ref);
    if (index < static_cast<uint32_t>(tile->header->polyCount))
        return &tile->offMeshCons[index - tile->header->offMeshBase];
    return &tile->dynamic[index - tile->header->polyCount].connection;
}

Status TileMesh::GetOffMeshConnectionPolyEndPoints(PolyRef prevRef, PolyRef polyRef, float* start,
                                                   float* end) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!GetTileAndPolyByRef(polyRef, &tile, &poly) || poly->GetType() != kPolyTypeOffMesh)
        return kFailure;
    // The end the connection is entered from comes first.
    int first = 0;
    int second = 1;
    // Edge 0 is the link to the start polygon. Coming from another polygon means the connection is
    // entered at its end, so the points swap; without such a link the order stays start, then end.
    for (uint32_t i = poly->firstLink; i != kNullLink; i = tile->links[i].next)
        if (tile->links[i].edge == 0) {
            if (tile->links[i].ref != prevRef) {
                first = 1;
                second = 0;
            }
            break;
        }
    dtVcopy(start, GetPolyVertex(tile, poly, first));
    dtVcopy(end, GetPolyVertex(tile, poly, second));
    return kSuccess;
}

bool TileMesh::GetPolyHeight(const MeshTile* tile, const Poly* poly, const float* pos, float* height) const
{
    if (poly->GetType() == kPolyTypeOffMesh)
        return false;
    // The index comes from the pointer's distance to the tile's array, so poly must be a stored
    // polygon. Off-mesh ones were turned away above, as they need not have a detail mesh.
    const uint32_t ip = static_cast<uint32_t>(poly - tile->polys);
    const DetailMesh& pd = tile->detailMeshes[ip];
    float verts[kMaxPolyVerts * 3];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (!dtPointInPolygon(pos, verts, nv))
        return false;
    if (height == nullptr)
        return true;
    for (int j = 0; j < pd.triCount; ++j) {
        const DetailTri& t = tile->detailTris[pd.triBase + j];
        const float* v[3];
        // Index 5 on a polygon of 4 corners is detail vertex 1 after vertBase; indexes 0 to 3 are
        // the corners themselves.
        for (int k = 0; k < 3; ++k)
            v[k] = t.v[k] < poly->vertCount ? &tile->verts[poly->verts[t.v[k]] * 3]
                                            : &tile->detailVerts[(pd.vertBase + (t.v[k] - poly->vertCount)) * 3];
        float h = 0;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h)) {
            *height = h;
            return true;
        }
    }
    // Every triangle test failed (degenerate triangles, large values): the
    // point is on an edge, so take the closest.
    float closest[3];
    ClosestPointOnDetailEdges(tile, poly, pos, closest, false);
    *height = closest[1];
    return true;
}

void TileMesh::ClosestPointOnDetailEdges(const MeshTile* tile, const Poly* poly, const float* pos, float* closest,
                                         bool onlyBoundary) const
{
    const uint32_t ip = static_cast<uint32_t>(poly - tile->polys);
    const DetailMesh& pd = tile->detailMeshes[ip];
    // Each edge has two flag bits, at shifts 0, 2 and 4; the edge starting at v[j] uses shift j *
    // 2.
    constexpr int kAnyBoundary = kDetailEdgeBoundary | (kDetailEdgeBoundary << 2) | (kDetailEdgeBoundary << 4);
    float dmin = FLT_MAX;
    float tmin = 0;
    const float* pmin = nullptr;
    const float* pmax = nullptr;
    for (int i = 0; i < pd.triCount; ++i) {
        const DetailTri& t = tile->detailTris[pd.triBase + i];
        if (onlyBoundary && (t.edgeFlags & kAnyBoundary) == 0)
            continue;
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = t.v[k] < poly->vertCount ? &tile->verts[poly->verts[t.v[k]] * 3]
                                            : &tile->detailVerts[(pd.vertBase + (t.v[k] - poly->vertCount)) * 3];
        for (int k = 0, j = 2; k < 3; j = k++) {
            const bool boundary = ((t.edgeFlags >> (j * 2)) & 0x3) & kDetailEdgeBoundary;
            // An inner edge is seen twice: take it once.
            if (!boundary && (onlyBoundary || t.v[j] < t.v[k]))
                continue;
            float tseg = 0;
            const float d = dtDistancePtSegSqr2D(pos, v[j], v[k], tseg);
            if (d < dmin) {
                dmin = d;
                tmin = tseg;
                pmin = v[j];
                pmax = v[k];
            }
        }
    }
    if (pmin == nullptr) {
        // A polygon without detail triangles: its outline stands in.
        float verts[kMaxPolyVerts * 3];
        float edged[kMaxPolyVerts];
        float edget[kMaxPolyVerts];
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget);
        int imin = 0;
        for (int i = 1; i < nv; ++i)
            if (edged[i] < edged[imin])
                imin = i;
        dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
        return;
    }
    dtVlerp(closest, pmin, pmax, tmin);
}

void TileMesh::ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    dtVcopy(closest, pos);
    if (!GetTileAndPolyByRef(ref, &tile, &poly)) {
        if (posOverPoly != nullptr)
            *posOverPoly = false;
        return;
    }
    ClosestPointOnPoly(tile, poly, pos, closest, posOverPoly);
}

void TileMesh::ClosestPointOnPoly(const MeshTile* tile, const Poly* poly, const float* pos, float* closest,
                                  bool* posOverPoly) const
{
    // x and z keep the value of pos when it lies over the polygon; GetPolyHeight then replaces the
    // height alone.
    dtVcopy(closest, pos);
    if (GetPolyHeight(tile, poly, pos, &closest[1])) {
        if (posOverPoly != nullptr)
            *posOverPoly = true;
        return;
    }
    if (posOverPoly != nullptr)
        *posOverPoly = false;
    // A connection counts as its segment, not as an area, so the flag stays false even directly on
    // it.
    if (poly->GetType() == kPolyTypeOffMesh) {
        const float* v0 = GetPolyVertex(tile, poly, 0);
        const float* v1 = GetPolyVertex(tile, poly, 1);
        float t = 0;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        dtVlerp(closest, v0, v1, t);
        return;
    }
    ClosestPointOnDetailEdges(tile, poly, pos, closest, true);
}

int TileMesh::QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax, PolyRef* polys,
                                  int maxPolys) const
{
    const PolyRef base = GetPolyRefBase(tile);
    int n = 0;
    if (tile->bvTree != nullptr) {
        const BVNode* node = tile->bvTree;
        const BVNode* end = tile->bvTree + tile->header->bvNodeCount;
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        uint16_t bmin[3];
        uint16_t bmax[3];
        // The query is clamped to the tile and turned into the tree's 16-bit units, with the
        // minimum rounded down to even and the maximum up to odd: 7.3 becomes 6 and 9.6 becomes
        // 11. Rounding thus widens the box rather than cutting into it.
        for (int a = 0; a < 3; ++a) {
            const float lo = dtClamp(qmin[a], tbmin[a], tbmax[a]) - tbmin[a];
            const float hi = dtClamp(qmax[a], tbmin[a], tbmax[a]) - tbmin[a];
            bmin[a] = Quantize(qfac * lo) & 0xfffe;
            bmax[a] = Quantize(qfac * hi + 1) | 1;
        }
        // Nodes lie in depth-first order, so no stack is needed. A hit or a leaf moves on to the
        // next node; a missed inner node holding -5 jumps 5 ahead, past its whole subtree.
        // IsTileDataSound made sure that the jump does not pass the end.
        while (node < end) {
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool leaf = node->i >= 0;
            if (leaf && overlap && tile->polys[node->i].GetType() != kPolyTypeOffMesh && n < maxPolys)
                polys[n++] = base | static_cast<PolyRef>(node->i);
            if (overlap || leaf)
                ++node;
            else
                node += -node->i;
        }
        return n;
    }
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const Poly& p = tile->polys[i];
        if (p.GetType() == kPolyTypeOffMesh)
            continue;
        float bmin[3];
        float bmax[3];
        const float* v = &tile->verts[p.verts[0] * 3];
        dtVcopy(bmin, v);
        dtVcopy(bmax, v);
        for (int j = 1; j < p.vertCount; ++j) {
            v = &tile->verts[p.verts[j] * 3];
            dtVmin(bmin, v);
            dtVmax(bmax, v);
        }
        if (dtOverlapBounds(qmin, qmax, bmin, bmax) && n < maxPolys)
            polys[n++] = base | static_cast<PolyRef>(i);
    }
    return n;
}

float NearestPolyDistanceSqr(const float* pos, const float* closest, bool posOverPoly, float walkableClimb)
{
    // Over a polygon and within climb: that one, rather than the straight-line nearest.
    float diff[3];
    dtVsub(diff, pos, closest);
    if (!posOverPoly)
        return dtVlenSqr(diff);
    // With a climb of 0.5, a height gap of 0.3 gives 0 and a gap of 2 gives 1.5 squared, 2.25.
    // Only the height counts here, since x and z already agree.
    const float d = dtAbs(diff[1]) - walkableClimb;
    return d > 0 ? d * d : 0;
}

PolyRef TileMesh::FindNearestPolyInTile(const MeshTile* tile, const float* center, const float* halfExtents,
                                        float* nearestPt) const
{
    float bmin[3];
    float bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    PolyRef polys[128];
    // At most 128 candidates are looked at. Their boxes, not their surfaces, touch the query box,
    // so the point found may lie outside the extents; FindOffMeshLanding and AddDynamicConnection
    // therefore test it themselves.
    const int count = QueryPolygonsInTile(tile, bmin, bmax, polys, 128);
    PolyRef nearest = 0;
    float nearestDistanceSqr = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        float closest[3];
        bool posOverPoly = false;
        ClosestPointOnPoly(polys[i], center, closest, &posOverPoly);
        const float d = NearestPolyDistanceSqr(center, closest, posOverPoly, tile->header->walkableClimb);
        // Strictly less, so the first of equally near polygons stays. nearestPt is written only on
        // a hit and is left alone when 0 is returned.
        if (d < nearestDistanceSqr) {
            dtVcopy(nearestPt, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

PolyRef TileMesh::FindOffMeshLanding(const MeshTile* tile, const float* pos, float radius, float climb,
                                     float* nearestPt) const
{
    const float halfExtents[3] = {radius, climb, radius};
    const PolyRef ref = FindNearestPolyInTile(tile, pos, halfExtents, nearestPt);
    // The search box reaches further than the circle at its corners: with radius 1, a point 0.9
    // away on both axes has a squared distance of 1.62 and is refused.
    if (ref == 0 || dtSqr(nearestPt[0] - pos[0]) + dtSqr(nearestPt[2] - pos[2]) > dtSqr(radius))
        return 0;
    return ref;
}

void TileMesh::ConnectIntLinks(MeshTile& tile)
{
    const PolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < tile.header->polyCount; ++i) {
        Poly& poly = tile.polys[i];
        poly.firstLink = kNullLink;
        if (poly.GetType() == kPolyTypeOffMesh)
            continue;
        // Built in reverse, so that the first edge's link comes first.
        for (int j = poly.vertCount - 1; j >= 0; --j) {
            if (poly.neis[j] == 0 || (poly.neis[j] & kExternalEdge))
                continue;
            PushLink(tile, poly, base | static_cast<PolyRef>(poly.neis[j] - 1), static_cast<uint8_t>(j),
                     kInsideTile, 0, 0);
        }
    }
}

void TileMesh::BaseOffMeshLinks(MeshTile& tile)
{
    const PolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < tile.header->offMeshConCount; ++i) {
        OffMeshConnection& con = tile.offMeshCons[i];
        Poly& poly = tile.polys[con.poly];
        // The start always lies in this tile.
        float nearestPt[3];
        const PolyRef ref = FindOffMeshLanding(&tile, &con.pos[0], con.radius, tile.header->walkableClimb, nearestPt);
        if (ref == 0)
            continue;
        // The endpoint moves onto the mesh.
        dtVcopy(&tile.verts[poly.verts[0] * 3], nearestPt);
        // Edge 0 marks the link at the start and edge 1 the one at the end;
        // GetOffMeshConnectionPolyEndPoints depends on this. Edge 0xff on the ground polygon's
        // link means that no polygon edge is crossed.
        PushLink(tile, poly, ref, 0, kInsideTile, 0, 0);
        // The start's polygon always links back to the connection.
        Poly& land = tile.polys[DecodePoly(ref)];
        PushLink(tile, land, base | con.poly, 0xff, kInsideTile, 0, 0);
    }
}

void TileMesh::ConnectExtOffMeshLinks(MeshTile& tile, MeshTile& target, int side)
{
    // Connections of the target that land in this tile.
    const uint8_t oppositeSide = side == -1 ? kInsideTile : static_cast<uint8_t>(dtOppositeTile(side));
    for (int i = 0; i < target.header->offMeshConCount; ++i) {
        OffMeshConnection& con = target.offMeshCons[i];
        // Takes only connections that leave the target towards this tile: when the target lies at
        // side 0, those with side 4.
        if (con.side != oppositeSide)
            continue;
        Poly& targetPoly = target.polys[con.poly];
        // A connection whose start found no polygon is not linked at all.
        if (targetPoly.firstLink == kNullLink)
            continue;
        float nearestPt[3];
        const PolyRef ref = FindOffMeshLanding(&tile, &con.pos[3], con.radius, target.header->walkableClimb, nearestPt);
        if (ref == 0)
            continue;
        dtVcopy(&target.verts[targetPoly.verts[1] * 3], nearestPt);
        PushLink(target, targetPoly, ref, 1, oppositeSide, 0, 0);
        // A one-way connection gets no link from its end polygon, so a search can leave there but
        // not enter.
        if (con.flags & kOffMeshBidirectional) {
            Poly& land = tile.polys[DecodePoly(ref)];
            PushLink(tile, land, GetPolyRefBase(&target) | con.poly, 0xff,
                     side == -1 ? kInsideTile : static_cast<uint8_t>(side), 0, 0);
        }
    }
}

void TileMesh::ConnectExtLinks(MeshTile& tile, MeshTile& target, int side)
{
    for (int i = 0; i < tile.header->polyCount; ++i) {
        Poly& poly = tile.polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j) {
            if (!(poly.neis[j] & kExternalEdge))
                continue;
            const int dir = poly.neis[j] & 0xff;
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile.verts[poly.verts[j] * 3];
            const float* vb = &tile.verts[poly.verts[(j + 1) % nv] * 3];
            PolyRef nei[4];
            float neia[4 * 2];
            const int count = FindConnectingPolys(va, vb, target, dtOppositeTile(dir), nei, neia, 4);
            for (int k = 0; k < count; ++k) {
                uint8_t bmin = 0;
                uint8_t bmax = 0;
                // The part of the edge the neighbour covers, as bytes.
                const int axis = (dir == 0 || dir == 4) ? 2 : ((dir == 2 || dir == 6) ? 0 : -1);
                if (axis >= 0) {
                    // An edge from z = 10 to z = 20 shared over 12.5..20 gives 0.25 and 1, stored
                    // as 63 and 255. An edge that runs towards lower values gives them reversed,
                    // hence the swap. The divisor is not 0, as OverlapSlabs refuses edges without
                    // length along the border.
                    float tmin = (neia[k * 2 + 0] - va[axis]) / (vb[axis] - va[axis]);
                    float tmax = (neia[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                    if (tmin > tmax)
                        std::swap(tmin, tmax);
                    bmin = PortalLimit(tmin);
                    bmax = PortalLimit(tmax);
                }
                PushLink(tile, poly, nei[k], static_cast<uint8_t>(j), static_cast<uint8_t>(dir), bmin, bmax);
            }
        }
    }
}

int TileMesh::FindConnectingPolys(const float* va, const float* vb, const MeshTile& tile, int side, PolyRef* con,
                                  float* conarea, int maxcon) const
{
    float amin[2] = {0, 0};
    float amax[2] = {0, 0};
    SlabEndPoints(va, vb, amin, amax, side);
    const float apos = SlabCoord(va, side);
    const uint16_t m = kExternalEdge | static_cast<uint16_t>(side);
    const PolyRef base = GetPolyRefBase(&tile);
    int n = 0;
    for (int i = 0; i < tile.header->polyCount; ++i) {
        const Poly& poly = tile.polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j) {
            if (poly.neis[j] != m)
                continue;
            const float* vc = &tile.verts[poly.verts[j] * 3];
            const float* vd = &tile.verts[poly.verts[(j + 1) % nv] * 3];
            if (dtAbs(apos - SlabCoord(vc, side)) > 0.01f)
                continue;
            float bmin[2] = {0, 0};
            float bmax[2] = {0, 0};
            SlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile.header->walkableClimb))
                continue;
            if (n < maxcon) {
                conarea[n * 2 + 0] = std::max(amin[0], bmin[0]);
                conarea[n * 2 + 1] = std::min(amax[0], bmax[0]);
                con[n] = base | static_cast<PolyRef>(i);
                ++n;
            }
            // One edge is enough: leaving the loop keeps a polygon from being listed twice for the
            // same edge.
            break;
        }
    }
    return n;
}

void TileMesh::RemoveLinksTo(MeshTile& tile, Poly& poly, PolyRef ref)
{
    uint32_t previous = kNullLink;
    uint32_t j = poly.firstLink;
    while (j != kNullLink) {
        // Read before FreeLink, which reuses next for the free list.
        const uint32_t next = tile.links[j].next;
        if (tile.links[j].ref == ref) {
            (previous == kNullLink ? poly.firstLink : tile.links[previous].next) = next;
            FreeLink(tile, j);
        } else {
            previous = j;
        }
        j = next;
    }
}

void TileMesh::UnconnectLinks(MeshTile& tile, const MeshTile& target)
{
    // Compares slots instead of full references, so a link goes whichever polygon of the target it
    // leads to, dynamic ones included.
    const uint32_t targetSlot = DecodeTile(GetTileRef(&target));
    auto unlink = [&](Poly& poly) {
        uint32_t previous = kNullLink;
        uint32_t j = poly.firstLink;
        while (j != kNullLink) {
            const uint32_t next = tile.links[j].next;
            if (DecodeTile(tile.links[j].ref) == targetSlot) {
                (previous == kNullLink ? poly.firstLink : tile.links[previous].next) = next;
                FreeLink(tile, j);
            } else {
                previous = j;
            }
            j = next;
        }
    };
    for (int i = 0; i < tile.header->polyCount; ++i)
        unlink(tile.polys[i]);
    for (DynamicConnection& dynamic : tile.dynamic)
        if (dynamic.used)
            unlink(dynamic.poly);
}

// Joins two points by a polygon made at run time. The start picks the tile: the first layer at its
// place with a polygon within reach owns the connection, and the call returns 0 when the end then
// finds none. Both points are moved onto the mesh. The reference returned carries the tile's salt
// and so stops resolving once the tile is removed.
PolyRef TileMesh::AddDynamicConnection(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                       uint8_t area)
{
    int tx = 0;
    int ty = 0;
    CalcTileLoc(start, &tx, &ty);
    const MeshTile* candidates[kMaxNeighbourTiles];
    const int count = GetTilesAt(tx, ty, candidates, kMaxNeighbourTiles);
    for (int c = 0; c < count; ++c) {
        MeshTile& tile = const_cast<MeshTile&>(*candidates[c]);
        const float radius = tile.header->walkableRadius;
        const float halfExtents[3] = {radius, tile.header->walkableClimb, radius};
        // The nearest polygon of a tile, only when its point lies within the box.
        auto nearestWithin = [&](const MeshTile* candidate, const float* p, float* found) {
            const PolyRef ref = FindNearestPolyInTile(candidate, p, halfExtents, found);
            return ref != 0 && WithinBox(found, p, halfExtents) ? ref : PolyRef(0);
        };
        float startPt[3];
        const PolyRef startRef = nearestWithin(&tile, start, startPt);
        if (startRef == 0)
            continue;
        // The end: in this tile, or in the neighbour on the side it leaves it.
        MeshTile* endTile = &tile;
        float endPt[3];
        PolyRef endRef = nearestWithin(&tile, end, endPt);
        const uint8_t side = TileSideOfPoint(end, tile.header->bmin, tile.header->bmax);
        if (endRef == 0 && side != kInsideTile) {
            const MeshTile* neighbours[kMaxNeighbourTiles];
            const int n = GetNeighbourTilesAt(tile.header->x, tile.header->y, side, neighbours, kMaxNeighbourTiles);
            for (int k = 0; k < n && endRef == 0; ++k) {
                endRef = nearestWithin(neighbours[k], end, endPt);
                endTile = const_cast<MeshTile*>(neighbours[k]);
            }
        }
        if (endRef == 0)
            return 0;
        size_t slot = 0;
        // Takes the first emptied entry, or one past the last, so that other connections keep
        // their indexes.
        while (slot < tile.dynamic.size() && tile.dynamic[slot].used)
            ++slot;
        const uint64_t index = static_cast<uint64_t>(tile.header->polyCount) + slot;
        if (index >= (uint64_t(1) << m_PolyBits))
            return 0;
        if (slot == tile.dynamic.size())
            tile.dynamic.emplace_back();
        DynamicConnection& dynamic = tile.dynamic[slot];
        dynamic = DynamicConnection();
        dynamic.used = true;
        OffMeshConnection& con = dynamic.connection;
        dtVcopy(&con.pos[0], startPt);
        dtVcopy(&con.pos[3], endPt);
        con.radius = radius;
        con.costOverride = -1.0f;
        con.flags = bidirectional ? kOffMeshBidirectional : 0;
        con.side = endTile == &tile ? kInsideTile : side;
        con.userId = userId;
        Poly& poly = dynamic.poly;
        poly.firstLink = kNullLink;
        poly.vertCount = 2;
        // One flag bit per area: area 3 gives 8. Areas from 32 on get no bit, and
        // QueryFilter::PassFilter refuses a polygon without flags whatever the mask.
        poly.flags = area < 32 ? (1u << area) : 0u;
        poly.SetArea(area);
        poly.SetType(kPolyTypeOffMesh);
        const PolyRef ref = GetPolyRefBase(&tile) | static_cast<PolyRef>(index);
        // Linked both ways at the start, so the connection can be entered from there; the end
        // links back only when bidirectional.
        PushLink(tile, poly, startRef, 0, kInsideTile, 0, 0);
        PushLink(tile, tile.polys[DecodePoly(startRef)], ref, 0xff, kInsideTile, 0, 0);
        PushLink(tile, poly, endRef, 1, con.side, 0, 0);
        if (bidirectional)
            PushLink(*endTile, endTile->polys[DecodePoly(endRef)], ref, 0xff,
                     endTile == &tile ? kInsideTile : static_cast<uint8_t>(dtOppositeTile(side)), 0, 0);
        BumpVersion();
        return ref;
    }
    return 0;
}

bool TileMesh::RemoveDynamicConnection(PolyRef ref)
{
    MeshTile* tile = TileOf(ref);
    if (tile == nullptr)
        return false;
    const uint32_t index = DecodePoly(ref);
    const uint32_t baked = static_cast<uint32_t>(tile->header->polyCount);
    if (index < baked || index - baked >= tile->dynamic.size() || !tile->dynamic[index - baked].used)
        return false;
    // Walks the connection's own links to find the polygons that point back. This must come before
    // those links are freed, and the walk survives RemoveLinksTo freeing links of the same tile,
    // because they belong to other polygons' chains.
    DynamicConnection& dynamic = tile->dynamic[index - baked];
    // Links into the connection from the polygons at its ends.
    for (uint32_t i = dynamic.poly.firstLink; i != kNullLink; i = tile->links[i].next) {
        const PolyRef land = tile->links[i].ref;
        MeshTile* landTile = TileOf(land);
        if (landTile == nullptr)
            continue;
        if (Poly* landPoly = PolyOf(*landTile, DecodePoly(land)))
            RemoveLinksTo(*landTile, *landPoly, ref);
    }
    uint32_t link = dynamic.poly.firstLink;
    while (link != kNullLink) {
        const uint32_t next = tile->links[link].next;
        FreeLink(*tile, link);
        link = next;
    }
    // The entry is emptied but kept in the array: erasing it would shift the connections after it
    // and change what their references name.
    dynamic = DynamicConnection();
    BumpVersion();
    return true;
}

void TileMesh::ClearDynamicConnections()
{
    for (MeshTile& tile : m_Tiles)
        for (size_t i = 0; tile.header != nullptr && i < tile.dynamic.size(); ++i)
            if (tile.dynamic[i].used)
                RemoveDynamicConnection(GetPolyRefBase(&tile) |
                                        static_cast<PolyRef>(tile.header->polyCount + i));
}

// Leaves the version alone, unlike the cost and flag setters: the id has no part in QueryFilter's
// choice or cost. For a stored connection the value is written into the tile data.
bool TileMesh::SetConnectionUserId(PolyRef ref, uint32_t userId)
{
    OffMeshConnection* con = const_cast<OffMeshConnection*>(GetOffMeshConnectionByRef(ref));
    if (con == nullptr)
        return false;
    con->userId = userId;
    return true;
}

bool TileMesh::SetConnectionCost(PolyRef ref, float cost)
{
    OffMeshConnection* con = const_cast<OffMeshConnection*>(GetOffMeshConnectionByRef(ref));
    if (con == nullptr)
        return false;
    // A negative cost, and NaN too, becomes -1 and brings back the area cost. 0 is a real override
    // that makes the crossing free.
    con->costOverride = cost >= 0.0f ? cost : -1.0f;
    BumpVersion();
    return true;
}

bool TileMesh::SetPolyFlags(PolyRef ref, uint32_t flags)
{
    MeshTile* tile = TileOf(ref);
    Poly* poly = tile == nullptr ? nullptr : PolyOf(*tile, DecodePoly(ref));
    if (poly == nullptr)
        return false;
    // Replaces the whole set of bits instead of adding to it; with 0, QueryFilter::PassFilter
    // refuses the polygon. Works for stored and dynamic polygons alike, as PolyOf resolves both.
    poly->flags = flags;
    BumpVersion();
    return true;
}

}  // namespace Navigation
