/*
 * Decides whether a small set of 2D points can go to Box2D as a convex polygon.
 * IsValidBox2DPolygon passes the points through Weld, then Hull, then a check of edge lengths and
 * area, and each stage can reject them. The work uses fixed stack arrays, so the count must be
 * bounded first.
 */
#include "Runtime/physics/2d/Box2DPolygon.h"

#include <cmath>

namespace {

constexpr int kMaxVertices = 8;
constexpr float kWeldDistanceSq = 0.0025f;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kEpsilonSq = 1.4210855e-14f;

float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
float LengthSq(const Vector2f& v) { return v.x * v.x + v.y * v.y; }

// Drops points closer than the weld distance to a point already kept.
int Weld(const Vector2f* points, int count, Vector2f* kept)
{
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < keptCount && unique; ++j)
            unique = LengthSq(points[i] - kept[j]) >= kWeldDistanceSq;
        if (unique)
            kept[keptCount++] = points[i];
    }
    return keptCount;
}

// Gift wrapping from the rightmost (then lowest) point; -1 when the hull
// would need more than the maximum number of vertices.
int Hull(const Vector2f* p, int n, Vector2f* hull)
{
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].x > p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y))
            start = i;
    int count = 0;
    int current = start;
    for (;;) {
        // Also ends the loop if rounding ever keeps the walk from returning to its start.
        if (count == kMaxVertices)
            return -1;
        hull[count++] = p[current];
        int next = current == 0 ? 1 : 0;
        for (int j = 0; j < n; ++j) {
            if (j == current || j == next)
                continue;
            const Vector2f r = p[next] - p[current];
            const Vector2f v = p[j] - p[current];
            const float c = Cross(r, v);
            // A negative cross product puts p[j] clockwise of the candidate edge, so the finished
            // hull runs counterclockwise. On a tie the farther point wins: with (0, 0), (1, 0) and
            // (2, 0) on one edge, (1, 0) is left out.
            if (c < 0.0f || (c == 0.0f && LengthSq(v) > LengthSq(r)))
                next = j;
        }
        current = next;
        if (current == start)
            return count;
    }
}

}  // namespace

bool IsValidBox2DPolygon(const Vector2f* points, int count)
{
    if (count < 3 || count > kMaxVertices)
        return false;
    Vector2f kept[kMaxVertices];
    const int keptCount = Weld(points, count, kept);
    if (keptCount < 3)
        return false;
    Vector2f hull[kMaxVertices];
    const int hullCount = Hull(kept, keptCount, hull);
    if (hullCount < 3)
        return false;
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i) {
        const Vector2f& a = hull[i];
        const Vector2f& b = hull[(i + 1) % hullCount];
        if (LengthSq(b - a) <= kEpsilonSq)
            return false;
        // Shoelace sum, positive for a counterclockwise hull: (1, 0), (1, 1), (0, 1), (0, 0) gives
        // 0.5 + 0.5 + 0 + 0 = 1.
        area += 0.5f * Cross(a, b);
    }
    return std::isfinite(area) && area > kEpsilon;
}
