#pragma once

#include <vector>

#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

class MeshQuery;
class QueryFilter;

// The polygons an agent walks through from where it stands (the first) to its
// target (the last), kept valid as the agent moves: a move along the surface
// drops the polygons left behind and takes in those entered, a moved target
// extends or cuts the far end. Owned by one agent; not thread-safe.
class PathCorridor {
public:
    explicit PathCorridor(int maxPath);

    // A corridor of the one polygon ref with position and target at pos.
    void Reset(PolyRef ref, const float* pos);
    // Keeps the position; the path and target are replaced.
    void SetCorridor(const float* target, const PolyRef* path, int count);

    // Up to maxCorners corners of the straight way to the target; corners
    // closer than 0.01 to the position are dropped, and the list ends at the
    // first off-mesh connection entry.
    int FindCorners(float* cornerVerts, uint8_t* cornerFlags, PolyRef* cornerPolys, int maxCorners,
                    const MeshQuery& query) const;
    // Moves the position along the surface towards pos (sliding along walls)
    // and updates the path start; false when the move failed.
    bool MovePosition(const float* pos, MeshQuery& query, const QueryFilter& filter);
    // The same for the target and the path end.
    bool MoveTargetPosition(const float* pos, MeshQuery& query, const QueryFilter& filter);
    // Drops the path up to the off-mesh polygon offMeshRef and puts the
    // position at its far end: refs are (polygon before, connection), start
    // and end the connection's endpoints as entered. False when the path does
    // not hold the connection.
    bool MoveOverOffMeshConnection(PolyRef offMeshRef, PolyRef* refs, float* start, float* end,
                                   const MeshQuery& query);
    // Whether the first maxLookAhead polygons are live and pass the filter.
    bool IsValid(int maxLookAhead, const MeshQuery& query, const QueryFilter& filter) const;
    // Cuts the path before its first polygon that is gone or filtered out and
    // clamps the target onto the new end; with nothing left, a corridor of
    // safeRef at safePos.
    void TrimInvalidPath(PolyRef safeRef, const float* safePos, const MeshQuery& query, const QueryFilter& filter);
    // Puts the position on safeRef, replacing the first polygon.
    void FixPathStart(PolyRef safeRef, const float* safePos);

    const float* GetPos() const { return m_Pos; }
    const float* GetTarget() const { return m_Target; }
    PolyRef GetFirstPoly() const { return m_Path.empty() ? 0 : m_Path.front(); }
    PolyRef GetLastPoly() const { return m_Path.empty() ? 0 : m_Path.back(); }
    const PolyRef* GetPath() const { return m_Path.data(); }
    int GetPathCount() const { return static_cast<int>(m_Path.size()); }
    int GetMaxPath() const { return m_MaxPath; }

private:
    static constexpr int kMaxVisited = 16;

    // Merges the polygons a move visited into the path's start or end.
    void MergeStartMoved(const PolyRef* visited, int visitedCount);
    void MergeEndMoved(const PolyRef* visited, int visitedCount);

    float m_Pos[3] = {0, 0, 0};
    float m_Target[3] = {0, 0, 0};
    std::vector<PolyRef> m_Path;
    int m_MaxPath;
};

}  // namespace Navigation
