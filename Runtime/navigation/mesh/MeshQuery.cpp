/*
 * Answers nearest-point, path and movement questions on a tiled polygon mesh. A path search is an
 * A* run in slices: InitSlicedFindPath seeds the open list, UpdateSlicedFindPath pops nodes and
 * has ExpandNode relax their neighbours, and FinalizeSlicedFindPath writes out the polygon
 * corridor; FindPath does all three in one call. FindStraightPath turns such a corridor into
 * corner points. The slices share m_Search, m_NodePool and m_OpenList, so one object carries one
 * path search at a time, and Init has to succeed before any of it.
 */
#include "Runtime/navigation/mesh/MeshQuery.h"

#include <DetourCommon.h>
#include <DetourNode.h>

#include <cfloat>
#include <climits>

#include "Runtime/navigation/mesh/HeightQuery.h"

namespace Navigation {

namespace {

// The heuristic's weight, a little below 1 so that it never overestimates.
constexpr float kHeuristicScale = 0.999f;
constexpr int kMaxQueryTiles = 32;

// A null pointer counts as not finite, so callers get their null check from the same test.
bool IsFinite3(const float* v)
{
    return v != nullptr && dtVisfinite(v);
}

// Adds a point to the straight path and tells the caller whether to go on: kInProgress means
// continue, anything else means the path is finished or the buffer is full. The flag and polygon
// arrays are optional; the position array needs room for at least one point.
Status AppendVertex(const float* pos, uint8_t flags, PolyRef ref, float* straightPath, uint8_t* straightPathFlags,
                    PolyRef* straightPathRefs, int* count, int maxCount)
{
    if (*count > 0 && dtVequal(&straightPath[(*count - 1) * 3], pos)) {
        // The same point again: it takes the later flags and polygon.
        if (straightPathFlags != nullptr)
            straightPathFlags[*count - 1] = flags;
        if (straightPathRefs != nullptr)
            straightPathRefs[*count - 1] = ref;
        // Nothing was added, so the buffer cannot have filled up; this holds for an end point that
        // merges with the last corner too.
        return kInProgress;
    }
    dtVcopy(&straightPath[*count * 3], pos);
    if (straightPathFlags != nullptr)
        straightPathFlags[*count] = flags;
    if (straightPathRefs != nullptr)
        straightPathRefs[*count] = ref;
    ++*count;
    // Tested before the end flag: with maxCount 4, an end point that lands in the fourth slot
    // reports kBufferTooSmall as well.
    if (*count >= maxCount)
        return kSuccess | kBufferTooSmall;
    if (flags == kStraightPathEnd)
        return kSuccess;
    return kInProgress;
}

}  // namespace

MeshQuery::MeshQuery() = default;
MeshQuery::~MeshQuery() = default;

Status MeshQuery::Init(const TileMesh* mesh, int maxNodes)
{
    // dtNode keeps its parent index in 24 bits, with 0 for no parent, hence the upper bound on the
    // pool.
    if (mesh == nullptr || maxNodes <= 0 || maxNodes > (1 << 24) - 1)
        return kFailure | kInvalidParam;
    m_Mesh = mesh;
    // The pool's hash table needs a power of two: 1000 nodes give 250, rounded up to 256 buckets.
    m_NodePool = std::make_unique<dtNodePool>(maxNodes, static_cast<int>(dtNextPow2(maxNodes / 4)));
    // A separate small pool for MoveAlongSurface, which limits that search to 64 nodes.
    m_TinyNodePool = std::make_unique<dtNodePool>(64, 32);
    m_OpenList = std::make_unique<dtNodeQueue>(maxNodes);
    // Drops any earlier search, whose node pointers belonged to the pools just replaced.
    m_Search = SearchState();
    return kSuccess;
}

// Replaces a height taken from the mesh with the exact one where the height query has it. Without
// a query, with a dead ref or with unknown ground, *height keeps the value the caller put there.
void MeshQuery::ApplyHeightQuery(PolyRef ref, const float* pos, float* height) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (m_HeightQuery == nullptr || !m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly))
        return;
    float h = 0;
    // Copied only on success: on failure h holds pos[1], which would overwrite the better height
    // from the mesh.
    if (m_HeightQuery->GetHeight(*tile, *poly, pos, &h))
        *height = h;
}

Status MeshQuery::ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest, bool* posOverPoly) const
{
    if (!m_Mesh->IsValidPolyRef(ref) || !IsFinite3(pos) || closest == nullptr)
        return kFailure | kInvalidParam;
    bool over = false;
    m_Mesh->ClosestPointOnPoly(ref, pos, closest, &over);
    // Beside the polygon the closest point lies somewhere other than under pos, so a height asked
    // at pos would not belong to it.
    if (over)
        ApplyHeightQuery(ref, pos, &closest[1]);
    if (posOverPoly != nullptr)
        *posOverPoly = over;
    return kSuccess;
}

