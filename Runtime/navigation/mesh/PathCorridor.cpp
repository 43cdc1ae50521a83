/*
 * Keeps an agent's polygon path in step with its position and target. Surface moves go through
 * MeshQuery, which reports the polygons crossed, and the merge helpers splice those into the front
 * or back of m_Path. The first entry is where position moves start and the last is where target
 * moves start, so path and points have to change together. Corners are computed afresh from this
 * state on each call. An empty path makes corner finding return 0 and both moves return false.
 */
#include "Runtime/navigation/mesh/PathCorridor.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cstring>

#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/QueryFilter.h"

namespace Navigation {

namespace {

constexpr float kMinCornerDistance = 0.01f;

// The last index of path whose polygon the visited list holds, and the index
// in visited of that polygon; -1 and -1 when they share none.
void FindFurthestShared(const std::vector<PolyRef>& path, const PolyRef* visited, int visitedCount, int* inPath,
                        int* inVisited)
{
    *inPath = -1;
    *inVisited = -1;
    // Searching the path from its end means the first hit is the furthest one. The inner loop runs
    // on after a match, so a polygon visited twice yields its earliest index in visited.
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        for (int j = visitedCount - 1; j >= 0; --j)
            if (path[i] == visited[j]) {
                *inPath = i;
                *inVisited = j;
            }
        if (*inPath != -1)
            return;
    }
}

}  // namespace

PathCorridor::PathCorridor(int maxPath) : m_MaxPath(maxPath) { m_Path.reserve(static_cast<size_t>(maxPath)); }

void PathCorridor::Reset(PolyRef ref, const float* pos)
{
    dtVcopy(m_Pos, pos);
    dtVcopy(m_Target, pos);
    m_Path.assign(1, ref);
}

// The path should begin at the polygon under the current position, since the next MovePosition
// starts its walk from the first entry. Entries beyond m_MaxPath are cut off the far end.
void PathCorridor::SetCorridor(const float* target, const PolyRef* path, int count)
{
    dtVcopy(m_Target, target);
    m_Path.assign(path, path + std::min(count, m_MaxPath));
}

int PathCorridor::FindCorners(float* cornerVerts, uint8_t* cornerFlags, PolyRef* cornerPolys, int maxCorners,
                              const MeshQuery& query) const
{
    int count = 0;
    if (m_Path.empty())
        return 0;
    query.FindStraightPath(m_Pos, m_Target, m_Path.data(), GetPathCount(), cornerVerts, cornerFlags, cornerPolys,
                           &count, maxCorners);
    // Drop the corners the agent stands on.
    int skip = 0;
    // Distance is measured on the ground plane, ignoring height, and compared squared to avoid a
    // root. An off-mesh entry stops the skipping even when the agent stands on it, so the caller
    // still learns of the connection.
    while (skip < count && (cornerFlags[skip] & kStraightPathOffMeshConnection) == 0 &&
           dtVdist2DSqr(&cornerVerts[skip * 3], m_Pos) <= kMinCornerDistance * kMinCornerDistance)
        ++skip;
    if (skip > 0) {
        count -= skip;
        // The three arrays shift down together, with three floats per corner, so that index i
        // keeps describing one corner in all of them. Copying forwards is fine because the
        // destination lies before the source.
        std::copy(cornerFlags + skip, cornerFlags + skip + count, cornerFlags);
        std::copy(cornerPolys + skip, cornerPolys + skip + count, cornerPolys);
        std::copy(cornerVerts + skip * 3, cornerVerts + (skip + count) * 3, cornerVerts);
    }
    // Nothing past the first off-mesh connection.
    for (int i = 0; i < count; ++i)
        if ((cornerFlags[i] & kStraightPathOffMeshConnection) != 0)
            return i + 1;
    return count;
}

bool PathCorridor::MovePosition(const float* pos, MeshQuery& query, const QueryFilter& filter)
{
    if (m_Path.empty())
        return false;
    float result[3];
    PolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (!Succeeded(query.MoveAlongSurface(m_Path[0], m_Pos, pos, filter, result, visited, &visitedCount,
                                          kMaxVisited)))
        return false;
    // The merge comes before the height lookup, which reads m_Path[0] and so needs the polygon the
    // agent has moved onto.
    MergeStartMoved(visited, visitedCount);
    float height = result[1];
    query.GetPolyHeight(m_Path[0], result, &height);
    result[1] = height;
    dtVcopy(m_Pos, result);
    return true;
}

bool PathCorridor::MoveTargetPosition(const float* pos, MeshQuery& query, const QueryFilter& filter)
{
    if (m_Path.empty())
        return false;
    float result[3];
    PolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (!Succeeded(query.MoveAlongSurface(m_Path.back(), m_Target, pos, filter, result, visited, &visitedCount,
                                          kMaxVisited)))
        return false;
    MergeEndMoved(visited, visitedCount);
    dtVcopy(m_Target, result);
    return true;
}

