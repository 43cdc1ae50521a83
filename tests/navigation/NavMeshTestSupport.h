#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileLayout.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"

// Baked levels the navigation tests share.
namespace navmesh_test {

// Two tiles along x (each 9.6 wide): a floor 19.2 by 9.6, a wall across the
// first tile with a gap at high z, and a ramp up to a platform in the second.
inline NavMeshGeometry TwoTileLevel()
{
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, 19.2f, 9.6f, 0);
    const float wallMin[3] = {4.0f, 0, 0};
    const float wallMax[3] = {4.6f, 2.5f, 6.5f};
    geometry.AddBox(wallMin, wallMax);
    const float r0[3] = {12.0f, 0, 0.5f};
    const float r1[3] = {12.0f, 0, 3.5f};
    const float r2[3] = {15.0f, 1.0f, 3.5f};
    const float r3[3] = {15.0f, 1.0f, 0.5f};
    geometry.AddQuad(r0, r1, r2, r3);
    const float platformMin[3] = {15.0f, 0, 0.5f};
    const float platformMax[3] = {18.5f, 1.0f, 3.5f};
    geometry.AddBox(platformMin, platformMax);
    return geometry;
}

// A floor of tilesX by tilesZ tiles with a row of pillars in every tile.
inline NavMeshGeometry GridLevel(int tilesX, int tilesZ)
{
    const float tile = 9.6f;
    NavMeshGeometry geometry;
    geometry.AddFloor(0, 0, tilesX * tile, tilesZ * tile, 0);
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            const float bmin[3] = {x * tile + 3.0f + (z % 3), 0, z * tile + 2.0f};
            const float bmax[3] = {x * tile + 4.2f + (z % 3), 2.5f, z * tile + 6.0f + (x % 2)};
            geometry.AddBox(bmin, bmax);
        }
    return geometry;
}

inline int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline void WriteInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Offsets of the records' tile data in a blob.
inline std::vector<size_t> TileOffsets(const std::vector<uint8_t>& blob)
{
    std::vector<size_t> offsets;
    size_t at = Navigation::kMeshSetHeaderSize;
    const int32_t count = ReadInt(blob, 8);
    for (int32_t i = 0; i < count && at + 8 <= blob.size(); ++i) {
        const int32_t size = ReadInt(blob, at + 4);
        if (ReadInt(blob, at) != 0 && size != 0)
            offsets.push_back(at + 8);
        at += 8 + size;
    }
    return offsets;
}

inline Navigation::TileHeader HeaderAt(const std::vector<uint8_t>& blob, size_t tileOffset)
{
    Navigation::TileHeader header;
    std::memcpy(&header, blob.data() + tileOffset, sizeof(header));
    return header;
}

// Offset of polygon i of the tile at tileOffset.
inline size_t PolyOffset(const std::vector<uint8_t>& blob, size_t tileOffset, int i)
{
    const Navigation::TileHeader h = HeaderAt(blob, tileOffset);
    return tileOffset + sizeof(Navigation::TileHeader) + size_t(h.vertCount) * 12 + size_t(i) * 36;
}

// The first polygon (of the mesh's tiles, in slot order) whose area is area.
inline std::vector<Navigation::PolyRef> PolysOfArea(const Navigation::TileMesh& mesh, int area)
{
    std::vector<Navigation::PolyRef> refs;
    for (int s = 0; s < mesh.GetSlotCount(); ++s) {
        const Navigation::MeshTile* tile = mesh.GetTile(s);
        if (tile->header == nullptr)
            continue;
        for (int i = 0; i < tile->header->polyCount; ++i)
            if (tile->polys[i].GetArea() == area && tile->polys[i].GetType() == Navigation::kPolyTypeGround)
                refs.push_back(mesh.GetPolyRefBase(tile) | Navigation::PolyRef(i));
    }
    return refs;
}

}  // namespace navmesh_test
