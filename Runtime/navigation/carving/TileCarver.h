#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/navigation/carving/CarveHull.h"
#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

struct MeshTile;

// One polygon of the carver's soup: neighbour codes (0 until Weld), vertex
// indices into the carver's vertices, and whether carving made it.
struct CarvePolygon {
    uint16_t neis[kMaxPolyVerts] = {};
    uint16_t verts[kMaxPolyVerts] = {};
    uint8_t vertCount = 0;
    uint8_t modified = 0;  // 0: a baked polygon kept as it was; 1: a piece made by carving
};

// Cuts hulls out of the ground polygons of one tile, in coordinates relative
// to the tile centre. Every vertex lies on a welding grid of step q (close to
// 16384 steps across the tile) and is found again through a fixed hash of
// 4096 buckets, so that pieces meeting at a point share its vertex. Each
// polygon that reaches into a hull is replaced by convex pieces (at most 6
// vertices) covering the polygon minus the hull; the others stay as they
// were. Vertex indices are 16-bit: a carve that would need more than 65535
// vertices stops adding them and reports it through HasVertexOverflow, and
// its result must not be used.
class TileCarver {
public:
    static constexpr int kBucketCount = 4096;
    static constexpr int kMaxVertices = 0xFFFF;
    static constexpr uint16_t kEnd = 0xFFFF;

    // q = 1 / N with N = trunc(16384 / w) steps per unit, w the tile's width
    // along x; 0 when no grid fits (a width of 0 or below, above 16384 or not finite).
    static float GridStep(const TileHeader& header);

    explicit TileCarver(float gridStep);

    // Takes the tile's vertices (minus centre, snapped, in tile order: indices
    // stay the tile's) and its ground polygons. False without a header.
    bool Load(const MeshTile& tile, const Vector3f& centre);
    // Cuts each hull in turn; pieces made for one hull are clipped by the
    // following ones only. True when any polygon was cut.
    bool CarveHulls(const std::vector<CarveHull>& hulls);
    // Keeps only the vertices polygons use (numbered by first use) and sets
    // the neighbour codes of edges two polygons share (index + 1).
    void Weld();

    // Merges neighbouring pieces (same winding) into convex ones of at most 6
    // corners, each corner turning by more than 0.01: each piece in turn
    // takes the later ones it shares an edge with, the last first.
    static void MergeIntoConvexPieces(std::vector<std::vector<Vector3f>>& pieces);

    // The vertex at the snapped point, appended when no vertex lies there.
    uint16_t FindOrAddVertex(const Vector3f& point);
    // The point on the grid nearest to p.
    Vector3f Snap(const Vector3f& p) const;
    // The bucket of a snapped point.
    uint32_t BucketOf(const Vector3f& snapped) const;

    float GetGridStep() const { return m_GridStep; }
    const std::vector<CarvePolygon>& GetPolygons() const { return m_Polygons; }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<int32_t>& GetSources() const { return m_Sources; }
    // The vertex chain of a bucket, most recently added first.
    std::vector<uint16_t> GetBucket(uint32_t bucket) const;
    bool HasVertexOverflow() const { return m_VertexOverflow; }

private:
    // A point of a polygon being clipped, with the label of the edge ending at it.
    struct LabelledPoint {
        Vector3f p;
        uint8_t label;
        float d = 0.0f;  // distance to the plane being clipped by
    };
    using Points = std::vector<LabelledPoint>;
    using Piece = std::vector<Vector3f>;

    int32_t GridIndex(float c) const;
    uint16_t AppendVertex(const Vector3f& snapped, uint32_t bucket);
    bool Intersect(const CarvePolygon& polygon, const CarveHull& hull, Points& inside) const;
    void ClipByPlane(const float* plane, uint8_t label, Points& q) const;
    void Remainder(const CarvePolygon& polygon, const Points& inside, const CarveHull& hull,
                   std::vector<Piece>& triangles) const;
    bool AddTriangle(const Vector3f& corner, const Vector3f& b, const Vector3f& c, bool snapSecond,
                     std::vector<Piece>& triangles) const;
    static bool TryMerge(const Piece& a, const Piece& b, Piece& merged);

    float m_GridStep;
    std::vector<CarvePolygon> m_Polygons;
    std::vector<Vector3f> m_Vertices;
    std::vector<int32_t> m_Sources;
    std::vector<uint16_t> m_BucketHeads;
    std::vector<uint16_t> m_NextLinks;
    bool m_VertexOverflow = false;
    mutable Points m_ClipScratch;
};

}  // namespace Navigation
