#pragma once

#include "Runtime/navigation/mesh/HeightQuery.h"

class NavMesh;

// The ground height for the navigation queries: the closest of the height
// mesh (the polygon's detail triangles) and the terrains the asset lists,
// both probed from the point raised by the probe offset; a terrain wins a
// tie. Reads only tile data, the asset's terrain list and terrain data, so
// it may run on the crowd's job threads.
class HeightMeshQuery : public Navigation::HeightQuery {
public:
    HeightMeshQuery(const NavMesh& owner, float probeOffset) : m_Owner(owner), m_ProbeOffset(probeOffset) {}

    bool GetHeight(const Navigation::MeshTile& tile, const Navigation::Poly& poly, const float* pos,
                   float* height) const override;

    float GetProbeOffset() const { return m_ProbeOffset; }
    void SetProbeOffset(float offset) { m_ProbeOffset = offset; }

private:
    bool HeightMeshHeight(const Navigation::MeshTile& tile, const Navigation::Poly& poly, const float* probe,
                          float* height) const;
    bool TerrainHeight(const float* probe, float* height) const;

    const NavMesh& m_Owner;
    float m_ProbeOffset;
};