// Works in the horizontal plane and without the detail mesh. A position inside the outline comes
// back unchanged, including its own height; one outside is moved to the nearest edge and takes the
// height interpolated along that edge.
Status MeshQuery::ClosestPointOnPolyBoundary(PolyRef ref, const float* pos, float* closest) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly) || !IsFinite3(pos) || closest == nullptr)
        return kFailure | kInvalidParam;
    float verts[kMaxPolyVerts * 3];
    float edged[kMaxPolyVerts];
    float edget[kMaxPolyVerts];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], m_Mesh->GetPolyVertex(tile, poly, i));
    // Besides the inside test, this fills in the squared distance to each edge and the position
    // along it, which the code below uses.
    if (dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget)) {
        dtVcopy(closest, pos);
        return kSuccess;
    }
    int imin = 0;
    for (int i = 1; i < nv; ++i)
        if (edged[i] < edged[imin])
            imin = i;
    dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    return kSuccess;
}

Status MeshQuery::GetPolyHeight(PolyRef ref, const float* pos, float* height) const
{
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly) || !IsFinite3(pos) || height == nullptr)
        return kFailure | kInvalidParam;
    // An off-mesh connection is a segment with no surface, so its height is interpolated between
    // the two ends: heights 2 and 6 with t = 0.25 give 3.
    if (poly->GetType() == kPolyTypeOffMesh) {
        const float* v0 = m_Mesh->GetPolyVertex(tile, poly, 0);
        const float* v1 = m_Mesh->GetPolyVertex(tile, poly, 1);
        float t = 0;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        *height = v0[1] + (v1[1] - v0[1]) * t;
        return kSuccess;
    }
    if (!m_Mesh->GetPolyHeight(tile, poly, pos, height))
        return kFailure | kInvalidParam;
    ApplyHeightQuery(ref, pos, height);
    return kSuccess;
}

// Scans the tiles under the box around center and keeps the passing polygon with the smallest
// distance. Finding nothing is still a success, with *ref = 0 and nearestPt not written, so
// callers must test the ref and not just the status.
Status MeshQuery::FindNearestPoly(const float* center, const float* halfExtents, const QueryFilter& filter,
                                  PolyRef* ref, float* nearestPt) const
{
    if (ref == nullptr)
        return kFailure | kInvalidParam;
    *ref = 0;
    if (!IsFinite3(center) || !IsFinite3(halfExtents) || halfExtents[0] < 0 || halfExtents[1] < 0 ||
        halfExtents[2] < 0)
        return kFailure | kInvalidParam;
    float bmin[3];
    float bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    m_Mesh->CalcTileLoc(bmin, &minx, &miny);
    m_Mesh->CalcTileLoc(bmax, &maxx, &maxy);
    // Only where tiles are.
    int tileMinX = 0, tileMinY = 0, tileMaxX = 0, tileMaxY = 0;
    m_Mesh->GetTileRange(&tileMinX, &tileMinY, &tileMaxX, &tileMaxY);
    // Clamping to the occupied tile range keeps a huge box from stepping through countless empty
    // grid cells.
    minx = dtMax(minx, tileMinX);
    miny = dtMax(miny, tileMinY);
    maxx = dtMin(maxx, tileMaxX);
    maxy = dtMin(maxy, tileMaxY);

    PolyRef nearest = 0;
    float nearestDistanceSqr = FLT_MAX;
    // The counters are 64-bit so that stepping past a maximum of INT_MAX cannot overflow and loop
    // forever.
    for (int64_t y = miny; y <= maxy; ++y)
        for (int64_t x = minx; x <= maxx; ++x) {
            const MeshTile* tiles[kMaxQueryTiles];
            const int count = m_Mesh->GetTilesAt(static_cast<int>(x), static_cast<int>(y), tiles, kMaxQueryTiles);
            for (int j = 0; j < count; ++j) {
                const MeshTile* tile = tiles[j];
                PolyRef polys[128];
                const int n = m_Mesh->QueryPolygonsInTile(tile, bmin, bmax, polys, 128);
                for (int i = 0; i < n; ++i) {
                    const Poly* poly = &tile->polys[m_Mesh->DecodePoly(polys[i])];
                    if (!filter.PassFilter(*poly))
                        continue;
                    float closest[3];
                    bool posOverPoly = false;
                    m_Mesh->ClosestPointOnPoly(tile, poly, center, closest, &posOverPoly);
                    // Done before the distance is taken, so that polygons stacked above each other
                    // are ranked by their corrected heights.
                    if (posOverPoly && m_HeightQuery != nullptr)
                        ApplyHeightQuery(polys[i], center, &closest[1]);
                    const float d =
                        NearestPolyDistanceSqr(center, closest, posOverPoly, tile->header->walkableClimb);
                    // Strictly less: of two equally distant polygons the first one found stays.
                    if (d < nearestDistanceSqr) {
                        if (nearestPt != nullptr)
                            dtVcopy(nearestPt, closest);
                        nearestDistanceSqr = d;
                        nearest = polys[i];
                    }
                }
            }
        }
    *ref = nearest;
    return kSuccess;
}

