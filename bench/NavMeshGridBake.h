#pragma once

#include <DetourNavMesh.h>

#include "tests/navigation/DetourBakeSupport.h"
#include "tests/navigation/NavMeshTestSupport.h"

// The level the navigation benchmarks share: 8 by 8 tiles of floor with
// pillars, baked once, and Detour's own mesh of the same bake.

// The bake of the 64-tile level, made on first use.
inline const NavMeshBake& GridBake()
{
    static const NavMeshBake bake = BakeNavMesh(navmesh_test::GridLevel(8, 8), NavMeshBakeSettings(), true);
    return bake;
}

// Detour's mesh of the bake, its tiles added under the same references. The
// caller frees it with dtFreeNavMesh.
inline dtNavMesh* BuildDetourMesh(const NavMeshBake& bake)
{
    dtNavMesh* mesh = dtAllocNavMesh();
    const dtNavMeshParams params = navmesh_test::DetourParams(bake);
    mesh->init(&params);
    navmesh_test::AddDetourTiles(*mesh, bake);
    return mesh;
}
