/*
 * Turns the outline that a derived class returns from GetPolygon into convex Box2D polygon
 * fixtures. Create picks the body and matrix, DecomposePolygon maps each path with TransformPath
 * and feeds it to the tessellator, and the resulting pieces are welded, checked and handed to
 * CreateFixtures together. Failures are reported through the shape build status, not by logging.
 * Pieces live in temporary arrays that must stay unchanged while the shape pointers refer to them.
 */
#include "Runtime/physics/2d/PolygonColliderBase2D.h"

#include <cmath>

#include "Runtime/geometry/Tessellator.h"
#include "Runtime/physics/2d/Box2DPolygon.h"

namespace {

// Box2D's default limit on polygon vertices is also 8. The tessellator call, the stride through
// its elements and the local corner arrays all depend on this one value.
constexpr int kMaxPieceVertices = 8;
// A mapped path of up to this many bytes is kept on the stack.
constexpr size_t kStackPathBytes = 1999;
// With 8-byte points this is 1999 / 8, rounded down to 249.
constexpr int kStackPathPoints = static_cast<int>(kStackPathBytes / sizeof(Vector2f));

float PolygonDistanceSq(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return Dot(d, d);
}

// The tessellator, deleted on every way out.
struct TessellatorScope {
    Tessellator* tess = tessNewTess();
    ~TessellatorScope() { tessDeleteTess(tess); }
};

// The corners of one tessellated piece, skipping one within the weld distance
// of the previous corner kept; returns how many.
int GatherPieceCorners(const TessIndex* element, const float* vertices, Vector2f* corners)
{
    int count = 0;
    // The tessellator fills unused slots of a smaller piece with TESS_UNDEF. Each index selects a
    // pair of floats: index 3 reads floats 6 and 7.
    for (int k = 0; k < kMaxPieceVertices && element[k] != TESS_UNDEF; ++k) {
        const Vector2f corner(vertices[2 * element[k]], vertices[2 * element[k] + 1]);
        if (count == 0 ||
            PolygonDistanceSq(corner, corners[count - 1]) > PolygonColliderBase2D::kMinPointDistanceSq)
            corners[count++] = corner;
    }
    return count;
}

}  // namespace

PolygonColliderBase2D::PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

ClassID PolygonColliderBase2D::GetClassID() const { return ClassIDs::PolygonColliderBase2D; }

int PolygonColliderBase2D::TransformPath(const Polygon2D::Path& path, const Matrix4x4f& matrix, Vector2f* output)
{
    int written = 0;
    for (const Vector2f& point : path) {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
        // A NaN would pass the distance comparison, so finiteness is tested separately. Points
        // already written to the output no longer count once 0 is returned.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            p.x * p.x + p.y * p.y + p.z * p.z > kMaxPointDistanceSq)
            return 0;
        const Vector2f mapped(p.x, p.y);
        // Distance is measured from the last kept point, not the last source point. The limit is
        // 0.005 units: of points at x = 0, 0.004 and 0.008 the second is dropped and the third
        // kept.
        if (written == 0 || PolygonDistanceSq(mapped, output[written - 1]) > kMinPointDistanceSq)
            output[written++] = mapped;
    }
    return written;
}

int PolygonColliderBase2D::DecomposePolygon(LabeledArray<b2PolygonShape>& pieces, const Matrix4x4f& matrix)
{
    TessellatorScope scope;
    Tessellator* tess = scope.tess;
    bool added = false;
    // The tessellator copies the coordinates of each contour, so one buffer can serve all paths in
    // turn.
    Vector2f stackPath[kStackPathPoints];
    LabeledArray<Vector2f> heapPath{LabelAllocator<Vector2f>(MemoryLabel::TempAlloc)};
    for (const Polygon2D::Path& path : GetPolygon().GetPaths()) {
        if (path.size() < 3)
            continue;
        Vector2f* mapped = stackPath;
        if (path.size() > static_cast<size_t>(kStackPathPoints)) {
            heapPath.resize(path.size());
            mapped = heapPath.data();
        }
        const int count = TransformPath(path, matrix, mapped);
        tessAddContour(tess, 2, mapped, sizeof(Vector2f), count);
        added = true;
    }
    if (!added)
        return 0;
    // Under the odd rule, a path inside another cuts a hole and a third inside that is solid
    // again, whichever way each path runs.
    if (!tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, kMaxPieceVertices, 2, nullptr))
        return 0;
    const int elementCount = tessGetElementCount(tess);
    if (elementCount == 0)
        return 0;
    const TessIndex* elements = tessGetElements(tess);
    const float* vertices = tessGetVertices(tess);
    const float skin = SkinRadius();
    // The array may already hold pieces, so only those added from here on are counted.
    const size_t first = pieces.size();
    pieces.reserve(first + elementCount);
    for (int i = 0; i < elementCount; ++i) {
        Vector2f corners[kMaxPieceVertices];
        const int count = GatherPieceCorners(elements + i * kMaxPieceVertices, vertices, corners);
        // Tessellation can create new vertices where edges cross, so corners are welded again and
        // a piece may fall below 3.
        if (count < 3 || !IsValidBox2DPolygon(corners, count)) {
            SetShapeBuildStatus(kShapePiecesLost);
            continue;
        }
        b2Vec2 points[kMaxPieceVertices];
        for (int k = 0; k < count; ++k)
            points[k].Set(corners[k].x, corners[k].y);
        b2PolygonShape& piece = pieces.emplace_back();
        piece.Set(points, count);
        // The shape starts with Box2D's own polygon radius, which the collider's skin radius
        // replaces.
        piece.m_radius = skin;
    }
    return static_cast<int>(pieces.size() - first);
}

void PolygonColliderBase2D::Create(const Rigidbody2D* excluded)
{
    if (!IsActiveInHierarchy())
        return;
    const Polygon2D& polygon = GetPolygon();
    // Path 0 decides for the whole collider: if it is too short nothing is built, even when later
    // paths have enough points.
    if (polygon.GetPathCount() < 1 || polygon.GetPath(0).size() < 3)
        return;
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndShapeMatrix(excluded, matrix);
    LabeledArray<b2PolygonShape> pieces{LabelAllocator<b2PolygonShape>(MemoryLabel::TempAlloc)};
    const int count = DecomposePolygon(pieces, matrix);
    // Leaving here also protects the access to shapes[0] below.
    if (count == 0) {
        SetShapeBuildStatus(kShapeNotBuilt);
        return;
    }
    LabeledArray<const b2Shape*> shapes{LabelAllocator<const b2Shape*>(MemoryLabel::DynamicArray)};
    shapes.reserve(count);
    // Pointers are taken only once all pieces exist, because growing the array could move them.
    for (const b2PolygonShape& piece : pieces)
        shapes.push_back(&piece);
    b2FixtureDef definition;
    definition.shape = shapes[0];
    CreateFixtures(definition, body, shapes.data(), count);
}

void DeclarePolygonColliderBase2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider2D);
    // The class is abstract, so it is registered with ProduceNothing and a final true, where
    // PolygonCollider2D passes a producer and false.
    Object::AddClassRecord(ClassIDs::PolygonColliderBase2D, ClassIDs::Collider2D, "PolygonColliderBase2D",
                           sizeof(PolygonColliderBase2D), &ProduceNothing, true);
}
