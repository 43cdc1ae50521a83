/*
 * Finds triangle neighbours by sorting edges instead of searching for them. Build writes three
 * vertex-pair records per triangle and ranks them, which brings equal pairs together, and
 * LinkSharedEdges then walks the ranking once and joins the faces of each pair. The static queries
 * need only a single face and use the same edge numbers as the links.
 */
#include "Runtime/geometry/mesh/TriangleAdjacency.h"

#include <algorithm>
#include <memory>

#include "Runtime/geometry/mesh/RadixRanker.h"

namespace {
constexpr int kEdgeCorners[3][2] = {{0, 1}, {0, 2}, {1, 2}};
}

bool TriangleAdjacency::Build(uint32_t triangleCount, const uint32_t* indices)
{
    m_Faces.clear();
    // Face indices stay below kFaceMask, so a link cannot equal kNoLink, and three records per
    // triangle still fit 32 bits: 3 x 0x3FFFFFFF = 0xBFFFFFFD.
    if (triangleCount > AdjacentFace::kFaceMask)
        return false;
    m_Faces.reserve(triangleCount);

    // Edge records as two columns (smaller vertex, larger vertex); record r
    // belongs to face r / 3, so records start out ordered by face and the
    // ranker's first order, the identity, is that order.
    const uint32_t edgeCount = triangleCount * 3;
    // Every record is written below: the columns need no clearing first.
    const auto smaller = std::make_unique_for_overwrite<uint32_t[]>(edgeCount);
    const auto larger = std::make_unique_for_overwrite<uint32_t[]>(edgeCount);
    for (uint32_t f = 0; f < triangleCount; ++f) {
        const uint32_t* corners = indices + 3 * f;
        constexpr uint32_t kNoLink = AdjacentFace::kNoLink;
        const AdjacentFace& face =
            m_Faces.emplace_back(AdjacentFace{{corners[0], corners[1], corners[2]}, {kNoLink, kNoLink, kNoLink}});
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = face.corners[kEdgeCorners[e][0]];
            const uint32_t b = face.corners[kEdgeCorners[e][1]];
            // Ordering the pair makes (5, 2) and (2, 5) the same record, whichever way each
            // triangle runs the edge.
            smaller[3 * f + e] = std::min(a, b);
            larger[3 * f + e] = std::max(a, b);
        }
    }

    // Face, then smaller, then larger vertex: the last key orders first.
    RadixRanker ranker;
    ranker.Sort(smaller.get(), edgeCount, true);
    const uint32_t* order = ranker.Sort(larger.get(), edgeCount, true);
    if (!LinkSharedEdges(order, smaller.get(), larger.get())) {
        m_Faces.clear();
        return false;
    }
    return true;
}

bool TriangleAdjacency::LinkSharedEdges(const uint32_t* order, const uint32_t* smaller, const uint32_t* larger)
{
    const uint32_t edgeCount = uint32_t(m_Faces.size()) * 3;
    uint32_t start = 0;
    while (start < edgeCount) {
        const uint32_t first = order[start];
        uint32_t end = start + 1;
        while (end < edgeCount && smaller[order[end]] == smaller[first] && larger[order[end]] == larger[first])
            ++end;
        const uint32_t run = end - start;
        // Links made for earlier runs stay behind on this return; Build discards them by clearing
        // the faces.
        if (run > 2)
            return false;
        if (run == 2) {
            const uint32_t second = order[start + 1];
            const uint32_t f0 = first / 3;
            const uint32_t f1 = second / 3;
            const uint32_t e0 = first % 3;
            const uint32_t e1 = second % 3;
            // Records 1 and 5 are edge 1 of face 0 and edge 2 of face 1: face 0 gets 1 | 2 << 30 =
            // 0x80000001 and face 1 gets 0 | 1 << 30 = 0x40000000. In a triangle (4, 4, 9), edges
            // 1 and 2 are both (4, 9), so it can be linked to itself.
            m_Faces[f0].links[e0] = f1 | (e1 << 30);
            m_Faces[f1].links[e1] = f0 | (e0 << 30);
        }
        start = end;
    }
    return true;
}

int TriangleAdjacency::FindEdge(const AdjacentFace& face, uint32_t a, uint32_t b)
{
    for (int e = 0; e < 3; ++e) {
        const uint32_t p = face.corners[kEdgeCorners[e][0]];
        const uint32_t q = face.corners[kEdgeCorners[e][1]];
        if ((p == a && q == b) || (p == b && q == a))
            return e;
    }
    return -1;
}

int TriangleAdjacency::FindDirectedEdge(const AdjacentFace& face, uint32_t a, uint32_t b)
{
    const uint32_t* c = face.corners;
    if (c[0] == a && c[1] == b)
        return 0;
    // Edge 1 is stored as (c0, c2), but the winding runs it from c2 to c0. For face (5, 6, 7),
    // asking for 7 to 5 gives 1 and 5 to 7 gives -1.
    if (c[2] == a && c[0] == b)
        return 1;
    if (c[1] == a && c[2] == b)
        return 2;
    return -1;
}

uint32_t TriangleAdjacency::OppositeVertex(const AdjacentFace& face, uint32_t a, uint32_t b)
{
    for (uint32_t corner : face.corners) {
        if (corner != a && corner != b)
            return corner;
    }
    // Reached when repeated indices leave no third corner, as in (4, 4, 9) with a = 4 and b = 9.
    return face.corners[0];
}
