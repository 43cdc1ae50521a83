/*
 * Finds the ground height for a point from two sources: the detail triangles of one polygon and
 * the terrains the owning asset lists. GetHeight raises the point into a probe, runs both searches
 * on it and keeps the result vertically nearest to the probe; each search applies the same nearest
 * rule among its own candidates. Nothing is cached between calls, and the terrain list is read
 * from the owner each time, so it must not change while a query runs.
 */
#include "Runtime/navigation/HeightMeshQuery.h"

#include <cmath>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/terrain/ITerrainManager.h"

using namespace Navigation;

namespace {

// Barycentric tolerance: a probe on a shared edge is inside both triangles.
constexpr float kInsideTolerance = 1e-4f;

// The height of the triangle over the probe in the x-z plane, if it covers it.
bool TriangleHeight(const float* a, const float* b, const float* c, const float* p, float* height)
{
    // u weighs the edge from a to c and v the edge from a to b. v2 holds only x and z, so its
    // element 1 is the z offset.
    const float v0[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float v1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v2[2] = {p[0] - a[0], p[2] - a[2]};
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[1];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[1];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // A triangle that is collapsed or vertical has no area in x-z and would divide by zero. The
    // negated test turns away NaN as well.
    if (!(std::fabs(denom) > 1e-12f))
        return false;
    const float u = (dot11 * dot02 - dot01 * dot12) / denom;
    const float v = (dot00 * dot12 - dot01 * dot02) / denom;
    // With a=(0,0,0), b=(0,2,4), c=(4,4,0) and a probe at x=1, z=1, u and v are both 0.25, and the
    // height is 4*0.25 + 2*0.25 = 1.5.
    if (u < -kInsideTolerance || v < -kInsideTolerance || u + v > 1.0f + kInsideTolerance)
        return false;
    *height = a[1] + v0[1] * u + v1[1] * v;
    return true;
}

}  // namespace

bool HeightMeshQuery::HeightMeshHeight(const MeshTile& tile, const Poly& poly, const float* probe,
                                       float* height) const
{
    // The polygon's index comes from its address, so it must be an element of this tile's array; a
    // copy is refused.
    if (poly.GetType() != kPolyTypeGround || &poly < tile.polys || &poly >= tile.polys + tile.header->polyCount)
        return false;
    const DetailMesh& detail = tile.detailMeshes[&poly - tile.polys];
    bool found = false;
    for (int t = 0; t < detail.triCount; ++t) {
        const DetailTri& tri = tile.detailTris[detail.triBase + t];
        const float* v[3];
        // Indices below vertCount pick the polygon's own corners, the rest the detail vertices:
        // with 4 corners, index 5 is entry vertBase + 1.
        for (int k = 0; k < 3; ++k)
            v[k] = tri.v[k] < poly.vertCount
                       ? &tile.verts[poly.verts[tri.v[k]] * 3]
                       : &tile.detailVerts[(detail.vertBase + (tri.v[k] - poly.vertCount)) * 3];
        float h = 0;
        // Testing found first keeps *height from being compared before it is set. On equal
        // distances the earlier triangle stays.
        if (TriangleHeight(v[0], v[1], v[2], probe, &h) &&
            (!found || std::fabs(h - probe[1]) < std::fabs(*height - probe[1]))) {
            *height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::TerrainHeight(const float* probe, float* height) const
{
    ITerrainManager* terrains = TerrainManagerInterface();
    const uint32_t count = m_Owner.GetHeightmapCount();
    if (terrains == nullptr || count == 0)
        return false;
    const HeightmapData* sources = m_Owner.GetHeightmaps();
    const Vector3f point(probe[0], probe[1], probe[2]);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        const Object* data = Object::ResolveInstanceIDAnyThread(sources[i].terrainData.GetInstanceID());
        float h = 0;
        if (terrains->GetInterpolatedHeight(data, sources[i].position, point, h) &&
            (!found || std::fabs(h - probe[1]) < std::fabs(*height - probe[1]))) {
            *height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::GetHeight(const MeshTile& tile, const Poly& poly, const float* pos, float* height) const
{
    // Raising the probe favours upper surfaces: for y=2 and an offset of 1, ground at 3.5 beats
    // ground at 2.
    const float probe[3] = {pos[0], pos[1] + m_ProbeOffset, pos[2]};
    float meshHeight = 0;
    float terrainHeight = 0;
    const bool fromMesh = HeightMeshHeight(tile, poly, probe, &meshHeight);
    const bool fromTerrain = TerrainHeight(probe, &terrainHeight);
    // *height is written on every path; with no ground found it is the unraised input height, and
    // the result is false.
    if (fromMesh && fromTerrain)
        *height = std::fabs(terrainHeight - probe[1]) <= std::fabs(meshHeight - probe[1]) ? terrainHeight
                                                                                           : meshHeight;
    else if (fromMesh || fromTerrain)
        *height = fromTerrain ? terrainHeight : meshHeight;
    else
        *height = pos[1];
    return fromMesh || fromTerrain;
}
