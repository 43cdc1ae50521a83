#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"

namespace Navigation {

class TileCarver;
class TileMesh;
struct MeshTile;

// One carving obstacle as the registry hands it over: its local-to-world
// matrix, its box's half-extents in local space and its world box.
struct CarveObstacle {
    Matrix4x4f matrix;
    Vector3f halfExtents;
    Vector3f worldMin;
    Vector3f worldMax;
};

// Tile data in the stored layout, allocated with std::malloc.
struct CarvedTileData {
    uint8_t* data = nullptr;
    int size = 0;
};

// The tile data of a welded carver: its polygons (area and flags of the
// polygon each comes from, border edges coded from the tile bounds), then the
// source tile's off-mesh connections, detail meshes (a fan for each carved
// piece, copies of the source's for kept polygons, the source's whole height
// mesh for every polygon of a height-mesh tile; a piece whose height mesh
// reaches the source polygon's corners takes them in front of its detail
// vertices) and no bounding-volume nodes.
// None when the allocation fails, the data would not fit a tile or the
// source lacks the polygons or end points its connection count claims.
std::optional<CarvedTileData> BuildCarvedTileData(const TileCarver& carver, const MeshTile& source,
                                                  const Vector3f& centre);

// Cuts the obstacles, in order, out of the tile (just restored from the baked
// data) and swaps the carved tile into its slot under the same reference.
// The tile stays as it is when no obstacle reaches a ground polygon or when
// the carve fails: more polygons than the mesh's polygon bits address, more
// than 65535 vertices, a tile without width or carved data the mesh could not
// read (each logged as an error), or no memory. Should the mesh refuse the carved data, it is freed and the slot
// stays empty until the tile is next restored. True when the tile was swapped.
bool CarveTile(const MeshTile& tile, TileMesh& mesh, const std::vector<CarveObstacle>& obstacles);

}  // namespace Navigation