// Looks both refs up with validation, then hands over to the other overload. The two types are
// written once both polygons are found, even if no link joins them; on a bad ref they stay unset.
Status MeshQuery::GetPortalPoints(PolyRef from, PolyRef to, float* left, float* right, uint8_t* fromType,
                                  uint8_t* toType) const
{
    const MeshTile* fromTile = nullptr;
    const Poly* fromPoly = nullptr;
    const MeshTile* toTile = nullptr;
    const Poly* toPoly = nullptr;
    if (!m_Mesh->GetTileAndPolyByRef(from, &fromTile, &fromPoly) ||
        !m_Mesh->GetTileAndPolyByRef(to, &toTile, &toPoly))
        return kFailure | kInvalidParam;
    *fromType = fromPoly->GetType();
    *toType = toPoly->GetType();
    return GetPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

// Finds the opening between two linked polygons as seen when walking from the first into the
// second. It trusts the polygon and tile pointers it is given, and fails when no link of the first
// leads to the second. left and right are written only on success.
Status MeshQuery::GetPortalPoints(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                                  const Poly* toPoly, const MeshTile* toTile, float* left, float* right) const
{
    const Link* link = nullptr;
    for (uint32_t i = fromPoly->firstLink; i != kNullLink; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    if (link == nullptr)
        return kFailure | kInvalidParam;
    // An off-mesh connection's portal is the endpoint where it meets the other polygon.
    if (fromPoly->GetType() == kPolyTypeOffMesh) {
        // On an off-mesh polygon the link's edge is the index of the endpoint vertex. Both sides
        // get that one point, so the portal has no width.
        const float* v = m_Mesh->GetPolyVertex(fromTile, fromPoly, link->edge);
        dtVcopy(left, v);
        dtVcopy(right, v);
        return kSuccess;
    }
    if (toPoly->GetType() == kPolyTypeOffMesh) {
        // The endpoint is recorded in the connection's own link, so its list is searched for the
        // way back to from.
        for (uint32_t i = toPoly->firstLink; i != kNullLink; i = toTile->links[i].next)
            if (toTile->links[i].ref == from) {
                const float* v = m_Mesh->GetPolyVertex(toTile, toPoly, toTile->links[i].edge);
                dtVcopy(left, v);
                dtVcopy(right, v);
                return kSuccess;
            }
        return kFailure | kInvalidParam;
    }
    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    // On a tile border only the part of the edge the neighbour covers.
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
        // bmin and bmax are fractions of the edge in steps of 1/255: 51 and 204 give 0.2 and 0.8,
        // so a 10 unit edge is open from 2 to 8.
        const float s = 1.0f / 255.0f;
        dtVlerp(left, v0, v1, link->bmin * s);
        dtVlerp(right, v0, v1, link->bmax * s);
    }
    return kSuccess;
}

// Gives the middle of the portal, which ExpandNode uses as the position of a search node. On
// failure mid keeps its old value.
Status MeshQuery::GetEdgeMidPoint(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                                  const Poly* toPoly, const MeshTile* toTile, float* mid) const
{
    float left[3];
    float right[3];
    if (Failed(GetPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right)))
        return kFailure | kInvalidParam;
    mid[0] = (left[0] + right[0]) * 0.5f;
    mid[1] = (left[1] + right[1]) * 0.5f;
    mid[2] = (left[2] + right[2]) * 0.5f;
    return kSuccess;
}

