// Cutting a 100-point concave outline (a star whose points alternate between
// radius 1 and 0.5) into convex Box2D pieces, as a polygon collider does on
// every build, beside the bare GLU triangulation of the same outline: the
// pieces cost the triangulation plus the merge into convex polygons, the
// checks and the Box2D shapes.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <cmath>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "Runtime/physics/2d/PolygonCollider2D.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Feeds one generated outline to two timed loops. The first calls DecomposePolygon on a collider
// that is built once and shared by later runs; the second drives a GLU tessellator whose callbacks
// gather corner numbers in a GluTriangles. Both report a "pieces" counter, but it counts convex
// shapes in the first and triangles in the second.
constexpr int kOutlinePoints = 100;

std::vector<Vector2f> StarOutline()
{
    std::vector<Vector2f> points;
    for (int i = 0; i < kOutlinePoints; ++i) {
        const float radius = i % 2 == 0 ? 1.0f : 0.5f;
        // The negative angle makes the points run counter-clockwise from the top with y up: point
        // 0 is (0, 1), point 1 about (-0.031, 0.499).
        const float angle = -6.2831853f * static_cast<float>(i) / kOutlinePoints;
        points.emplace_back(radius * std::sin(angle), radius * std::cos(angle));
    }
    return points;
}

PolygonCollider2D* StarCollider()
{
    // Kept for the whole process, so repeated calls of the benchmark function neither start the
    // scene runtime again nor add a second star.
    static PolygonCollider2D* collider = nullptr;
    if (collider != nullptr)
        return collider;
    StartSceneRuntime();
    GameObject* go = MakeGameObject("star", false, false);
    collider = static_cast<PolygonCollider2D*>(AddComponentUnchecked(*go, ClassIDs::PolygonCollider2D, nullptr));
    const std::vector<Vector2f> outline = StarOutline();
    Polygon2D polygon;
    polygon.SetPath(0, outline.data(), kOutlinePoints);
    collider->SetPolygon(polygon);
    return collider;
}

void BM_DecomposeConcaveOutline100(benchmark::State& state)
{
    PolygonCollider2D* collider = StarCollider();
    Matrix4x4f identity;
    identity.MakeIdentity();
    int pieceCount = 0;
    for (auto _ : state) {
        // A new array each iteration, so its allocation and release count in the measured time.
        LabeledArray<b2PolygonShape> pieces{LabelAllocator<b2PolygonShape>(MemoryLabel::TempAlloc)};
        pieceCount = collider->DecomposePolygon(pieces, identity);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = pieceCount;
}
BENCHMARK(BM_DecomposeConcaveOutline100)->Unit(benchmark::kMicrosecond);

// GLU alone: the same points, odd winding, separate triangles collected as indices.
struct GluTriangles {
    std::vector<double> coords;
    std::vector<int> corners;
};

// The vertex pointer is never dereferenced: it carries the point's number, 1 to 100, as given to
// gluTessVertex.
void CollectCorner(void* vertex, void* data)
{
    static_cast<GluTriangles*>(data)->corners.push_back(static_cast<int>(reinterpret_cast<intptr_t>(vertex)));
}
// Does nothing, but must be registered: with an edge flag callback set, GLU emits only separate
// triangles, never fans or strips.
void IgnoreEdgeFlag(GLboolean, void*) {}
// GLU calls this where it needs a new vertex, such as at crossing edges; such a corner would be
// collected as -1.
void CombineCorner(GLdouble[3], void*[4], GLfloat[4], void** out, void*) { *out = reinterpret_cast<void*>(-1); }

void BM_BaselineGluTriangles100(benchmark::State& state)
{
    const std::vector<Vector2f> outline = StarOutline();
    GluTriangles triangles;
    for (const Vector2f& p : outline)
        triangles.coords.insert(triangles.coords.end(), {p.x, p.y, 0.0});
    for (auto _ : state) {
        // Drops the previous iteration's corners but keeps the capacity, so the final count covers
        // one tessellation.
        triangles.corners.clear();
        GLUtesselator* tess = gluNewTess();
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&CollectCorner));
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&IgnoreEdgeFlag));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&CombineCorner));
        gluTessNormal(tess, 0.0, 0.0, 1.0);
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessBeginPolygon(tess, &triangles);
        gluTessBeginContour(tess);
        for (int i = 0; i < kOutlinePoints; ++i)
            gluTessVertex(tess, &triangles.coords[3 * i], reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        gluDeleteTess(tess);
        benchmark::DoNotOptimize(triangles.corners.data());
    }
    // Three corners make a triangle; a simple outline of 100 points gives 98 triangles from 294
    // corners.
    state.counters["pieces"] = static_cast<double>(triangles.corners.size() / 3);  // triangles here
}
BENCHMARK(BM_BaselineGluTriangles100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