// For a path A, B, X, C with X as the connection, refs become B and X, the path becomes C and the
// position is the connection's end. If X is the last entry it stays as the whole path, so the
// corridor is not left empty. When X comes first, the polygon before it is given as 0. A false
// return leaves path and position unchanged.
bool PathCorridor::MoveOverOffMeshConnection(PolyRef offMeshRef, PolyRef* refs, float* start, float* end,
                                             const MeshQuery& query)
{
    PolyRef prevRef = 0;
    size_t at = 0;
    while (at < m_Path.size() && m_Path[at] != offMeshRef)
        prevRef = m_Path[at++];
    if (at == m_Path.size())
        return false;
    if (!Succeeded(query.GetMesh()->GetOffMeshConnectionPolyEndPoints(prevRef, offMeshRef, start, end)))
        return false;
    // The connection stays first until the agent stands past it.
    m_Path.erase(m_Path.begin(), m_Path.begin() + static_cast<std::ptrdiff_t>(at));
    refs[0] = prevRef;
    refs[1] = offMeshRef;
    dtVcopy(m_Pos, end);
    if (m_Path.size() > 1)
        m_Path.erase(m_Path.begin());
    return true;
}

// An empty path or a look-ahead of 0 checks nothing and returns true.
bool PathCorridor::IsValid(int maxLookAhead, const MeshQuery& query, const QueryFilter& filter) const
{
    const int count = std::min(GetPathCount(), maxLookAhead);
    for (int i = 0; i < count; ++i) {
        const MeshTile* tile = nullptr;
        const Poly* poly = nullptr;
        if (!query.GetMesh()->GetTileAndPolyByRef(m_Path[i], &tile, &poly) || !filter.PassFilter(*poly))
            return false;
    }
    return true;
}

void PathCorridor::TrimInvalidPath(PolyRef safeRef, const float* safePos, const MeshQuery& query,
                                   const QueryFilter& filter)
{
    size_t valid = 0;
    while (valid < m_Path.size()) {
        const MeshTile* tile = nullptr;
        const Poly* poly = nullptr;
        if (!query.GetMesh()->GetTileAndPolyByRef(m_Path[valid], &tile, &poly) || !filter.PassFilter(*poly))
            break;
        ++valid;
    }
    // The position changes only when not even the first polygon is usable; otherwise the agent
    // stays put and just the far end is cut. With B gone from A, B, C, the path becomes A.
    if (valid == 0) {
        dtVcopy(m_Pos, safePos);
        m_Path.assign(1, safeRef);
    } else {
        m_Path.resize(valid);
    }
    float clamped[3];
    // This also runs when nothing was cut. If the query fails, the old target stays.
    if (Succeeded(query.ClosestPointOnPolyBoundary(m_Path.back(), m_Target, clamped)))
        dtVcopy(m_Target, clamped);
}

// Only the first entry is replaced; the rest of the path and the target are kept.
void PathCorridor::FixPathStart(PolyRef safeRef, const float* safePos)
{
    dtVcopy(m_Pos, safePos);
    if (m_Path.empty())
        m_Path.push_back(safeRef);
    else
        m_Path[0] = safeRef;
}

// With path A, B, C, D and visited A, B, E, the furthest shared polygon is B, so front is 2 (E,
// B), the tail is C, D and the result is E, B, C, D. A plain advance over A, B, C leaves C, D.
// Without a shared polygon the path stays as it was.
void PathCorridor::MergeStartMoved(const PolyRef* visited, int visitedCount)
{
    int inPath = 0;
    int inVisited = 0;
    FindFurthestShared(m_Path, visited, visitedCount, &inPath, &inVisited);
    if (inPath == -1)
        return;
    // The visited polygons, newest first, then the path after the shared one.
    const size_t front = static_cast<size_t>(visitedCount - inVisited);
    const size_t tailStart = static_cast<size_t>(inPath) + 1;
    size_t tail = m_Path.size() > tailStart ? m_Path.size() - tailStart : 0;
    // The new front takes precedence: the tail gets only the room m_MaxPath leaves, so polygons
    // are lost at the target end.
    tail = std::min(tail, static_cast<size_t>(m_MaxPath) > front ? static_cast<size_t>(m_MaxPath) - front : 0);
    // The vector grows before the move and shrinks only after it, so source and destination both
    // stay inside it. The two ranges can overlap, hence memmove.
    m_Path.resize(std::max(m_Path.size(), front + tail));
    std::memmove(m_Path.data() + front, m_Path.data() + tailStart, tail * sizeof(PolyRef));
    for (size_t i = 0; i < front; ++i)
        m_Path[i] = visited[visitedCount - 1 - static_cast<int>(i)];
    m_Path.resize(front + tail);
}

// Keeps the path through the shared polygon, then appends what was visited after it in walking
// order: A, B, C with visited C, D becomes A, B, C, D. Appending stops once the path holds
// m_MaxPath entries.
void PathCorridor::MergeEndMoved(const PolyRef* visited, int visitedCount)
{
    int inPath = 0;
    int inVisited = 0;
    FindFurthestShared(m_Path, visited, visitedCount, &inPath, &inVisited);
    if (inPath == -1)
        return;
    m_Path.resize(static_cast<size_t>(inPath) + 1);
    for (int i = inVisited + 1; i < visitedCount && m_Path.size() < size_t(m_MaxPath); ++i)
        m_Path.push_back(visited[i]);
}

}  // namespace Navigation
