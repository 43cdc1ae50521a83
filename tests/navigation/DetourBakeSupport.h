#pragma once

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>

#include "Tools/DataBuilder/NavMeshBuilder.h"

// Detour's own mesh of a bake, for the tests and benchmarks that compare the
// engine's runtime mesh with it: the same tiles through Detour's writer,
// under the same references.
namespace navmesh_test {

// The bake's origin, square tiles and tile and polygon limits.
inline dtNavMeshParams DetourParams(const NavMeshBake& bake)
{
    dtNavMeshParams params{};
    std::memcpy(params.orig, bake.origin, sizeof(params.orig));
    params.tileWidth = bake.tileWidth;
    params.tileHeight = bake.tileWidth;
    params.maxTiles = bake.maxTiles;
    params.maxPolys = bake.maxPolys;
    return params;
}

// Adds every Detour tile of the bake under its reference, the mesh owning
// the copies; false when Detour refused any of them.
inline bool AddDetourTiles(dtNavMesh& mesh, const NavMeshBake& bake)
{
    bool added = true;
    for (const NavMeshBake::DetourTile& tile : bake.detourTiles) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.data.size()), DT_ALLOC_PERM));
        std::memcpy(data, tile.data.data(), tile.data.size());
        added = dtStatusSucceed(
                    mesh.addTile(data, static_cast<int>(tile.data.size()), DT_TILE_FREE_DATA, tile.ref, nullptr)) &&
                added;
    }
    return added;
}

}  // namespace navmesh_test
