/*
 * Derives corners, planes, bounding spheres and clipped point sets of view frusta and spot lights.
 * The functions keep no state and write to the caller's storage. They share one corner order, set
 * by kFrustumCornerNDC, which the interpolation, the sphere and the box clipping all rely on.
 * ClipPolygonByPlane is the common step of ProjectClippedPolygonsToBounds and
 * ClipFrustumToBoxAndExtrude, and treats the side of non-negative distance as inside.
 */
#include "Runtime/core/math/FrustumGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Vector4f.h"

namespace {

Vector4f Row(const Matrix4x4f& m, int row) { return {m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3)}; }

// Divides the offset by the same length as the normal, so that distances come out in true units:
// (0, 0, 2, 6) becomes normal (0, 0, 1) with offset 3. A zero normal is returned undivided.
Plane NormalizedPlane(const Vector4f& v)
{
    const Vector3f normal(v.x, v.y, v.z);
    const float length = Magnitude(normal);
    if (length <= 0.0f)
        return Plane{normal, v.w};
    return Plane{normal / length, v.w / length};
}

// Corners 0 to 3 go around the z = -1 face and 4 to 7 around the z = +1 face, so corner i + 4 lies
// opposite corner i.
constexpr float kFrustumCornerNDC[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// M·(p, 1) divided by w; (0, 0, 0) when w vanishes.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector3f v = m.MultiplyPoint3(p);
    // The matrix is stored by columns, so indices 3, 7, 11 and 15 form the bottom row, which
    // yields w.
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (std::fabs(w) <= 1e-7f)
        return {0.0f, 0.0f, 0.0f};
    return v / w;
}

double Det(const double rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = static_cast<float>(rows[r][c]);
    return m.Determinant();
}

// Tries the sphere with a and b as its diameter. It succeeds only if c and d lie inside or on it;
// otherwise center and radius are left untouched.
bool SphereAroundPair(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d, Vector3f& center,
                      float& radius)
{
    const Vector3f centre = (a + b) * 0.5f;
    const float r2 = SqrMagnitude(a - centre);
    if (SqrMagnitude(c - centre) > r2 || SqrMagnitude(d - centre) > r2)
        return false;
    center = centre;
    radius = std::sqrt(r2);
    return true;
}

}  // namespace

void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
        corners[i] = ProjectPoint(clipToWorld, {kFrustumCornerNDC[i][0], kFrustumCornerNDC[i][1], kFrustumCornerNDC[i][2]});
}

// Cuts a slice out of the frustum: a places the first four corners and b the last four, 0 meaning
// the z = -1 face and 1 the z = +1 face. With depths 0 and 100, a = 0.25 and b = 0.5 give 25 and
// 50. The out array must not be corners itself, as out[i] is written before corners[i] is read
// again.
void InterpolateFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i) {
        out[i] = corners[i + 4] * a + corners[i] * (1.0f - a);
        out[i + 4] = corners[i + 4] * b + corners[i] * (1.0f - b);
    }
}

void CalculateFrustumBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius)
{
    // Four corners stand in for all eight: 0 and 3 from the first face, 5 and 7 a diagonal of the
    // second. The diagonal is tried first as a diameter.
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};
    if (SphereAroundPair(p[2], p[3], p[0], p[1], center, radius) ||
        SphereAroundPair(p[0], p[1], p[2], p[3], center, radius))
        return;

    // The sphere through the four points.
    double rowsA[4][4], rowsX[4][4], rowsY[4][4], rowsZ[4][4], rowsC[4][4];
    // Each point satisfies sq = 2·cx·x + 2·cy·y + 2·cz·z + k with k = r² - |c|². Cramer's rule
    // solves the four equations, each matrix replacing one column of rowsA by sq.
    for (int i = 0; i < 4; ++i) {
        const double x = p[i].x, y = p[i].y, z = p[i].z;
        const double sq = x * x + y * y + z * z;
        const double a[4] = {x, y, z, 1}, dx[4] = {sq, y, z, 1}, dy[4] = {x, sq, z, 1}, dz[4] = {x, y, sq, 1},
                     c[4] = {sq, x, y, z};
        std::copy(a, a + 4, rowsA[i]);
        std::copy(dx, dx + 4, rowsX[i]);
        std::copy(dy, dy + 4, rowsY[i]);
        std::copy(dz, dz + 4, rowsZ[i]);
        std::copy(c, c + 4, rowsC[i]);
    }
    const double a = Det(rowsA);
    if (a != 0.0) {
        const double cx = Det(rowsX) * 0.5 / a, cy = Det(rowsY) * 0.5 / a, cz = Det(rowsZ) * 0.5 / a;
        // rowsC has sq as its first column, not its last. That reorders the columns by an odd
        // permutation and flips the sign, hence the subtraction.
        const double r2 = cx * cx + cy * cy + cz * cz - Det(rowsC) / a;
        // A determinant close to zero can produce infinite or undefined values; these fall through
        // to the box as well.
        if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(cz) && std::isfinite(r2) && r2 >= 0.0) {
            center = {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz)};
            radius = static_cast<float>(std::sqrt(r2));
            return;
        }
    }
    // Coplanar corners have no sphere through them: take the box of all eight.
    MinMaxAABB box;
    for (int i = 0; i < 8; ++i)
        box.Encapsulate(corners[i]);
    center = (box.m_Min + box.m_Max) * 0.5f;
    // Half the diagonal reaches every corner of the box, so the sphere encloses all eight points,
    // though not always tightly.
    radius = Magnitude(box.m_Max - box.m_Min) * 0.5f;
}

