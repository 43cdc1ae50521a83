/*
 * Subtracts convex hulls from a tile's ground polygons and leaves an indexed mesh with neighbour
 * codes. Load fills the arrays, CarveHulls clips the polygons against one hull after another and
 * turns what lies outside into triangles merged to convex pieces, and Weld compacts and links the
 * result, so they must run in that order. m_Polygons and m_Sources are parallel and change
 * together. Corners of new pieces go through a hash on grid coordinates, which is how separately
 * cut polygons get the same index at a common point.
 */
#include "Runtime/navigation/carving/TileCarver.h"

#include <cmath>

#include "Runtime/navigation/mesh/TileMesh.h"

namespace Navigation {

namespace {

// Labels below this are polygon edge numbers, labels from here up are hull planes: 0x83 is plane
// 3.
constexpr uint8_t kPlaneLabel = 0x80;
// Corners of a merged piece must turn by more than this.
constexpr float kMinMergedTurn = 0.01f;

// Positive on the outer side of a hull plane, the side ClipByPlane drops. The result is compared
// with the grid step, so the plane's normal needs unit length.
float PlaneDistance(const float* plane, const Vector3f& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// How far the corner k turns between its neighbours p and n, seen from above
// (positive for the convex corners of a tile's polygons).
float Turn(const Vector3f& p, const Vector3f& k, const Vector3f& n)
{
    return (k.z - p.z) * (n.x - p.x) - (k.x - p.x) * (n.z - p.z);
}

// Only a cross product that comes out as exactly zero counts, so thin slivers are still accepted.
bool IsDegenerate(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const float x = e1.y * e2.z - e1.z * e2.y;
    const float y = e1.z * e2.x - e1.x * e2.z;
    const float z = e1.x * e2.y - e1.y * e2.x;
    return x * x + y * y + z * z == 0.0f;
}

// The second modulo brings negative indices back into range: Wrap(-1, 5) is (-1 + 5) % 5 = 4.
int Wrap(int i, int n) { return (i % n + n) % n; }

}  // namespace

float TileCarver::GridStep(const TileHeader& header)
{
    const float width = header.bmax[0] - header.bmin[0];
    // Negated so that a NaN width is refused as well.
    if (!(width > 0.0f) || !std::isfinite(width))
        return 0.0f;
    // A tile 50 units wide gives trunc(327.68) = 327 steps per unit, so q = 1/327. A tiny width
    // can push the division to infinity, which the next check turns into 0.
    const float steps = std::trunc(16384.0f / width);
    if (!(steps >= 1.0f) || !std::isfinite(steps))
        return 0.0f;
    return 1.0f / steps;
}

// The step must not be 0, since snapping divides by it. The links hold one entry for each possible
// vertex index and are not resized; kEnd lies one above the last index, 65534, so it cannot be
// mistaken for a vertex.
TileCarver::TileCarver(float gridStep)
    : m_GridStep(gridStep), m_BucketHeads(kBucketCount, kEnd), m_NextLinks(kMaxVertices + 1, kEnd)
{
}

int32_t TileCarver::GridIndex(float c) const
{
    // Casting a float outside the int32 range is undefined in C++, hence the clamping before the
    // cast. NaN fails the first comparison and becomes index 0.
    const float index = std::floor(c / m_GridStep + 0.5f);
    // Points this far out lie off any tile; they still need a bucket.
    if (!(index > -2147483648.0f))
        return index < 0 ? INT32_MIN : 0;
    if (!(index < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int32_t>(index);
}

// Rounds each coordinate to the nearest multiple of q, halves upwards: with q = 0.25, 0.3 becomes
// floor(1.7) * 0.25 = 0.25 and -0.375 becomes floor(-1) * 0.25 = -0.25.
Vector3f TileCarver::Snap(const Vector3f& p) const
{
    const float q = m_GridStep;
    return {q * std::floor(p.x / q + 0.5f), q * std::floor(p.y / q + 0.5f), q * std::floor(p.z / q + 0.5f)};
}

uint32_t TileCarver::BucketOf(const Vector3f& snapped) const
{
    // Unsigned, so that the products below wrap around instead of overflowing a signed type.
    const uint32_t ix = static_cast<uint32_t>(GridIndex(snapped.x));
    const uint32_t iy = static_cast<uint32_t>(GridIndex(snapped.y));
    const uint32_t iz = static_cast<uint32_t>(GridIndex(snapped.z));
    return (ix * 0x8DA6B343u + iy * 0xD8163841u + iz * 0xCB1AB31Fu) % kBucketCount;
}

// Adds without looking for an equal vertex. When the array is full it returns 0, which is also a
// valid index, so only the overflow flag tells the two apart.
uint16_t TileCarver::AppendVertex(const Vector3f& snapped, uint32_t bucket)
{
    if (m_Vertices.size() >= static_cast<size_t>(kMaxVertices)) {
        m_VertexOverflow = true;
        return 0;
    }
    const uint16_t index = static_cast<uint16_t>(m_Vertices.size());
    m_Vertices.push_back(snapped);
    m_NextLinks[index] = m_BucketHeads[bucket];
    m_BucketHeads[bucket] = index;
    return index;
}

// Snapping first puts points that differ by rounding noise into the same bucket. Chains run from
// the newest vertex back, so among equal vertices taken from the tile the one with the highest
// index is found.
uint16_t TileCarver::FindOrAddVertex(const Vector3f& point)
{
    const Vector3f snapped = Snap(point);
    const uint32_t bucket = BucketOf(snapped);
    for (uint16_t i = m_BucketHeads[bucket]; i != kEnd; i = m_NextLinks[i])
        if (m_Vertices[i] == snapped)
            return i;
    return AppendVertex(snapped, bucket);
}

std::vector<uint16_t> TileCarver::GetBucket(uint32_t bucket) const
{
    std::vector<uint16_t> chain;
    for (uint16_t i = m_BucketHeads[bucket % kBucketCount]; i != kEnd; i = m_NextLinks[i])
        chain.push_back(i);
    return chain;
}

// Expects a newly built carver: polygon indices are copied as they stand and fit only when the
// tile's first vertex gets index 0.
bool TileCarver::Load(const MeshTile& tile, const Vector3f& centre)
{
    const TileHeader* header = tile.header;
    if (header == nullptr)
        return false;
    m_Vertices.reserve(static_cast<size_t>(header->vertCount));
    m_Polygons.reserve(static_cast<size_t>(header->polyCount));
    m_Sources.reserve(static_cast<size_t>(header->polyCount));
    for (int i = 0; i < header->vertCount; ++i) {
        const float* v = &tile.verts[i * 3];
        const Vector3f snapped = Snap(Vector3f{v[0], v[1], v[2]} - centre);
        // Equal vertices are kept apart here; merging them would shift the indices the polygons
        // use.
        AppendVertex(snapped, BucketOf(snapped));
    }
    for (int i = 0; i < header->polyCount; ++i) {
        const Poly& poly = tile.polys[i];
        // Skipped polygons make m_Polygons shorter than the tile's array, so m_Sources records the
        // tile index of each one taken.
        if (poly.GetType() != kPolyTypeGround)
            continue;
        CarvePolygon polygon;
        polygon.vertCount = poly.vertCount;
        for (int k = 0; k < poly.vertCount; ++k)
            polygon.verts[k] = poly.verts[k];
        m_Polygons.push_back(polygon);
        m_Sources.push_back(i);
    }
    return true;
}

// Clips a convex polygon to the side where the distance is 0 or below, relabelling edges that come
// to lie on the plane. It writes m_ClipScratch although it is const, so one carver cannot clip on
// two threads at once.
void TileCarver::ClipByPlane(const float* plane, uint8_t label, Points& q) const
{
    const int n = static_cast<int>(q.size());
    bool allOutside = true;
    bool allInside = true;
    for (LabelledPoint& point : q) {
        point.d = PlaneDistance(plane, point.p);
        // Points closer than one grid step count as lying on the plane, which avoids cuts shorter
        // than the grid can hold.
        if (std::fabs(point.d) < m_GridStep)
            point.d = 0.0f;
        allOutside = allOutside && point.d > 0.0f;
        allInside = allInside && point.d < 0.0f;
    }
    if (allOutside) {
        q.clear();
        return;
    }
    // A polygon that merely touches the plane passes both tests and shrinks to the touching point
    // or edge; a single point left by an earlier plane stays as it is.
    if (allInside || n == 1)
        return;
    Points& out = m_ClipScratch;
    out.clear();
    for (int i = 0; i < n; ++i) {
        const int pi = i == 0 ? n - 1 : i - 1;
        const Vector3f& p = q[pi].p;
        const Vector3f& c = q[i].p;
        const float dp = q[pi].d;
        const float dc = q[i].d;
        // Entering the kept side: the edge ending at the new point runs along the plane, so it
        // gets the plane's label. With dp = 3 and dc = -1, s = 1/4 and the point is p/4 + 3c/4.
        // The weight s belongs to the outer end here and in the leaving case, so neighbours
        // walking a shared edge in opposite directions compute the same point.
        if (dc < 0.0f && 0.0f < dp) {
            const float s = -dc / (dp - dc);
            out.push_back(
                {{p.x * s + c.x * (1.0f - s), p.y * s + c.y * (1.0f - s), p.z * s + c.z * (1.0f - s)}, label});
        }
        if (dp < 0.0f && 0.0f < dc) {
            const float s = -dp / (dc - dp);
            out.push_back(
                {{p.x * (1.0f - s) + c.x * s, p.y * (1.0f - s) + c.y * s, p.z * (1.0f - s) + c.z * s}, q[i].label});
        }
        // A corner on the plane reached from outside likewise ends an edge along the plane.
        if (dc <= 0.0f)
            out.push_back({c, dc == 0.0f && dp > 0.0f ? label : q[i].label});
    }
    q.swap(out);
}

// Leaves the part of the polygon within the hull in inside, each point labelled with the edge that
// ends there. Mere contact counts too: one or two points are enough for true.
bool TileCarver::Intersect(const CarvePolygon& polygon, const CarveHull& hull, Points& inside) const
{
    inside.clear();
    for (int i = 0; i < polygon.vertCount; ++i)
        inside.push_back({m_Vertices[polygon.verts[i]], static_cast<uint8_t>(i)});
    for (int k = 0; k < hull.planeCount && !inside.empty(); ++k)
        ClipByPlane(hull.planes[k], static_cast<uint8_t>(kPlaneLabel + k), inside);
    return !inside.empty();
}

bool TileCarver::AddTriangle(const Vector3f& corner, const Vector3f& b, const Vector3f& c, bool snapSecond,
                             std::vector<Piece>& triangles) const
{
    const Vector3f snappedCorner = Snap(corner);
    const Vector3f second = snapSecond ? Snap(b) : b;
    // Checked before and after snapping, since moving corners to the grid can flatten a triangle
    // that had an area. Remainder also takes false as the sign to end a fan.
    if (IsDegenerate(corner, b, c) || IsDegenerate(snappedCorner, second, c))
        return false;
    triangles.push_back({snappedCorner, second, c});
    return true;
}

// Covers the polygon minus the inside part with triangles of the polygon's winding. First each
// inside edge on a hull plane is joined to the polygon corner farthest beyond that plane, then
// fans around the inside corners fill the gaps between those triangles. marked[e] means the
// polygon edge ending at corner e borders the inside part or already has its triangle.
void TileCarver::Remainder(const CarvePolygon& polygon, const Points& inside, const CarveHull& hull,
                           std::vector<Piece>& triangles) const
{
    const int n = polygon.vertCount;
    const int m = static_cast<int>(inside.size());
    auto P = [&](int i) -> const Vector3f& { return m_Vertices[polygon.verts[Wrap(i, n)]]; };
    bool marked[kMaxPolyVerts] = {};
    for (const LabelledPoint& point : inside)
        if (point.label < n)
            marked[point.label] = true;

    // A single touching point becomes the centre of a fan over the polygon's edges; triangles on
    // edges through that point are flat and get dropped.
    if (m == 1) {
        for (int e = 0; e < n; ++e)
            if (!marked[e])
                AddTriangle(inside[0].p, P(e - 1), P(e), false, triangles);
        return;
    }

    std::vector<int> first(static_cast<size_t>(m), -1);
    std::vector<int> last(static_cast<size_t>(m), -1);
    for (int i = 0; i < m; ++i) {
        if (inside[i].label < kPlaneLabel)
            continue;
        const float* plane = hull.planes[inside[i].label - kPlaneLabel];
        int farthest = -1;
        float best = 0.0f;
        for (int l = 0; l < n; ++l) {
            const float d = PlaneDistance(plane, P(l));
            if (d > best) {
                best = d;
                farthest = l;
            }
        }
        // No polygon corner lies beyond this plane, so there is nothing to cover on its far side.
        if (farthest < 0)
            continue;
        const int previous = Wrap(i - 1, m);
        // first[i] is the apex of the plane edge ending at inside corner i, last[i] the apex of
        // the one starting there; -1 means that edge lies on the polygon's border.
        first[i] = farthest;
        last[previous] = farthest;
        AddTriangle(inside[i].p, inside[previous].p, P(farthest), true, triangles);
    }

    for (int j = 0; j < m; ++j) {
        const Vector3f& corner = inside[j].p;
        // Walks forward from the first apex to the last. With no last apex the walk ends at a
        // marked edge or a flat triangle. Each pass marks an edge, so it cannot go round twice.
        if (first[j] != -1 && first[j] != last[j]) {
            int o = first[j];
            int e;
            do {
                e = Wrap(o + 1, n);
                if (marked[e] || !AddTriangle(corner, P(o), P(e), false, triangles))
                    break;
                marked[e] = true;
                o = e;
            } while (e != last[j]);
        }
        // The same gap walked backwards, for a corner with no first apex or where the forward walk
        // stopped early.
        if (last[j] != -1 && last[j] != first[j]) {
            int e = last[j];
            do {
                if (marked[e] || !AddTriangle(corner, P(e - 1), P(e), false, triangles))
                    break;
                marked[e] = true;
                e = Wrap(e - 1, n);
            } while (e != first[j]);
        }
    }
}

// Joins two pieces along an edge they run through in opposite directions. The shared corners count
// once: two triangles give 3 + 3 - 2 = 4 corners, while a pentagon and a quad would give 7 and are
// refused. The contents of merged mean something only when this returns true.
bool TileCarver::TryMerge(const Piece& a, const Piece& b, Piece& merged)
{
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    if (na < 3 || nb < 3 || na + nb - 2 > kMaxPolyVerts)
        return false;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            if (!(a[i] == b[Wrap(j + 1, nb)] && a[Wrap(i + 1, na)] == b[j]))
                continue;
            // The first shared edge decides.
            if (!(Turn(a[Wrap(i - 1, na)], a[i], b[Wrap(j + 2, nb)]) > 0.0f) ||
                !(Turn(b[Wrap(j - 1, nb)], a[Wrap(i + 1, na)], a[Wrap(i + 2, na)]) > 0.0f))
                return false;
            merged.clear();
            for (int k = 1; k < na; ++k)
                merged.push_back(a[Wrap(i + k, na)]);
            for (int k = 1; k < nb; ++k)
                merged.push_back(b[Wrap(j + k, nb)]);
            // The turn is a cross product, so short edges fail as well as flat corners: a right
            // angle between edges of 0.05 and 0.1 gives 0.005, below the limit.
            const int nm = static_cast<int>(merged.size());
            for (int k = 0; k < nm; ++k)
                if (!(Turn(merged[Wrap(k - 1, nm)], merged[k], merged[Wrap(k + 1, nm)]) > kMinMergedTurn))
                    return false;
            return true;
        }
    return false;
}

void TileCarver::MergeIntoConvexPieces(std::vector<std::vector<Vector3f>>& pieces)
{
    Piece merged;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece current = pieces[i];
        // Going down keeps the indices still to be visited valid when piece j is erased. A piece
        // refused once is not tried again after current has grown.
        for (size_t j = pieces.size() - 1; j > i; --j)
            if (TryMerge(current, pieces[j], merged)) {
                current.swap(merged);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
            }
        pieces[i] = std::move(current);
    }
}

bool TileCarver::CarveHulls(const std::vector<CarveHull>& hulls)
{
    bool cut = false;
    Points inside;
    std::vector<Piece> pieces;
    for (const CarveHull& hull : hulls) {
        // Fixed before the loop, so pieces appended for this hull wait for the next one.
        const size_t count = m_Polygons.size();
        size_t j = 0;
        for (size_t k = 0; k < count; ++k) {
            if (!Intersect(m_Polygons[k], hull, inside))
                continue;
            cut = true;
            const int32_t source = m_Sources[k];
            pieces.clear();
            Remainder(m_Polygons[k], inside, hull, pieces);
            MergeIntoConvexPieces(pieces);
            // Slots below j are dead, those from j to k - 1 are kept polygons. Moving slot j into
            // the cut slot k and raising j keeps that true. With A B C D and cuts at B and D, the
            // slots end as A A C A, and dropping the first two leaves C A ahead of the new pieces.
            m_Polygons[k] = m_Polygons[j];
            m_Sources[k] = m_Sources[j];
            ++j;
            // With no pieces the polygon lay wholly within the hull and simply disappears.
            for (const Piece& piece : pieces) {
                CarvePolygon polygon;
                polygon.modified = 1;
                polygon.vertCount = static_cast<uint8_t>(piece.size());
                for (size_t v = 0; v < piece.size(); ++v)
                    polygon.verts[v] = FindOrAddVertex(piece[v]);
                m_Polygons.push_back(polygon);
                m_Sources.push_back(source);
            }
        }
        m_Polygons.erase(m_Polygons.begin(), m_Polygons.begin() + static_cast<std::ptrdiff_t>(j));
        m_Sources.erase(m_Sources.begin(), m_Sources.begin() + static_cast<std::ptrdiff_t>(j));
    }
    return cut;
}

// Run this after the last carve: the vertices are renumbered but the hash chains are not, so
// FindOrAddVertex and GetBucket would then follow old indices.
void TileCarver::Weld()
{
    std::vector<int32_t> remap(m_Vertices.size(), -1);
    std::vector<Vector3f> used;
    used.reserve(m_Vertices.size());
    for (CarvePolygon& polygon : m_Polygons)
        for (int v = 0; v < polygon.vertCount; ++v) {
            int32_t& index = remap[polygon.verts[v]];
            if (index < 0) {
                index = static_cast<int32_t>(used.size());
                used.push_back(m_Vertices[polygon.verts[v]]);
            }
            polygon.verts[v] = static_cast<uint16_t>(index);
        }
    m_Vertices.swap(used);

    // Edges a -> b with a < b, chained per a in the order found; the edge
    // b -> a of another polygon completes the first of them.
    struct Edge {
        uint16_t to;
        uint32_t poly[2];
        uint8_t position[2];
        bool completed;
        int32_t next;
    };
    std::vector<Edge> edges;
    std::vector<int32_t> head(m_Vertices.size(), -1);
    std::vector<int32_t> tail(m_Vertices.size(), -1);
    for (uint32_t p = 0; p < m_Polygons.size(); ++p) {
        const CarvePolygon& polygon = m_Polygons[p];
        for (int e = 0; e < polygon.vertCount; ++e) {
            const uint16_t a = polygon.verts[e];
            const uint16_t b = polygon.verts[(e + 1) % polygon.vertCount];
            if (a >= b)
                continue;
            const int32_t index = static_cast<int32_t>(edges.size());
            // The append comes before the link is written, because it may move the edges in
            // memory. Edges with equal ends are skipped in both passes and get no neighbour.
            edges.push_back({b, {p, p}, {static_cast<uint8_t>(e), static_cast<uint8_t>(e)}, false, -1});
            (tail[a] < 0 ? head[a] : edges[static_cast<size_t>(tail[a])].next) = index;
            tail[a] = index;
        }
    }
    for (uint32_t p = 0; p < m_Polygons.size(); ++p) {
        const CarvePolygon& polygon = m_Polygons[p];
        for (int e = 0; e < polygon.vertCount; ++e) {
            const uint16_t a = polygon.verts[e];
            const uint16_t b = polygon.verts[(e + 1) % polygon.vertCount];
            if (a <= b)
                continue;
            for (int32_t i = head[b]; i >= 0; i = edges[static_cast<size_t>(i)].next) {
                Edge& edge = edges[static_cast<size_t>(i)];
                if (edge.to != a)
                    continue;
                edge.poly[1] = p;
                edge.position[1] = static_cast<uint8_t>(e);
                edge.completed = true;
                break;
            }
        }
    }
    for (const Edge& edge : edges) {
        if (!edge.completed)
            continue;
        // Stored as index + 1 because 0 means no neighbour: polygons 2 and 5 sharing an edge get
        // the codes 6 and 3.
        m_Polygons[edge.poly[0]].neis[edge.position[0]] = static_cast<uint16_t>(edge.poly[1] + 1);
        m_Polygons[edge.poly[1]].neis[edge.position[1]] = static_cast<uint16_t>(edge.poly[0] + 1);
    }
}

}  // namespace Navigation
