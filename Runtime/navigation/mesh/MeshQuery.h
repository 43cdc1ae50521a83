#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/navigation/mesh/NavStatus.h"
#include "Runtime/navigation/mesh/QueryFilter.h"
#include "Runtime/navigation/mesh/TileMesh.h"

class dtNodePool;
class dtNodeQueue;
struct dtNode;

namespace Navigation {

class HeightQuery;

// Straight-path vertex flags.
constexpr uint8_t kStraightPathStart = 1;
constexpr uint8_t kStraightPathEnd = 2;
constexpr uint8_t kStraightPathOffMeshConnection = 4;

// Queries over a TileMesh: nearest polygon, A* paths (whole or in slices of
// iterations), straight paths through the polygon corridor, moves along the
// surface, closest points and heights (through the attached height query
// when there is one). A query holds its own search state: one per thread.
class MeshQuery {
public:
    MeshQuery();
    ~MeshQuery();
    MeshQuery(const MeshQuery&) = delete;
    MeshQuery& operator=(const MeshQuery&) = delete;

    Status Init(const TileMesh* mesh, int maxNodes);
    const TileMesh* GetMesh() const { return m_Mesh; }
    void SetHeightQuery(const HeightQuery* heightQuery) { m_HeightQuery = heightQuery; }
    const HeightQuery* GetHeightQuery() const { return m_HeightQuery; }

    // The polygon nearest to center within the box of half extents that the
    // filter lets through; ref 0 when there is none (still success).
    Status FindNearestPoly(const float* center, const float* halfExtents, const QueryFilter& filter, PolyRef* ref,
                           float* nearestPt) const;
    // The polygon corridor from start to end, cheapest by the filter's costs;
    // partial (ending nearest the end) when the end cannot be reached.
    Status FindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                    const QueryFilter& filter, PolyRef* path, int* pathCount, int maxPath);
    // The same search run over several updates of at most maxIter iterations.
    // The filter must outlive the search.
    Status InitSlicedFindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                              const QueryFilter& filter);
    Status UpdateSlicedFindPath(int maxIter, int* doneIters);
    Status FinalizeSlicedFindPath(PolyRef* path, int* pathCount, int maxPath);
    // Corners of the shortest way through the corridor; off-mesh connection
    // entries are marked kStraightPathOffMeshConnection.
    Status FindStraightPath(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                            float* straightPath, uint8_t* straightPathFlags, PolyRef* straightPathRefs,
                            int* straightPathCount, int maxStraightPath) const;
    // Moves from startPos towards endPos over the surface, sliding along walls;
    // the polygons visited on the way.
    Status MoveAlongSurface(PolyRef startRef, const float* startPos, const float* endPos, const QueryFilter& filter,
                            float* resultPos, PolyRef* visited, int* visitedCount, int maxVisited);
    Status ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    Status ClosestPointOnPolyBoundary(PolyRef ref, const float* pos, float* closest) const;
    Status GetPolyHeight(PolyRef ref, const float* pos, float* height) const;
    Status GetPortalPoints(PolyRef from, PolyRef to, float* left, float* right, uint8_t* fromType,
                           uint8_t* toType) const;
    // The search nodes of the last path search (costs and parents), for inspection.
    const dtNodePool* GetNodePool() const { return m_NodePool.get(); }

private:
    struct SearchState {
        Status status = 0;
        dtNode* lastBestNode = nullptr;
        float lastBestNodeCost = 0;
        PolyRef startRef = 0;
        PolyRef endRef = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        const QueryFilter* filter = nullptr;
    };

    Status GetPortalPoints(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                           const Poly* toPoly, const MeshTile* toTile, float* left, float* right) const;
    Status GetEdgeMidPoint(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                           const Poly* toPoly, const MeshTile* toTile, float* mid) const;
    // Expands one node of the open list; false when the polygon is gone.
    bool ExpandNode(dtNode* bestNode);
    Status PathToNode(dtNode* endNode, PolyRef* path, int* pathCount, int maxPath) const;
    void ApplyHeightQuery(PolyRef ref, const float* pos, float* height) const;

    const TileMesh* m_Mesh = nullptr;
    const HeightQuery* m_HeightQuery = nullptr;
    std::unique_ptr<dtNodePool> m_NodePool;
    std::unique_ptr<dtNodePool> m_TinyNodePool;
    std::unique_ptr<dtNodeQueue> m_OpenList;
    SearchState m_Search;
};

}  // namespace Navigation
