#pragma once

#include <cstdint>
#include <vector>

// One triangle of a list with its neighbours. Edge 0 is (c0, c1), edge 1
// (c0, c2), edge 2 (c1, c2). A link is kNoLink, or the neighbour's face index
// in the low 30 bits with the neighbour's own number of the shared edge in the
// top 2 bits.
struct AdjacentFace {
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;
    static constexpr uint32_t kFaceMask = 0x3FFFFFFFu;

    uint32_t corners[3];
    uint32_t links[3];
};

// Which triangle of a triangle list touches which across each edge. Edges are
// undirected pairs of vertex indices; an edge of one triangle is a border.
class TriangleAdjacency {
public:
    // Builds the faces of triangleCount triangles (three indices each). False
    // when some edge belongs to three or more triangles (a triangle whose
    // indices are all equal among them) or when there are too many triangles
    // for a link to name.
    bool Build(uint32_t triangleCount, const uint32_t* indices);

    const std::vector<AdjacentFace>& GetFaces() const { return m_Faces; }
    uint32_t GetFaceCount() const { return uint32_t(m_Faces.size()); }

    // The number (0, 1, 2) of the face's edge joining a and b in either
    // direction; -1 when it has none.
    static int FindEdge(const AdjacentFace& face, uint32_t a, uint32_t b);
    // The number of the face's directed edge from a to b among c0 to c1,
    // c2 to c0 and c1 to c2 (numbered 0, 1, 2 as FindEdge's edges); -1 when
    // the face runs no edge that way.
    static int FindDirectedEdge(const AdjacentFace& face, uint32_t a, uint32_t b);
    // The corner of the face that is neither a nor b.
    static uint32_t OppositeVertex(const AdjacentFace& face, uint32_t a, uint32_t b);

private:
    // Links the two faces of every edge shared by exactly two.
    // Edge record r is edge r % 3 of face r / 3.
    bool LinkSharedEdges(const uint32_t* order, const uint32_t* smaller, const uint32_t* larger);

    std::vector<AdjacentFace> m_Faces;
};
