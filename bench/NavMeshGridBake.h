#pragma once

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>

#include "tests/navigation/NavMeshTestSupport.h"

// The level the navigation benchmarks share: 8 by 8 tiles of floor with
// pillars, baked once, and Detour's own mesh of the same bake.

// The bake of the 64-tile level, made on first use.
inline const NavMeshBake& GridBake()
{
    static const NavMeshBake bake = BakeNavMesh(navmesh_test::GridLevel(8, 8), NavMeshBakeSettings(), true);
    return bake;
}

// Detour's mesh of the bake: the same tiles through Detour's writer, added
// under the same references. The caller frees it with dtFreeNavMesh.
inline dtNavMesh* BuildDetourMesh(const NavMeshBake& bake)
{
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    std::memcpy(params.orig, bake.origin, sizeof(params.orig));
    params.tileWidth = bake.tileWidth;
    params.tileHeight = bake.tileWidth;
    params.maxTiles = bake.maxTiles;
    params.maxPolys = bake.maxPolys;
    mesh->init(&params);
    for (const NavMeshBake::DetourTile& tile : bake.detourTiles) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.data.size()), DT_ALLOC_PERM));
        std::memcpy(data, tile.data.data(), tile.data.size());
        mesh->addTile(data, static_cast<int>(tile.data.size()), DT_TILE_FREE_DATA, tile.ref, nullptr);
    }
    return mesh;
}
