/*
 * Tests screen points against a rect transform and rounds an element's points and rects to a
 * canvas's pixels. Hit testing turns the rect into four world corners, then compares them with the
 * point in the x/y plane or casts a camera ray at them. Snapping builds a PixelGrid, adds the
 * rounding error of the ancestors, then goes to canvas space, rounds there and comes back. No
 * state is kept between calls.
 */
#include "Runtime/canvas/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Ray.h"
#include "Runtime/rendering/Camera.h"

namespace RectTransformUtility {

namespace {

// The rect's corners in world space: (x, y), (x, y + h), (x + w, y + h), (x + w, y).
void WorldCorners(RectTransform& rectTransform, Vector3f corners[4])
{
    // The corners run round the outline. The edge loops and the split into two triangles rely on
    // array neighbours being neighbours on the rect.
    const Rectf r = rectTransform.GetRect();
    corners[0] = rectTransform.TransformPoint(Vector3f(r.x, r.y, 0.0f));
    corners[1] = rectTransform.TransformPoint(Vector3f(r.x, r.y + r.height, 0.0f));
    corners[2] = rectTransform.TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0.0f));
    corners[3] = rectTransform.TransformPoint(Vector3f(r.x + r.width, r.y, 0.0f));
}

// Even-odd crossing rule in the x/y plane.
bool QuadContains(const Vector3f corners[4], const Vector2f& p)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[j];
        // Comparing both ends with > skips horizontal edges, so b.y - a.y is never 0 in the
        // division. For the square (0, 0) to (10, 10) and p = (5, 5), the edge at x = 10 toggles
        // and the one at x = 0 does not: inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSquared = Dot(ab, ab);
    if (lengthSquared == 0.0f)
        return std::sqrt(Dot(p - a, p - a));
    const float t = std::clamp(Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    const Vector2f offset = p - (a + ab * t);
    return std::sqrt(Dot(offset, offset));
}

bool OnAnEdge(const Vector3f corners[4], const Vector2f& p)
{
    float nearest = INFINITY;
    for (int i = 0; i < 4; ++i) {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % 4];
        nearest = std::min(nearest, DistanceToSegment(p, Vector2f(a.x, a.y), Vector2f(b.x, b.y)));
    }
    // Takes in border points the crossing test leaves out: in a square from 0 to 10, p = (10, 5)
    // fails 10 < 10 there but has distance 0 here.
    return nearest == 0.0f;
}

// The point through the matrix with the projective divide; 0 when |w| is
// at most 1e-7.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f q = m.MultiplyPoint3(p);
    return Vector3f(q.x / w, q.y / w, q.z / w);
}

// The canvas's pixel grid as seen from one element: the element's space to
// the canvas rect transform's space and back, the grid's origin and scale.
struct PixelGrid {
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f origin;
    float scale = 0.0f;
    RectTransform* canvasRect = nullptr;
};

bool MakePixelGrid(Transform& element, Canvas& canvas, PixelGrid& grid)
{
    grid.scale = canvas.GetScaleFactor();
    grid.canvasRect = canvas.GetRectTransform();
    // On false the matrices and the origin stay unset, so callers must not snap with the grid.
    // Rejecting a zero scale also protects the later divisions by it.
    if (canvas.GetRenderMode() == Canvas::kWorldSpace || grid.scale == 0.0f || grid.canvasRect == nullptr)
        return false;
    grid.toCanvas = grid.canvasRect->GetWorldToLocalMatrix();
    grid.toCanvas *= element.GetLocalToWorldMatrix();
    Matrix4x4f::InvertGeneral(grid.toCanvas, grid.fromCanvas);
    const Rectf canvasRect = grid.canvasRect->GetRect();
    grid.origin = Vector2f(canvasRect.x, canvasRect.y);
    return true;
}

Vector2f Snap(const PixelGrid& grid, const Vector3f& point)
{
    Vector3f q = ProjectPoint(grid.toCanvas, point);
    // With scale 2, origin -100 and q.x = 10.3, floor(20.6 + 100 + 0.5) is 121, and (-100 + 121) /
    // 2 gives 10.5. z is left alone, so the way back starts at the same depth.
    q.x = (grid.origin.x + std::floor(grid.scale * q.x - grid.origin.x + 0.5f)) / grid.scale;
    q.y = (grid.origin.y + std::floor(grid.scale * q.y - grid.origin.y + 0.5f)) / grid.scale;
    const Vector3f back = ProjectPoint(grid.fromCanvas, q);
    return Vector2f(back.x, back.y);
}

}  // namespace

bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, Camera* camera)
{
    if (rectTransform == nullptr)
        return true;
    Vector3f corners[4];
    WorldCorners(*rectTransform, corners);
    if (camera == nullptr)
        return QuadContains(corners, screenPoint) || OnAnEdge(corners, screenPoint);
    const Camera::Ray cameraRay = camera->ScreenPointToRay(Vector3f(screenPoint.x, screenPoint.y, 0.0f));
    const Ray ray(cameraRay.origin, cameraRay.direction);
    // The triangles share the diagonal from corner 0 to corner 2 and together cover the rect.
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
           IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
}

Vector3f CalculatePixelOffset(const Transform* start, const Transform* stop, float scale)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    // The walk begins at the parent, so start's own position does not count. If stop is null or
    // not an ancestor, it runs up to the root.
    for (const Transform* t = start != nullptr ? start->GetParent() : nullptr; t != nullptr && t != stop;
         t = t->GetParent()) {
        const Vector3f& p = t->GetLocalPosition();
        // Adding 0.4999 sends an exact half down, where Snap sends it up. A position of 1.3 at
        // scale 2 is 2.6 pixels, rounds to 3 and adds 0.4, which the final division turns into 0.2
        // canvas units.
        sum.x += std::floor(p.x * scale + 0.4999f) - p.x * scale;
        sum.y += std::floor(p.y * scale + 0.4999f) - p.y * scale;
    }
    return Vector3f(sum.x / scale, sum.y / scale, 0.0f);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    PixelGrid grid;
    if (element == nullptr || canvas == nullptr || !MakePixelGrid(*element, *canvas, grid))
        return point;
    const Vector3f d = CalculatePixelOffset(element, grid.canvasRect, grid.scale);
    return Snap(grid, Vector3f(point.x + d.x, point.y + d.y, d.z));
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf();
    const Rectf r = rectTransform->GetRect();
    PixelGrid grid;
    if (canvas == nullptr || !MakePixelGrid(*rectTransform, *canvas, grid))
        return r;
    const Vector3f d = CalculatePixelOffset(rectTransform, grid.canvasRect, grid.scale);
    // Each edge is snapped through its midpoint, and only the coordinate across the edge is used.
    // The size comes from the snapped edges, not from rounding the width: on an unscaled grid at
    // origin 0, edges at 0.4 and 10.7 become 0 and 11, so the width is 11.
    const Vector2f left = Snap(grid, Vector3f(r.x + d.x, r.y + r.height * 0.5f + d.y, d.z));
    const Vector2f bottom = Snap(grid, Vector3f(r.x + r.width * 0.5f + d.x, r.y + d.y, d.z));
    const Vector2f right = Snap(grid, Vector3f(r.x + r.width + d.x, r.y + r.height * 0.5f + d.y, d.z));
    const Vector2f top = Snap(grid, Vector3f(r.x + r.width * 0.5f + d.x, r.y + r.height + d.y, d.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

}  // namespace RectTransformUtility
