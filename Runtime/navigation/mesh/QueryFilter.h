#pragma once

#include <cstdint>

#include <DetourCommon.h>

#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

// Which polygons a search may enter and what crossing them costs: a polygon
// is walkable when its flags share a bit with the walkable mask; a step costs
// its length times the cost of the layer (area) it crosses, or times the
// connection's cost override when an off-mesh connection has one.
class QueryFilter {
public:
    static constexpr int kLayerCount = 32;

    QueryFilter()
    {
        for (float& cost : m_AreaCost)
            cost = 1.0f;
    }

    void SetAreaCost(int area, float cost)
    {
        if (area >= 0 && area < kLayerCount)
            m_AreaCost[area] = cost;
    }
    float GetAreaCost(int area) const { return area >= 0 && area < kAreaCount ? m_AreaCost[area] : 1.0f; }
    void SetWalkableMask(uint32_t mask) { m_WalkableMask = mask; }
    uint32_t GetWalkableMask() const { return m_WalkableMask; }

    bool PassFilter(const Poly& poly) const { return (poly.flags & m_WalkableMask) != 0; }
    // con: the connection of an off-mesh polygon being crossed, else null.
    float GetCost(const float* pa, const float* pb, const Poly& poly, const OffMeshConnection* con) const
    {
        const float scale = (con != nullptr && con->costOverride >= 0.0f) ? con->costOverride
                                                                            : m_AreaCost[poly.GetArea()];
        return dtVdist(pa, pb) * scale;
    }

private:
    // Stored areas have six bits; the layers past the 32 named ones cost 1.
    static constexpr int kAreaCount = 64;
    float m_AreaCost[kAreaCount];
    uint32_t m_WalkableMask = 0xffffffffu;
};

}  // namespace Navigation
