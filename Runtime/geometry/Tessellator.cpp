#include "Runtime/geometry/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxPolySize = 8;

// A convex polygon while pieces merge: counter-clockwise vertex indices and,
// for the edge from vertex k to vertex k + 1, the piece on its other side
// (-1 on the outline). A piece merged into another has no vertices.
struct TessPiece {
    int count = 0;
    TessIndex vertex[kMaxPolySize];
    int neighbour[kMaxPolySize];
};

// One edge of a triangle, keyed by its two vertices in either direction.
struct TessEdge {
    uint64_t key;
    int piece;
    int slot;
    bool operator<(const TessEdge& other) const { return key < other.key; }
};

uint64_t EdgeKey(TessIndex a, TessIndex b)
{
    const auto low = static_cast<uint32_t>(std::min(a, b));
    const auto high = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(low) << 32) | high;
}

// GLU hands vertex data back as pointers: a vertex index + 1, never null.
void* IndexToData(TessIndex index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index) + 1); }
TessIndex DataToIndex(void* data) { return static_cast<TessIndex>(reinterpret_cast<intptr_t>(data) - 1); }

}  // namespace

class Tessellator {
public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    void AddContour(const unsigned char* bytes, int stride, int count);
    bool Tessellate(int windingRule, int polySize);
    // Empties the output of the last run; the contours stay.
    void Clear();

    int ElementCount() const { return m_ElementCount; }
    const TessIndex* Elements() const { return m_Elements.data(); }
    const float* Vertices() const { return m_Vertices.data(); }

private:
    // GLU callbacks; `self` is the tessellator.
    static void OnBegin(GLenum type, void* self);
    static void OnVertex(void* vertex, void* self);
    static void OnEdgeFlag(GLboolean, void*) {}
    static void OnCombine(GLdouble coords[3], void* [4], GLfloat [4], void** out, void* self);
    static void OnError(GLenum, void* self);

    bool Triangulate();
    void BuildPieces();
    void LinkNeighbours();
    void MergePieces(int polySize);
    bool TryMerge(int p, int slot, int polySize);
    bool IsConvexCorner(TessIndex previous, TessIndex corner, TessIndex next) const;
    void WriteElements(int polySize);

    GLUtesselator* m_Glu;
    // x, y of every vertex: the contours' points, then the crossings GLU adds.
    std::vector<float> m_Vertices;
    // The end (exclusive point index) of every contour added.
    std::vector<TessIndex> m_ContourEnds;
    TessIndex m_ContourPoints = 0;
    // GLU's triangles, three corners each, and the pieces made from them.
    std::vector<TessIndex> m_Corners;
    std::vector<TessPiece> m_Pieces;
    std::vector<TessEdge> m_Edges;
    std::vector<TessIndex> m_Elements;
    int m_ElementCount = 0;
    int m_WindingRule = TESS_WINDING_ODD;
    bool m_Failed = false;
};

