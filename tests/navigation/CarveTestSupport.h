/*
 * Supplies the tile data that the carving tests start from, written by hand or taken from a small
 * bake. A HandTile lists vertices, polygons and neighbours; WriteHandTile pads them into the
 * arrays dtNavMeshCreateParams takes and gets one tile's bytes back from WriteNavMeshTile.
 * TileBlob joins such byte arrays into a mesh set, a tile's place in the vector being its slot.
 * BakedTile skips both steps and has BakeNavMesh produce its result from geometry.
 */
#pragma once

#include <DetourNavMeshBuilder.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileLayout.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"

// Small hand-written tiles for the carving tests: their vertices on a grid of
// cells of 0.5 over the tile's x and z, at height 0.
namespace carve_test {

// Fills the unused corner places of a polygon as well as the edges without a neighbour, so no
// vertex or polygon may have the index 65535.
constexpr uint16_t kNone = 0xffff;
constexpr float kCell = 0.5f;

struct HandTile {
    // The y counts steps of 0.1 (params.ch), not of kCell.
    std::vector<uint16_t> verts;  // cells: x, y, z
    std::vector<std::vector<uint16_t>> polys;
    // Must have the same shape as polys, since WriteHandTile reads one entry per corner. Entry k
    // belongs to the edge from corner k to the next, the last edge closing back to corner 0.
    std::vector<std::vector<uint16_t>> neis;  // neighbour polygon index or kNone, per edge
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {32, 1, 32};
    bool heightMesh = false;
    // Six floats per connection, in the units of bmin and bmax rather than in cells.
    std::vector<float> offMeshVerts;  // two points per connection
    // Goes into the tile's parameters only; TileBlob numbers its slots by the order of the vector
    // and does not look at this.
    int tileX = 0;
};

// A square from (0, 0) to (width, width) as the triangles (0, 1, 2) and (0, 2, 3).
inline HandTile Square(float width = 32)
{
    // The cast truncates, so the width should be a multiple of 0.5: 32 gives 64 cells.
    const auto w = static_cast<uint16_t>(width / kCell);
    HandTile tile;
    tile.verts = {0, 0, 0, 0, 0, w, w, 0, w, w, 0, 0};
    tile.polys = {{0, 1, 2}, {0, 2, 3}};
    // The triangles share the diagonal: it is the last edge (2 to 0) of the first and the first
    // edge (0 to 2) of the second. The links must name each other from both sides.
    tile.neis = {{kNone, kNone, 1}, {0, kNone, kNone}};
    tile.bmax[0] = tile.bmax[2] = width;
    return tile;
}

// The tile in the stored layout; each polygon's detail mesh is its own
// corners, fanned from the first.
inline std::vector<uint8_t> WriteHandTile(const HandTile& tile)
{
    const int nvp = 6;
    const int polyCount = static_cast<int>(tile.polys.size());
    // Each polygon takes 12 entries, six corners and then six neighbours. The first triangle of
    // Square becomes 0, 1, 2 and three kNone, then kNone, kNone, 1 and three kNone.
    std::vector<uint16_t> polys(size_t(polyCount) * 2 * nvp, kNone);
    std::vector<uint16_t> flags(size_t(polyCount), 1);
    std::vector<uint8_t> areas(size_t(polyCount), 0);
    std::vector<unsigned int> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<uint8_t> detailTris;
    for (int i = 0; i < polyCount; ++i) {
        const std::vector<uint16_t>& p = tile.polys[size_t(i)];
        const int n = static_cast<int>(p.size());
        // Vertex base, vertex count, triangle base, triangle count. The bases are the sizes before
        // this polygon is appended, so this must precede the loops below: the second triangle of
        // Square gets 3, 3, 1, 1.
        detailMeshes.insert(detailMeshes.end(), {unsigned(detailVerts.size() / 3), unsigned(n),
                                                 unsigned(detailTris.size() / 4), unsigned(n - 2)});
        for (int k = 0; k < n; ++k) {
            polys[size_t(i) * 2 * nvp + k] = p[size_t(k)];
            polys[size_t(i) * 2 * nvp + nvp + k] = tile.neis[size_t(i)][size_t(k)];
            // The 0.1 for y has to equal params.ch, or the detail mesh would lie at another height
            // than its polygon.
            for (int a = 0; a < 3; ++a)
                detailVerts.push_back(tile.bmin[a] + tile.verts[p[size_t(k)] * 3 + a] * (a == 1 ? 0.1f : kCell));
        }
        // Indices count from the polygon's own first detail vertex. Four corners would give (0, 1,
        // 2) and (0, 2, 3); the fourth byte holds the triangle's flags.
        for (int k = 0; k < n - 2; ++k)
            detailTris.insert(detailTris.end(), {0, uint8_t(k + 1), uint8_t(k + 2), 0});
    }
    const int offMeshCount = static_cast<int>(tile.offMeshVerts.size() / 6);
    std::vector<float> radii(size_t(offMeshCount), 0.5f);
    std::vector<uint16_t> offMeshFlags(size_t(offMeshCount), 1);
    std::vector<uint8_t> offMeshAreas(size_t(offMeshCount), 0);
    // In Detour a direction of 1 makes a connection usable both ways.
    std::vector<uint8_t> offMeshDirs(size_t(offMeshCount), 1);
    std::vector<unsigned int> userIds(size_t(offMeshCount), 7);

    dtNavMeshCreateParams params{};
    params.verts = tile.verts.data();
    params.vertCount = static_cast<int>(tile.verts.size() / 3);
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = polyCount;
    params.nvp = nvp;
    params.detailMeshes = detailMeshes.data();
    params.detailVerts = detailVerts.data();
    params.detailVertsCount = static_cast<int>(detailVerts.size() / 3);
    params.detailTris = detailTris.data();
    params.detailTriCount = static_cast<int>(detailTris.size() / 4);
    params.offMeshConVerts = tile.offMeshVerts.data();
    params.offMeshConRad = radii.data();
    params.offMeshConFlags = offMeshFlags.data();
    params.offMeshConAreas = offMeshAreas.data();
    params.offMeshConDir = offMeshDirs.data();
    params.offMeshConUserID = userIds.data();
    params.offMeshConCount = offMeshCount;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.4f;
    params.tileX = tile.tileX;
    std::memcpy(params.bmin, tile.bmin, sizeof params.bmin);
    std::memcpy(params.bmax, tile.bmax, sizeof params.bmax);
    params.cs = kCell;
    params.ch = 0.1f;
    params.buildBvTree = true;
    return WriteNavMeshTile(params, tile.heightMesh);
}

inline void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A mesh set of these tiles in slots 0, 1, ... (salt 1) with room for
// maxPolys polygons per tile.
inline std::vector<uint8_t> TileBlob(const std::vector<std::vector<uint8_t>>& tiles, int maxPolys = 1 << 10,
                                     float tileWidth = 32)
{
    const int maxTiles = static_cast<int>(tiles.size());
    const uint32_t tileBits = std::max(1u, static_cast<uint32_t>(std::ceil(std::log2(double(maxTiles)))));
    const uint32_t polyBits = static_cast<uint32_t>(std::ceil(std::log2(double(maxPolys))));
    // The vector starts zeroed, so bytes 12 to 23, which nothing below writes, stay 0.
    std::vector<uint8_t> blob(Navigation::kMeshSetHeaderSize);
    PutInt(blob, 0, static_cast<int32_t>(Navigation::kMeshSetMagic));
    PutInt(blob, 4, Navigation::kMeshSetVersion);
    PutInt(blob, 8, maxTiles);
    std::memcpy(blob.data() + 24, &tileWidth, 4);
    std::memcpy(blob.data() + 28, &tileWidth, 4);
    PutInt(blob, 32, maxTiles);
    PutInt(blob, 36, maxPolys);
    for (size_t i = 0; i < tiles.size(); ++i) {
        std::vector<uint8_t> record(8);
        // A tile's reference is the salt above the tile bits above the polygon bits, here with
        // polygon 0. Two tiles of 1024 polygons use 1 and 10 bits, giving 2048 for slot 0 and 3072
        // for slot 1. The bits must match what the loader derives from the two limits in the
        // header.
        PutInt(record, 0, static_cast<int32_t>((1u << (tileBits + polyBits)) | (uint32_t(i) << polyBits)));
        PutInt(record, 4, static_cast<int32_t>(tiles[i].size()));
        blob.insert(blob.end(), record.begin(), record.end());
        blob.insert(blob.end(), tiles[i].begin(), tiles[i].end());
    }
    return blob;
}

// A baked level of one tile 9.6 wide: a floor with a pillar, a few hundred
// polygons at the fine cell size.
inline NavMeshBake BakedTile(bool heightMesh = false)
{
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, 9.6f, 9.6f, 0);
    const float pillarMin[3] = {3.0f, 0, 3.0f};
    const float pillarMax[3] = {4.0f, 2.5f, 6.0f};
    geometry.AddBox(pillarMin, pillarMax);
    // The ramp rises 0.8 over 2.5 in x, about 18 degrees, starting level with the floor.
    const float rampA[3] = {6.0f, 0, 1.0f};
    const float rampB[3] = {6.0f, 0, 8.0f};
    const float rampC[3] = {8.5f, 0.8f, 8.0f};
    const float rampD[3] = {8.5f, 0.8f, 1.0f};
    geometry.AddQuad(rampA, rampB, rampC, rampD);
    NavMeshBakeSettings settings;
    settings.heightMesh = heightMesh;
    return BakeNavMesh(geometry, settings);
}

}  // namespace carve_test