Status MeshQuery::InitSlicedFindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                                     const QueryFilter& filter)
{
    m_Search = SearchState();
    // Set before the checks, so that a rejected start leaves a failed search, which the update and
    // finalize calls then refuse.
    m_Search.status = kFailure;
    if (m_Mesh == nullptr || !m_Mesh->IsValidPolyRef(startRef) || !m_Mesh->IsValidPolyRef(endRef) ||
        !IsFinite3(startPos) || !IsFinite3(endPos))
        return kFailure | kInvalidParam;
    m_Search.startRef = startRef;
    m_Search.endRef = endRef;
    dtVcopy(m_Search.startPos, startPos);
    dtVcopy(m_Search.endPos, endPos);
    // The filter is kept by address, unlike the two positions: it must stay alive and unmoved
    // until the search is finalized.
    m_Search.filter = &filter;
    // Finishes without touching the pools. No best node is set in this case, which is why
    // FinalizeSlicedFindPath compares the two refs before it reads one.
    if (startRef == endRef) {
        m_Search.status = kSuccess;
        return kSuccess;
    }
    m_NodePool->clear();
    m_OpenList->clear();
    dtNode* startNode = m_NodePool->getNode(startRef);
    dtVcopy(startNode->pos, startPos);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = dtVdist(startPos, endPos) * kHeuristicScale;
    startNode->id = startRef;
    startNode->flags = DT_NODE_OPEN;
    m_OpenList->push(startNode);
    m_Search.status = kInProgress;
    m_Search.lastBestNode = startNode;
    m_Search.lastBestNodeCost = startNode->total;
    return m_Search.status;
}

// Relaxes the links of a node just taken from the open list: each passing neighbour gets a cost
// through this node, and is queued if it is new or has become cheaper. Returns false when the
// node's polygon or its parent's has left the mesh since it was queued, which ends the search as
// failed.
bool MeshQuery::ExpandNode(dtNode* bestNode)
{
    const QueryFilter& filter = *m_Search.filter;
    const PolyRef bestRef = bestNode->id;
    const MeshTile* bestTile = nullptr;
    const Poly* bestPoly = nullptr;
    if (!m_Mesh->GetTileAndPolyByRef(bestRef, &bestTile, &bestPoly))
        return false;
    PolyRef parentRef = 0;
    // Pool indices start at 1, so 0 marks the start node, which has no parent.
    if (bestNode->pidx)
        parentRef = m_NodePool->getNodeAtIdx(bestNode->pidx)->id;
    if (parentRef != 0 && !m_Mesh->IsValidPolyRef(parentRef))
        return false;
    const OffMeshConnection* bestCon =
        bestPoly->GetType() == kPolyTypeOffMesh ? m_Mesh->GetOffMeshConnectionByRef(bestRef) : nullptr;

    for (uint32_t i = bestPoly->firstLink; i != kNullLink; i = bestTile->links[i].next) {
        const Link& link = bestTile->links[i];
        const PolyRef neighbourRef = link.ref;
        // Going straight back to the polygon the search came from cannot make a path shorter.
        if (neighbourRef == 0 || neighbourRef == parentRef)
            continue;
        // Links are dropped with what they lead to: their references are live.
        const MeshTile* neighbourTile = nullptr;
        const Poly* neighbourPoly = nullptr;
        m_Mesh->GetTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
        if (!filter.PassFilter(*neighbourPoly))
            continue;
        // A polygon reached across a tile border keeps a node per side.
        const unsigned char crossSide = link.side != 0xff ? static_cast<unsigned char>(link.side >> 1) : 0;
        // Sides 0 to 7 become states 0 to 3, so sides 4 and 5 share state 2. Links inside a tile
        // use state 0.
        dtNode* neighbourNode = m_NodePool->getNode(neighbourRef, crossSide);
        if (neighbourNode == nullptr) {
            // The search goes on with the nodes it has. The bit stays in the status, so the caller
            // learns that the path may be incomplete or not the best.
            m_Search.status |= kOutOfNodes;
            continue;
        }
        // Zero flags mean a node fresh from the pool. Its position is fixed at the first edge that
        // reaches it, and later arrivals through other edges reuse it.
        if (neighbourNode->flags == 0)
            GetEdgeMidPoint(bestRef, bestPoly, bestTile, neighbourRef, neighbourPoly, neighbourTile,
                            neighbourNode->pos);
        // The cost so far plus that of crossing the current polygon, from where it was entered to
        // the shared edge.
        float cost = bestNode->cost + filter.GetCost(bestNode->pos, neighbourNode->pos, *bestPoly, bestCon);
        float heuristic = 0;
        if (neighbourRef == m_Search.endRef) {
            const OffMeshConnection* endCon = neighbourPoly->GetType() == kPolyTypeOffMesh
                                                  ? m_Mesh->GetOffMeshConnectionByRef(neighbourRef)
                                                  : nullptr;
            // The last leg, from the edge to the end position, is added here, so the end node's
            // total is the full path cost with no estimate left in it.
            cost += filter.GetCost(neighbourNode->pos, m_Search.endPos, *neighbourPoly, endCon);
        } else {
            heuristic = dtVdist(neighbourNode->pos, m_Search.endPos) * kHeuristicScale;
        }
        const float total = cost + heuristic;
        // A visited node moves only for a strictly better total (never for a
        // NaN one, which would tie parents into a loop).
        if ((neighbourNode->flags & (DT_NODE_OPEN | DT_NODE_CLOSED)) && !(total < neighbourNode->total))
            continue;
        neighbourNode->pidx = m_NodePool->getNodeIdx(bestNode);
        neighbourNode->id = neighbourRef;
        // A closed node that became cheaper is opened again, since what was reached through it can
        // become cheaper too.
        neighbourNode->flags = neighbourNode->flags & ~DT_NODE_CLOSED;
        neighbourNode->cost = cost;
        neighbourNode->total = total;
        // A node already in the open list is only moved to its new place; pushing it again would
        // list it twice.
        if (neighbourNode->flags & DT_NODE_OPEN) {
            m_OpenList->modify(neighbourNode);
        } else {
            neighbourNode->flags |= DT_NODE_OPEN;
            m_OpenList->push(neighbourNode);
        }
        // Remembers the node with the smallest estimate to the end. If the end is not reached, the
        // path leads there instead.
        if (heuristic < m_Search.lastBestNodeCost) {
            m_Search.lastBestNodeCost = heuristic;
            m_Search.lastBestNode = neighbourNode;
        }
    }
    return true;
}