Tessellator::Tessellator() : m_Glu(gluNewTess())
{
    if (m_Glu == nullptr)
        return;
    gluTessCallback(m_Glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(m_Glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    // With an edge-flag callback GLU emits separate triangles only (no fans or strips).
    gluTessCallback(m_Glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(m_Glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(m_Glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessNormal(m_Glu, 0.0, 0.0, 1.0);
}

Tessellator::~Tessellator()
{
    if (m_Glu != nullptr)
        gluDeleteTess(m_Glu);
}

void Tessellator::AddContour(const unsigned char* bytes, int stride, int count)
{
    const auto point = [bytes, stride](int i, int axis) {
        float value;
        std::memcpy(&value, bytes + static_cast<std::ptrdiff_t>(i) * stride + axis * sizeof(float), sizeof(value));
        return value;
    };
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(point(i, 0)) || !std::isfinite(point(i, 1)))
            return;
    m_Vertices.resize(2 * static_cast<size_t>(m_ContourPoints));
    for (int i = 0; i < count; ++i) {
        m_Vertices.push_back(point(i, 0));
        m_Vertices.push_back(point(i, 1));
    }
    m_ContourPoints += count;
    m_ContourEnds.push_back(m_ContourPoints);
}

void Tessellator::Clear()
{
    // Crossings from an earlier run go; the contours' points stay.
    m_Vertices.resize(2 * static_cast<size_t>(m_ContourPoints));
    m_Corners.clear();
    m_Pieces.clear();
    m_Elements.clear();
    m_ElementCount = 0;
    m_Failed = false;
}

bool Tessellator::Tessellate(int windingRule, int polySize)
{
    Clear();
    m_WindingRule = windingRule;
    if (m_Glu == nullptr)
        return false;
    if (m_ContourEnds.empty())
        return true;
    if (!Triangulate())
        return false;
    BuildPieces();
    LinkNeighbours();
    MergePieces(polySize);
    WriteElements(polySize);
    return true;
}

// ---- triangles from GLU ----------------------------------------------------------------

bool Tessellator::Triangulate()
{
    // A simple outline of n points gives n - 2 triangles; crossings add a few.
    m_Corners.reserve(3 * static_cast<size_t>(m_ContourPoints));
    m_Vertices.reserve(2 * static_cast<size_t>(m_ContourPoints) + 16);
    gluTessProperty(m_Glu, GLU_TESS_WINDING_RULE,
                    m_WindingRule == TESS_WINDING_NONZERO ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
    gluTessBeginPolygon(m_Glu, this);
    TessIndex start = 0;
    for (TessIndex end : m_ContourEnds) {
        gluTessBeginContour(m_Glu);
        for (TessIndex i = start; i < end; ++i) {
            // GLU copies the coordinates.
            GLdouble coords[3] = {m_Vertices[2 * i], m_Vertices[2 * i + 1], 0.0};
            gluTessVertex(m_Glu, coords, IndexToData(i));
        }
        gluTessEndContour(m_Glu);
        start = end;
    }
    gluTessEndPolygon(m_Glu);
    if (m_Failed || m_Corners.size() % 3 != 0) {
        Clear();
        return false;
    }
    return true;
}

void Tessellator::OnBegin(GLenum type, void* self)
{
    if (type != GL_TRIANGLES)
        static_cast<Tessellator*>(self)->m_Failed = true;
}

void Tessellator::OnVertex(void* vertex, void* self)
{
    static_cast<Tessellator*>(self)->m_Corners.push_back(DataToIndex(vertex));
}

void Tessellator::OnCombine(GLdouble coords[3], void* [4], GLfloat [4], void** out, void* self)
{
    auto& tess = *static_cast<Tessellator*>(self);
    const auto index = static_cast<TessIndex>(tess.m_Vertices.size() / 2);
    tess.m_Vertices.push_back(static_cast<float>(coords[0]));
    tess.m_Vertices.push_back(static_cast<float>(coords[1]));
    *out = IndexToData(index);
}

void Tessellator::OnError(GLenum, void* self) { static_cast<Tessellator*>(self)->m_Failed = true; }

// ---- convex pieces ---------------------------------------------------------------------

// One piece per triangle, turned counter-clockwise; triangles without area go.
void Tessellator::BuildPieces()
{
    const size_t triangleCount = m_Corners.size() / 3;
    m_Pieces.reserve(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t) {
        const TessIndex* c = &m_Corners[3 * t];
        const double ax = m_Vertices[2 * c[0]], ay = m_Vertices[2 * c[0] + 1];
        const double area = (m_Vertices[2 * c[1]] - ax) * (m_Vertices[2 * c[2] + 1] - ay) -
                            (m_Vertices[2 * c[1] + 1] - ay) * (m_Vertices[2 * c[2]] - ax);
        if (area == 0.0 || c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        TessPiece piece;
        piece.count = 3;
        piece.vertex[0] = c[0];
        piece.vertex[1] = area > 0.0 ? c[1] : c[2];
        piece.vertex[2] = area > 0.0 ? c[2] : c[1];
        std::fill_n(piece.neighbour, 3, -1);
        m_Pieces.push_back(piece);
    }
}

// Pieces meet across an edge that exactly two of them hold.
void Tessellator::LinkNeighbours()
{
    m_Edges.clear();
    m_Edges.reserve(3 * m_Pieces.size());
    for (int p = 0; p < static_cast<int>(m_Pieces.size()); ++p)
        for (int k = 0; k < 3; ++k)
            m_Edges.push_back({EdgeKey(m_Pieces[p].vertex[k], m_Pieces[p].vertex[(k + 1) % 3]), p, k});
    std::sort(m_Edges.begin(), m_Edges.end());
    for (size_t i = 0; i + 1 < m_Edges.size();) {
        size_t run = i + 1;
        while (run < m_Edges.size() && m_Edges[run].key == m_Edges[i].key)
            ++run;
        if (run - i == 2) {
            const TessEdge& a = m_Edges[i];
            const TessEdge& b = m_Edges[i + 1];
            m_Pieces[a.piece].neighbour[a.slot] = b.piece;
            m_Pieces[b.piece].neighbour[b.slot] = a.piece;
        }
        i = run;
    }
}

void Tessellator::MergePieces(int polySize)
{
    for (int p = 0; p < static_cast<int>(m_Pieces.size()); ++p) {
        bool merged = true;
        while (merged) {
            merged = false;
            for (int slot = 0; slot < m_Pieces[p].count && !merged; ++slot)
                merged = TryMerge(p, slot, polySize);
        }
    }
}

bool Tessellator::IsConvexCorner(TessIndex previous, TessIndex corner, TessIndex next) const
{
    const double cx = m_Vertices[2 * corner], cy = m_Vertices[2 * corner + 1];
    const double cross = (cx - m_Vertices[2 * previous]) * (m_Vertices[2 * next + 1] - cy) -
                         (cy - m_Vertices[2 * previous + 1]) * (m_Vertices[2 * next] - cx);
    return cross >= 0.0;
}

// Merges the piece across edge `slot` of piece p into p when the union is
// convex and small enough: only the two corners at the shared edge change.
bool Tessellator::TryMerge(int p, int slot, int polySize)
{
    const int q = m_Pieces[p].neighbour[slot];
    if (q < 0 || q == p)
        return false;
    TessPiece& a = m_Pieces[p];
    const TessPiece& b = m_Pieces[q];
    const int ac = a.count, bc = b.count;
    if (ac + bc - 2 > polySize)
        return false;
    // Pieces that meet along more than one edge enclose something: never merged.
    if (std::count(a.neighbour, a.neighbour + ac, q) != 1)
        return false;
    const TessIndex from = a.vertex[slot];
    const TessIndex to = a.vertex[(slot + 1) % ac];
    int j = 0;
    while (j < bc && !(b.vertex[j] == to && b.vertex[(j + 1) % bc] == from))
        ++j;
    if (j == bc)
        return false;
    if (!IsConvexCorner(a.vertex[(slot + ac - 1) % ac], from, b.vertex[(j + 2) % bc]) ||
        !IsConvexCorner(b.vertex[(j + bc - 1) % bc], to, a.vertex[(slot + 2) % ac]))
        return false;

    // a's corners from `to` round to `from`, then b's corners after `from` up to `to`.
    TessPiece merged;
    merged.count = 0;
    for (int k = 1; k <= ac; ++k) {
        merged.vertex[merged.count] = a.vertex[(slot + k) % ac];
        merged.neighbour[merged.count++] = a.neighbour[(slot + k) % ac];
    }
    merged.neighbour[merged.count - 1] = b.neighbour[(j + 1) % bc];
    for (int k = 2; k < bc; ++k) {
        merged.vertex[merged.count] = b.vertex[(j + k) % bc];
        merged.neighbour[merged.count++] = b.neighbour[(j + k) % bc];
    }
    // b's other neighbours now border p.
    for (int k = 0; k < bc; ++k) {
        const int r = b.neighbour[k];
        if (r < 0 || r == p)
            continue;
        TessPiece& other = m_Pieces[r];
        std::replace(other.neighbour, other.neighbour + other.count, q, p);
    }
    a = merged;
    m_Pieces[q].count = 0;
    return true;
}

void Tessellator::WriteElements(int polySize)
{
    for (const TessPiece& piece : m_Pieces) {
        if (piece.count == 0)
            continue;
        m_Elements.insert(m_Elements.end(), piece.vertex, piece.vertex + piece.count);
        m_Elements.insert(m_Elements.end(), polySize - piece.count, TESS_UNDEF);
        ++m_ElementCount;
    }
}

// ---- the calls ---------------------------------------------------------------------------

Tessellator* tessNewTess() { return new Tessellator(); }

void tessDeleteTess(Tessellator* tess) { delete tess; }

void tessAddContour(Tessellator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || size != 2 || pointer == nullptr || count < 1 ||
        stride < static_cast<int>(2 * sizeof(float)))
        return;
    tess->AddContour(static_cast<const unsigned char*>(pointer), stride, count);
}

int tessTesselate(Tessellator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const float* normal)
{
    if (tess == nullptr)
        return 0;
    if ((windingRule != TESS_WINDING_ODD && windingRule != TESS_WINDING_NONZERO) || elementType != TESS_POLYGONS || polySize < 3 ||
        polySize > kMaxPolySize || vertexSize != 2 || normal != nullptr) {
        tess->Clear();
        return 0;
    }
    return tess->Tessellate(windingRule, polySize) ? 1 : 0;
}

int tessGetElementCount(const Tessellator* tess) { return tess != nullptr ? tess->ElementCount() : 0; }

const TessIndex* tessGetElements(const Tessellator* tess) { return tess != nullptr ? tess->Elements() : nullptr; }

const float* tessGetVertices(const Tessellator* tess) { return tess != nullptr ? tess->Vertices() : nullptr; }
