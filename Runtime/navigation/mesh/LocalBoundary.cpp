/*
 * Collects the walls near an agent with a breadth-first walk over ground polygons that starts at
 * the given one. Update empties the list and records the centre, then measures the edges of each
 * queued polygon: an edge in range that leads on queues its neighbours, and one that does not goes
 * to AddSegment, which keeps the list sorted. IsCurrent compares a later position with the
 * recorded centre, so a caller can tell when to walk again.
 */
#include "Runtime/navigation/mesh/LocalBoundary.h"

#include <DetourCommon.h>

#include <algorithm>

#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/QueryFilter.h"
#include "Runtime/navigation/mesh/TileMesh.h"

namespace Navigation {

namespace {

// Whether any link of the polygon's edge leads to a ground polygon the filter passes.
bool EdgeLeadsOn(const TileMesh& mesh, const MeshTile& tile, const Poly& poly, int edge, const QueryFilter& filter)
{
    for (uint32_t l = poly.firstLink; l != kNullLink; l = tile.links[l].next) {
        const Link& link = tile.links[l];
        if (link.edge != edge || link.ref == 0)
            continue;
        const MeshTile* nextTile = nullptr;
        const Poly* next = nullptr;
        mesh.GetTileAndPolyByRefUnsafe(link.ref, &nextTile, &next);
        if (next->GetType() == kPolyTypeGround && filter.PassFilter(*next))
            return true;
    }
    return false;
}

}  // namespace

void LocalBoundary::Reset()
{
    m_Valid = false;
    m_SegmentCount = 0;
    dtVset(m_Center, 0, 0, 0);
}

bool LocalBoundary::IsCurrent(const float* pos, float range) const
{
    // With a range of 12 the limit is 3: a horizontal move of 2.9 keeps the boundary, one of 3
    // does not. Height is ignored.
    const float limit = range * 0.25f;
    return m_Valid && dtVdist2DSqr(m_Center, pos) < limit * limit;
}

void LocalBoundary::Update(PolyRef ref, const float* pos, float range, const MeshQuery& query,
                           const QueryFilter& filter)
{
    m_SegmentCount = 0;
    dtVcopy(m_Center, pos);
    // Set before ref is checked, so a zero or stale ref leaves an empty boundary that still counts
    // as current.
    m_Valid = true;
    const TileMesh& mesh = *query.GetMesh();
    if (ref == 0 || !mesh.IsValidPolyRef(ref))
        return;
    const float rangeSqr = range * range;
    PolyRef polys[kMaxPolys];
    int count = 0;
    polys[count++] = ref;
    // The array is both queue and visited list: entries stay in it, so no polygon is walked twice.
    for (int at = 0; at < count; ++at) {
        const MeshTile* tile = nullptr;
        const Poly* poly = nullptr;
        mesh.GetTileAndPolyByRefUnsafe(polys[at], &tile, &poly);
        if (poly->GetType() != kPolyTypeGround)
            continue;
        const int vertCount = poly->vertCount;
        for (int j = 0; j < vertCount; ++j) {
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % vertCount] * 3];
            float t = 0;
            const float distanceSqr = dtDistancePtSegSqr2D(pos, va, vb, t);
            // An edge out of range also stops the walk from crossing it.
            if (distanceSqr > rangeSqr)
                continue;
            if (!EdgeLeadsOn(mesh, *tile, *poly, j, filter)) {
                AddSegment(distanceSqr, va, vb);
                continue;
            }
            // Walk on through the edge's links.
            for (uint32_t l = poly->firstLink; l != kNullLink && count < kMaxPolys; l = tile->links[l].next) {
                const Link& link = tile->links[l];
                if (link.edge != j || link.ref == 0 || std::find(polys, polys + count, link.ref) != polys + count)
                    continue;
                const MeshTile* nextTile = nullptr;
                const Poly* next = nullptr;
                mesh.GetTileAndPolyByRefUnsafe(link.ref, &nextTile, &next);
                if (next->GetType() == kPolyTypeGround && filter.PassFilter(*next))
                    polys[count++] = link.ref;
            }
        }
    }
}

void LocalBoundary::AddSegment(float distanceSqr, const float* a, const float* b)
{
    int at = 0;
    while (at < m_SegmentCount && m_Segments[at].distanceSqr <= distanceSqr)
        ++at;
    // The list is full of segments at least as near, so this one is dropped.
    if (at == kMaxSegments)
        return;
    // With 8 segments and at = 2, moved is 5: entries 2 to 6 shift up and the farthest is
    // overwritten.
    const int moved = std::min(m_SegmentCount, kMaxSegments - 1) - at;
    for (int i = at + moved; i > at; --i)
        m_Segments[i] = m_Segments[i - 1];
    Segment& segment = m_Segments[at];
    dtVcopy(segment.s, a);
    dtVcopy(segment.s + 3, b);
    segment.distanceSqr = distanceSqr;
    m_SegmentCount = std::min(m_SegmentCount + 1, kMaxSegments);
}

}  // namespace Navigation