// Runs at most maxIter node expansions, then returns so the work can be spread over several calls.
// A search that has finished or failed just returns its status again, with doneIters at 0.
Status MeshQuery::UpdateSlicedFindPath(int maxIter, int* doneIters)
{
    if (doneIters != nullptr)
        *doneIters = 0;
    if (!InProgress(m_Search.status))
        return m_Search.status;
    // The mesh may have changed between updates.
    if (!m_Mesh->IsValidPolyRef(m_Search.startRef) || !m_Mesh->IsValidPolyRef(m_Search.endRef)) {
        m_Search.status = kFailure;
        return m_Search.status;
    }
    int iter = 0;
    while (iter < maxIter && !m_OpenList->empty()) {
        ++iter;
        dtNode* bestNode = m_OpenList->pop();
        bestNode->flags &= ~DT_NODE_OPEN;
        bestNode->flags |= DT_NODE_CLOSED;
        // The end is accepted when it is popped, not when first seen, because until then a cheaper
        // way into it may still turn up.
        if (bestNode->id == m_Search.endRef) {
            m_Search.lastBestNode = bestNode;
            // The detail bits, such as running out of nodes, are carried over into the final
            // status.
            m_Search.status = kSuccess | (m_Search.status & kDetailMask);
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_Search.status;
        }
        if (!ExpandNode(bestNode)) {
            // A polygon of the search went away.
            m_Search.status = kFailure;
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_Search.status;
        }
    }
    // Everything reachable was visited without popping the end. That counts as success; finalizing
    // marks the path as partial because the best node is not the end.
    if (m_OpenList->empty())
        m_Search.status = kSuccess | (m_Search.status & kDetailMask);
    if (doneIters != nullptr)
        *doneIters = iter;
    return m_Search.status;
}

// Follows parent indices from endNode to the start, first to measure the chain, then to write it
// out in walking order. maxPath has to be positive.
Status MeshQuery::PathToNode(dtNode* endNode, PolyRef* path, int* pathCount, int maxPath) const
{
    // A parent chain never holds more nodes than the pool: a longer one loops.
    const int maxLength = m_NodePool->getNodeCount();
    int length = 0;
    for (dtNode* node = endNode; node != nullptr && length < maxLength; node = m_NodePool->getNodeAtIdx(node->pidx))
        ++length;
    dtNode* node = endNode;
    int writeCount = length;
    // When the chain is too long, the far end is dropped so that the path still begins at the
    // start: with length 10 and maxPath 4, six steps back leave the first four polygons.
    for (; writeCount > maxPath; --writeCount)
        node = m_NodePool->getNodeAtIdx(node->pidx);
    // Parents lead backwards, so the array is filled from its last used slot down to 0.
    for (int i = writeCount - 1; i >= 0; --i) {
        path[i] = node->id;
        node = m_NodePool->getNodeAtIdx(node->pidx);
    }
    *pathCount = dtMin(length, maxPath);
    return length > maxPath ? (kSuccess | kBufferTooSmall) : kSuccess;
}

// Writes out the corridor and forgets the search. Each return resets m_Search, even after bad
// arguments, so a result can be collected once. It may be called while the search is still in
// progress and then gives the path to the best node so far.
Status MeshQuery::FinalizeSlicedFindPath(PolyRef* path, int* pathCount, int maxPath)
{
    if (pathCount == nullptr || path == nullptr || maxPath <= 0) {
        m_Search = SearchState();
        return kFailure | kInvalidParam;
    }
    *pathCount = 0;
    if (Failed(m_Search.status) || m_Search.status == 0) {
        m_Search = SearchState();
        return kFailure;
    }
    Status status = m_Search.status & kDetailMask;
    if (m_Search.startRef == m_Search.endRef) {
        path[0] = m_Search.startRef;
        *pathCount = 1;
    } else {
        // Covers an unreachable end, an exhausted node pool and a search stopped early alike.
        if (m_Search.lastBestNode->id != m_Search.endRef)
            status |= kPartialResult;
        status |= PathToNode(m_Search.lastBestNode, path, pathCount, maxPath) & kDetailMask;
    }
    m_Search = SearchState();
    return kSuccess | status;
}