void GetSpotLightPyramid(const Matrix4x4f& lightToWorld, float range, float cotangentHalfAngle, Vector3f points[5])
{
    // Dividing by the cotangent multiplies by the tangent: range 10 with cotangent 2 gives h = 5,
    // a base 10 wide. The cotangent must not be zero. Point 0 is the apex, and 1 to 4 go around
    // the base at local z = range.
    const float h = range / cotangentHalfAngle;
    points[0] = lightToWorld.GetPosition();
    points[1] = lightToWorld.MultiplyPoint3({-h, -h, range});
    points[2] = lightToWorld.MultiplyPoint3({h, -h, range});
    points[3] = lightToWorld.MultiplyPoint3({h, h, range});
    points[4] = lightToWorld.MultiplyPoint3({-h, h, range});
}

// Walks the edges and keeps the part on the plane's inner side, in the original winding. The out
// array must not overlap polygon, which is still being read. outCount starts afresh, but
// crossingCount is also an input: new crossings are appended, so the caller must set it before the
// first call.
bool ClipPolygonByPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out, int outCapacity,
                        uint8_t& outCount, Vector3f* crossings, int crossingCapacity, uint8_t& crossingCount)
{
    outCount = 0;
    if (count <= 2)
        return false;
    int written = 0;
    int crossed = crossingCount;
    auto emit = [&](const Vector3f& p) {
        // Points beyond the capacity are dropped without notice; 255 is the limit because the
        // counts are returned as uint8_t.
        if (written < outCapacity && written < 255)
            out[written++] = p;
    };
    auto emitCrossing = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f point;
        if (!IntersectSegmentPlane(a, b, plane, &point))
            return;
        emit(point);
        if (crossed < crossingCapacity && crossed < 255)
            crossings[crossed++] = point;
    };
    for (int k = 0; k < count; ++k) {
        const Vector3f& a = polygon[k];
        const Vector3f& b = polygon[(k + 1) % count];
        // A vertex exactly on the plane counts as inside.
        const bool aInside = plane.GetDistanceToPoint(a) >= 0.0f;
        const bool bInside = plane.GetDistanceToPoint(b) >= 0.0f;
        // Each edge emits its end point only, so no vertex is written twice. A triangle with one
        // vertex outside gives crossing, b, b, crossing: four points, two of them crossings.
        if (aInside && bInside) {
            emit(b);
        } else if (aInside) {
            emitCrossing(a, b);
        } else if (bInside) {
            emitCrossing(a, b);
            emit(b);
        }
    }
    outCount = static_cast<uint8_t>(written);
    crossingCount = static_cast<uint8_t>(crossed);
    return written > 0;
}

// Clips before projecting, so vertices on the plane's negative side never reach the division by w.
// The bounds are grown, not reset, so the caller decides what they start from.
void ProjectClippedPolygonsToBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                    const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    // A convex polygon of up to 255 vertices clips to at most 256.
    Vector3f clipped[256];
    Vector3f crossings[256];
    const Vector3f* polygon = vertices;
    for (int i = 0; i < polygonCount; ++i) {
        const int count = counts[i];
        uint8_t clippedCount = 0;
        uint8_t crossingCount = 0;
        if (ClipPolygonByPlane(polygon, count, plane, clipped, count + 1, clippedCount, crossings, 256,
                               crossingCount))
            for (int k = 0; k < clippedCount; ++k)
                bounds.Encapsulate(ProjectPoint(matrix, clipped[k]));
        // Advances by the unclipped count, also when the polygon was clipped away, because the
        // input polygons lie end to end.
        polygon += count;
    }
    // Limits x and y to the -1 to 1 range and leaves z alone. Bounds wholly outside end up with
    // min above max: x from 1.5 to 2 becomes 1.5 to 1.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

namespace {

constexpr int kMaxVertices = 256;
constexpr int kMaxPolygons = 128;

// Stores the vertices of all polygons end to end; a polygon starts where the counts before it add
// up to.
struct PolygonList {
    Vector3f vertices[kMaxVertices];
    uint8_t counts[kMaxPolygons];
    int vertexCount = 0;
    int polygonCount = 0;

