#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataBuilder;
class NavMesh;
struct dtNavMeshCreateParams;

// Triangles to bake a navigation mesh from, each with its layer (area).
struct NavMeshGeometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // three vertex indices each; (v1 - v0) x (v2 - v0) points up on a floor
    std::vector<uint8_t> areas;   // one per triangle

    // A quad p0 p1 p2 p3 as the triangles (p0, p1, p2) and (p0, p2, p3).
    void AddQuad(const float* p0, const float* p1, const float* p2, const float* p3, uint8_t area = 0);
    // A flat rectangle at height y from (x0, z0) to (x1, z1), facing up.
    void AddFloor(float x0, float z0, float x1, float z1, float y, uint8_t area = 0);
    // The five visible faces of a box (its bottom left out).
    void AddBox(const float* bmin, const float* bmax, uint8_t area = 0);
};

// A connection baked into the mesh between two points.
struct NavMeshBakeLink {
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 0.5f;
    bool bidirectional = true;
    uint8_t area = 0;
    uint32_t userId = 0;
};

struct NavMeshBakeSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentClimb = 0.5f;
    float maxSlope = 45.0f;
    int tileCells = 48;  // cells along a tile's side
    // Header flag bit 0: the detail meshes are the exact ground.
    bool heightMesh = false;
    std::vector<NavMeshBakeLink> links;
};

// A bake: the mesh set blob, and, when asked, the same tiles as Detour's own
// writer lays them out (with their stored references).
struct NavMeshBake {
    std::vector<uint8_t> blob;
    struct DetourTile {
        uint32_t ref = 0;
        std::vector<uint8_t> data;
    };
    std::vector<DetourTile> detourTiles;
    float origin[3] = {0, 0, 0};
    float tileWidth = 0;
    int maxTiles = 0;
    int maxPolys = 0;
    int tileCount = 0;
};

// Bakes the geometry with Recast tile by tile (poly mesh and detail mesh)
// and writes every tile with polygons in the engine's tile layout, bounding-
// volume nodes included. Empty result (no blob) when nothing is walkable.
NavMeshBake BakeNavMesh(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings,
                        bool withDetourTiles = false);

// One tile in the engine's layout from the data Detour's writer takes; the
// polygons' flags are 1 << area. Empty when the parameters hold no polygon.
std::vector<uint8_t> WriteNavMeshTile(const dtNavMeshCreateParams& params, bool heightMesh);

// A navigation mesh asset holding the bake of the geometry.
NavMesh* AddNavMesh(DataBuilder& builder, const std::string& fileName, const char* name,
                    const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings);
