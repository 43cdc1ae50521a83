#pragma once

#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

class MeshQuery;
class QueryFilter;

// The wall segments around an agent: the edges, within a range of a centre,
// of the polygons reached from the agent's polygon without leaving that
// range, that lead to no polygon the filter lets through. Nearest first, at
// most kMaxSegments. Refreshed only after the agent moved a quarter of the
// range. Owned by one agent.
class LocalBoundary {
public:
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxPolys = 16;

    void Reset();
    // Collects the segments around pos, starting from ref.
    void Update(PolyRef ref, const float* pos, float range, const MeshQuery& query, const QueryFilter& filter);
    // Whether the boundary was collected nearer than a quarter of range from pos.
    bool IsCurrent(const float* pos, float range) const;

    int GetSegmentCount() const { return m_SegmentCount; }
    // The segment's two endpoints (six floats).
    const float* GetSegment(int i) const { return m_Segments[i].s; }

private:
    struct Segment {
        float s[6];
        float distanceSqr;
    };

    void AddSegment(float distanceSqr, const float* a, const float* b);

    float m_Center[3] = {0, 0, 0};
    bool m_Valid = false;
    Segment m_Segments[kMaxSegments];
    int m_SegmentCount = 0;
};

}  // namespace Navigation