    bool HasRoomFor(int count) const { return polygonCount < kMaxPolygons && vertexCount + count <= kMaxVertices; }
    void Add(const Vector3f* points, int count)
    {
        // A polygon that does not fit is left out whole, so counts and vertices stay in step.
        if (!HasRoomFor(count))
            return;
        std::copy(points, points + count, vertices + vertexCount);
        counts[polygonCount++] = static_cast<uint8_t>(count);
        vertexCount += count;
    }
};

// The exit parameter of the ray p + t·(-L) from the box, t in [0, 1e30];
// false when the ray misses the box.
bool ExitAgainstDirection(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, float& exit)
{
    // Narrows the interval axis by axis to where the ray is between both faces. For y from 0 to
    // 10, p.y = 4 and direction (0, -1, 0), y gives -4 and 6, so the exit is 6.
    float tNear = 0.0f;
    float tFar = 1e30f;
    for (int axis = 2; axis >= 0; --axis) {
        const float d = -direction[axis];
        // A ray parallel to the faces sets no limit on this axis, but misses if it starts outside
        // them.
        if (std::fabs(direction[axis]) <= 1e-10f) {
            if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (box.m_Min[axis] - p[axis]) / d;
        float t2 = (box.m_Max[axis] - p[axis]) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar)
            return false;
    }
    exit = tFar;
    return true;
}

}  // namespace

void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& points)
{
    // Each row goes around its face's perimeter, since the clipper treats consecutive vertices as
    // edges.
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                         {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // The normals point into the box, so the clipper keeps what lies between the faces.
    const Plane planes[6] = {Plane({0, 1, 0}, -box.m_Min.y), Plane({0, -1, 0}, box.m_Max.y),
                             Plane({1, 0, 0}, -box.m_Min.x), Plane({-1, 0, 0}, box.m_Max.x),
                             Plane({0, 0, 1}, -box.m_Min.z), Plane({0, 0, -1}, box.m_Max.z)};

    // The two lists take turns as source and target, one swap per plane.
    auto lists = std::make_unique<PolygonList[]>(2);
    PolygonList* current = &lists[0];
    PolygonList* next = &lists[1];
    for (const auto& face : kFaces) {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }
    for (int p = 0; p < 6; ++p) {
        next->vertexCount = 0;
        next->polygonCount = 0;
        Vector3f crossings[kMaxVertices];
        // Set once per plane and not per polygon, so the crossings of all polygons gather in one
        // list.
        uint8_t crossingCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i) {
            const int count = current->counts[i];
            Vector3f clipped[kMaxVertices];
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(polygon, count, planes[p], clipped, kMaxVertices, clippedCount, crossings,
                                   kMaxVertices, crossingCount))
                next->Add(clipped, clippedCount);
            polygon += count;
        }
        // The crossings close the hole this plane cut, so that later planes clip the cut face too.
        // After the last plane they would only repeat vertices already in the list.
        if (p < 5 && crossingCount > 0)
            next->Add(crossings, crossingCount);
        std::swap(current, next);
    }
    // The frustum lies outside the box; points keeps what it held before.
    if (current->polygonCount == 0)
        return;
    // Each vertex adds at most two points. A frustum wholly inside the box keeps 6 quads of 4
    // vertices, so up to 48 points are appended, shared corners repeated.
    points.reserve(points.size() + 2 * static_cast<size_t>(current->vertexCount));
    for (int i = 0; i < current->vertexCount; ++i) {
        const Vector3f& vertex = current->vertices[i];
        points.push_back(vertex);
        float exit = 0.0f;
        if (ExitAgainstDirection(vertex, direction, box, exit) && exit >= 0.0f)
            points.push_back(vertex - direction * exit);
    }
}

void ExtractFrustumPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    const Vector4f row0 = Row(matrix, 0);
    const Vector4f row1 = Row(matrix, 1);
    const Vector4f row2 = Row(matrix, 2);
    const Vector4f row3 = Row(matrix, 3);
    // A point is inside when -w <= x <= w, and likewise for y and z, so each sum or difference of
    // rows is non-negative inside. For the identity matrix planes[0] is (1, 0, 0) with offset 1,
    // meaning x >= -1. The pairs follow in the order x, y, z, lower bound first.
    planes[0] = NormalizedPlane(row3 + row0);
    planes[1] = NormalizedPlane(row3 - row0);
    planes[2] = NormalizedPlane(row3 + row1);
    planes[3] = NormalizedPlane(row3 - row1);
    planes[4] = NormalizedPlane(row3 + row2);
    planes[5] = NormalizedPlane(row3 - row2);
}
