#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/QueryFilter.h"

namespace Navigation {

// Long path searches spread over updates: up to kMaxQueue requests, served in
// turn by one query of its own with a budget of iterations per update. A
// finished request keeps its result for two updates before its slot is
// reused. Main thread only.
class PathQueue {
public:
    using Handle = uint32_t;
    static constexpr Handle kInvalidHandle = 0;
    static constexpr int kMaxQueue = 8;

    // maxPath polygons per result, maxNodes search nodes.
    Status Init(const TileMesh* mesh, int maxPath, int maxNodes);

    // kInvalidHandle when every slot is taken. The filter is copied.
    Handle Request(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                   const QueryFilter& filter);
    // Spends at most maxIterations on the waiting requests, oldest first.
    void Update(int maxIterations);
    // 0 for an unknown handle (its result was dropped); else in progress,
    // success or failure with details.
    Status GetRequestStatus(Handle handle) const;
    // Copies a finished request's path and frees its slot.
    Status GetPathResult(Handle handle, PolyRef* path, int* pathCount, int maxPath);

    MeshQuery& GetQuery() { return m_Query; }

private:
    static constexpr int kMaxKeepAlive = 2;

    struct Slot {
        Handle handle = kInvalidHandle;
        PolyRef startRef = 0;
        PolyRef endRef = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        QueryFilter filter;
        Status status = 0;
        int keepAlive = 0;
        std::vector<PolyRef> path;
        int pathCount = 0;
    };

    const Slot* FindSlot(Handle handle) const;

    MeshQuery m_Query;
    Slot m_Queue[kMaxQueue];
    Handle m_NextHandle = 1;
    int m_MaxPath = 0;
    int m_QueueHead = 0;
};

}  // namespace Navigation