Status MeshQuery::FindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                           const QueryFilter& filter, PolyRef* path, int* pathCount, int maxPath)
{
    if (pathCount == nullptr)
        return kFailure | kInvalidParam;
    *pathCount = 0;
    if (path == nullptr || maxPath <= 0)
        return kFailure | kInvalidParam;
    const Status status = InitSlicedFindPath(startRef, endRef, startPos, endPos, filter);
    if (Failed(status))
        return status;
    // The result is not needed here: finalizing reads the status from m_Search, including a
    // failure.
    UpdateSlicedFindPath(INT_MAX, nullptr);
    return FinalizeSlicedFindPath(path, pathCount, maxPath);
}

// Pulls a string through the corridor with a funnel. From the apex, the left and right sides are
// narrowed portal by portal; when one side crosses the other, the crossed side's point becomes a
// corner and the new apex, and scanning resumes behind it. Each point gets the ref of the polygon
// entered there, or 0 at the end. It needs only the corridor, so it can run on a path found
// earlier, even if parts of it have since gone.
Status MeshQuery::FindStraightPath(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                                   float* straightPath, uint8_t* straightPathFlags, PolyRef* straightPathRefs,
                                   int* straightPathCount, int maxStraightPath) const
{
    if (straightPathCount == nullptr)
        return kFailure | kInvalidParam;
    *straightPathCount = 0;
    if (straightPath == nullptr || maxStraightPath <= 0 || path == nullptr || pathSize <= 0 || path[0] == 0)
        return kFailure | kInvalidParam;
    float closestStartPos[3];
    float closestEndPos[3];
    // Positions outside the first or last polygon are pulled to its boundary, so the path starts
    // and ends on the corridor.
    if (Failed(ClosestPointOnPolyBoundary(path[0], startPos, closestStartPos)) ||
        Failed(ClosestPointOnPolyBoundary(path[pathSize - 1], endPos, closestEndPos)))
        return kFailure | kInvalidParam;
    int* count = straightPathCount;
    Status stat = AppendVertex(closestStartPos, kStraightPathStart, path[0], straightPath, straightPathFlags,
                               straightPathRefs, count, maxStraightPath);
    // With room for a single point the call already ends here, reporting kBufferTooSmall.
    if (stat != kInProgress)
        return stat;
    if (pathSize > 1) {
        float portalApex[3];
        float portalLeft[3];
        float portalRight[3];
        // All three start on one point. This closed funnel lets the first portal set both sides.
        dtVcopy(portalApex, closestStartPos);
        dtVcopy(portalLeft, portalApex);
        dtVcopy(portalRight, portalApex);
        int apexIndex = 0;
        int leftIndex = 0;
        int rightIndex = 0;
        uint8_t leftPolyType = 0;
        uint8_t rightPolyType = 0;
        PolyRef leftPolyRef = path[0];
        PolyRef rightPolyRef = path[0];
        // Restarts that added no corner in a row: more than the corridor has
        // portals happen only on damaged (non-finite) geometry, and end the funnel.
        int stalls = 0;
        // Moves the apex to a funnel corner, adds the corner to the path and
        // closes the funnel on it.
        auto restartAtCorner = [&](const float* corner, int cornerIndex, PolyRef cornerRef, uint8_t cornerType) {
            // The corner is passed as portalLeft or portalRight itself, so it must be copied
            // before both are overwritten below.
            dtVcopy(portalApex, corner);
            apexIndex = cornerIndex;
            uint8_t flags = 0;
            // The sides get ref 0 only from the end position, so a corner without a polygon is the
            // end of the path.
            if (cornerRef == 0)
                flags = kStraightPathEnd;
            else if (cornerType == kPolyTypeOffMesh)
                flags = kStraightPathOffMeshConnection;
            // A corner equal to the last point is merged and not added, so only a grown count
            // shows progress.
            const int before = *count;
            const Status appended = AppendVertex(portalApex, flags, cornerRef, straightPath, straightPathFlags,
                                                 straightPathRefs, count, maxStraightPath);
            if (*count > before)
                stalls = 0;
            dtVcopy(portalLeft, portalApex);
            dtVcopy(portalRight, portalApex);
            leftIndex = apexIndex;
            rightIndex = apexIndex;
            return appended;
        };
        for (int i = 0; i < pathSize; ++i) {
            float left[3];
            float right[3];
            uint8_t toType = kPolyTypeGround;
            if (i + 1 < pathSize) {
                uint8_t fromType = 0;
                if (Failed(GetPortalPoints(path[i], path[i + 1], left, right, &fromType, &toType))) {
                    // path[i + 1] is no longer there: end on path[i] with what there is.
                    if (Failed(ClosestPointOnPolyBoundary(path[i], endPos, closestEndPos)))
                        return kFailure | kInvalidParam;
                    // No end flag is set: the path stops short of the wanted end, and the caller
                    // can tell from that and from kPartialResult.
                    AppendVertex(closestEndPos, 0, path[i], straightPath, straightPathFlags, straightPathRefs, count,
                                 maxStraightPath);
                    return kSuccess | kPartialResult | (*count >= maxStraightPath ? kBufferTooSmall : 0);
                }
                // Starting right at the portal: go on.
                if (i == 0) {
                    float t = 0;
                    // With the apex within 0.001 of the portal the triangle areas are almost zero
                    // and cannot tell left from right.
                    if (dtDistancePtSegSqr2D(portalApex, left, right, t) < dtSqr(0.001f))
                        continue;
                }
            } else {
                // The end position acts as a last portal of no width, which forces out the corners
                // still hidden in the funnel.
                dtVcopy(left, closestEndPos);
                dtVcopy(right, closestEndPos);
            }
            // Right vertex.
            if (dtTriArea2D(portalApex, portalRight, right) <= 0.0f) {
                // The right side moves in if it still sits on the apex or if the new point stays
                // to the right of the left side. Otherwise the sides have crossed, and the path
                // has to bend around the left point.
                if (dtVequal(portalApex, portalRight) || dtTriArea2D(portalApex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                } else {
                    if (++stalls > pathSize)
                        break;
                    stat = restartAtCorner(portalLeft, leftIndex, leftPolyRef, leftPolyType);
                    if (stat != kInProgress)
                        return stat;
                    // The loop's increment then continues with the portal after the corner.
                    // Portals already scanned beyond it are looked at again from the new apex.
                    i = apexIndex;
                    continue;
                }
            }
            // Left vertex.
            if (dtTriArea2D(portalApex, portalLeft, left) >= 0.0f) {
                // The mirror image of the right side: the areas change sign, and a crossing makes
                // the right point the corner.
                if (dtVequal(portalApex, portalLeft) || dtTriArea2D(portalApex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                } else {
                    if (++stalls > pathSize)
                        break;
                    stat = restartAtCorner(portalRight, rightIndex, rightPolyRef, rightPolyType);
                    if (stat != kInProgress)
                        return stat;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // Also reached when the funnel was given up on damaged geometry. If the last corner is already
    // the end, the two merge into one point that takes the end flag.
    AppendVertex(closestEndPos, kStraightPathEnd, 0, straightPath, straightPathFlags, straightPathRefs, count,
                 maxStraightPath);
    return kSuccess | (*count >= maxStraightPath ? kBufferTooSmall : 0);
}

// Slides a point from startPos towards endPos without leaving the polygons the filter passes. A
// breadth-first search spreads from startRef until a polygon contains endPos; failing that, the
// result is the point on a reached wall that is nearest to endPos. visited gets the polygons from
// the start to the one holding the result. The filter is not applied to startRef itself.
Status MeshQuery::MoveAlongSurface(PolyRef startRef, const float* startPos, const float* endPos,
                                   const QueryFilter& filter, float* resultPos, PolyRef* visited, int* visitedCount,
                                   int maxVisited)
{
    if (visitedCount == nullptr)
        return kFailure | kInvalidParam;
    *visitedCount = 0;
    if (!m_Mesh->IsValidPolyRef(startRef) || !IsFinite3(startPos) || !IsFinite3(endPos) || resultPos == nullptr ||
        visited == nullptr || maxVisited <= 0)
        return kFailure | kInvalidParam;
    Status status = kSuccess;
    constexpr int kMaxStack = 48;
    dtNode* stack[kMaxStack];
    int nstack = 0;
    // Uses only the small pool, so a sliced path search in progress on this object is left
    // undisturbed.
    m_TinyNodePool->clear();
    dtNode* startNode = m_TinyNodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->id = startRef;
    startNode->flags = DT_NODE_CLOSED;
    stack[nstack++] = startNode;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtNode* bestNode = nullptr;
    // The search stays within the circle around the move.
    float searchPos[3];
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    // Centred halfway with half the move as radius: a move of 4 units gives 2.001. The small
    // margin keeps the search alive for a move of no length.
    const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);
    float verts[kMaxPolyVerts * 3];

    while (nstack > 0) {
        dtNode* curNode = stack[0];
        // Taking from the front, despite the name, makes the search visit nearer rings of polygons
        // first.
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        --nstack;
        const PolyRef curRef = curNode->id;
        const MeshTile* curTile = nullptr;
        const Poly* curPoly = nullptr;
        if (!m_Mesh->GetTileAndPolyByRef(curRef, &curTile, &curPoly))
            continue;
        const int nverts = curPoly->vertCount;
        for (int i = 0; i < nverts; ++i)
            dtVcopy(&verts[i * 3], m_Mesh->GetPolyVertex(curTile, curPoly, i));
        // The test is horizontal, and endPos is returned with its own height. A caller that needs
        // the ground height must ask for it separately.
        if (dtPointInPolygon(endPos, verts, nverts)) {
            bestNode = curNode;
            dtVcopy(bestPos, endPos);
            break;
        }
        // Walls and the neighbours beyond each edge.
        for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
            constexpr int kMaxNeis = 8;
            PolyRef neis[kMaxNeis];
            int nneis = 0;
            // Edges on a tile border can have several neighbours and are resolved through links.
            // Inner edges have one, stored as its index plus 1, so 5 means polygon 4 and 0 means a
            // wall.
            if (curPoly->neis[j] & kExternalEdge) {
                for (uint32_t k = curPoly->firstLink; k != kNullLink; k = curTile->links[k].next) {
                    const Link& link = curTile->links[k];
                    if (link.edge != j || link.ref == 0)
                        continue;
                    const MeshTile* neiTile = nullptr;
                    const Poly* neiPoly = nullptr;
                    if (m_Mesh->GetTileAndPolyByRef(link.ref, &neiTile, &neiPoly) && filter.PassFilter(*neiPoly) &&
                        nneis < kMaxNeis)
                        neis[nneis++] = link.ref;
                }
            } else if (curPoly->neis[j] != 0) {
                const uint32_t idx = static_cast<uint32_t>(curPoly->neis[j] - 1);
                if (filter.PassFilter(curTile->polys[idx]))
                    neis[nneis++] = m_Mesh->GetPolyRefBase(curTile) | idx;
            }
            // Without a passable neighbour the edge is a wall. Its point nearest to endPos is kept
            // if it beats the walls seen before, so the move slides along the wall instead of
            // stopping.
            if (nneis == 0) {
                const float* vj = &verts[j * 3];
                const float* vi = &verts[i * 3];
                float tseg = 0;
                const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
                if (distSqr < bestDist) {
                    dtVlerp(bestPos, vj, vi, tseg);
                    bestDist = distSqr;
                    bestNode = curNode;
                }
                continue;
            }
            for (int k = 0; k < nneis; ++k) {
                dtNode* neighbourNode = m_TinyNodePool->getNode(neis[k]);
                if (neighbourNode == nullptr || (neighbourNode->flags & DT_NODE_CLOSED))
                    continue;
                float tseg = 0;
                // The neighbour is not marked as visited here, so it can still be entered through
                // another edge that lies within the circle.
                if (dtDistancePtSegSqr2D(searchPos, &verts[j * 3], &verts[i * 3], tseg) > searchRadSqr)
                    continue;
                // When the stack is full the neighbour is skipped without being marked; a later
                // polygon may still add it.
                if (nstack < kMaxStack) {
                    neighbourNode->pidx = m_TinyNodePool->getNodeIdx(curNode);
                    neighbourNode->flags |= DT_NODE_CLOSED;
                    stack[nstack++] = neighbourNode;
                }
            }
        }
    }
    int n = 0;
    if (bestNode != nullptr) {
        // Reverse the chain, then store it from the start.
        dtNode* prev = nullptr;
        dtNode* node = bestNode;
        do {
            // Read before the next line overwrites it, or the rest of the chain would be lost. The
            // first node gets index 0, as prev is null, and so becomes the end of the reversed
            // chain.
            dtNode* next = m_TinyNodePool->getNodeAtIdx(node->pidx);
            node->pidx = m_TinyNodePool->getNodeIdx(prev);
            prev = node;
            node = next;
        } while (node != nullptr);
        node = prev;
        do {
            visited[n++] = node->id;
            // The polygons nearest the start are kept. A list that fills the buffer exactly is
            // reported as too small as well.
            if (n >= maxVisited) {
                status |= kBufferTooSmall;
                break;
            }
            node = m_TinyNodePool->getNodeAtIdx(node->pidx);
        } while (node != nullptr);
    }
    // If neither endPos nor a wall was found, this is still startPos and no polygon is listed.
    dtVcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

}  // namespace Navigation
