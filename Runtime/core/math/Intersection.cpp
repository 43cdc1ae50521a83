/*
 * Answers hit tests between rays, segments, boxes, spheres, triangles and planes, and carries
 * boxes from one space to another. Boxes are held as centre and half-size, so the slab and plane
 * tests work on the centre's offset and compare it with the half-size. The plane-set tests share
 * one box-against-plane check, and the box transforms share one centre-and-extent routine. Ray
 * distances are multiples of the direction vector, which is not normalised here. No state is kept
 * between calls.
 */
#include "Runtime/core/math/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Ray.h"

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* distance)
{
    // Slabs: the ray is inside the box between the largest entry and the
    // smallest exit distance over the three axes.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float offset = ray.m_Origin[axis] - box.m_Center[axis];
        const float direction = ray.m_Direction[axis];
        const float extent = box.m_Extent[axis];
        // A ray parallel to this pair of faces has no crossing to divide for: it stays between
        // them or misses. The negated comparison also rejects a NaN offset.
        if (direction == 0.0f)
        {
            if (!(std::fabs(offset) <= extent))
                return false;
            continue;
        }
        const float inverse = 1.0f / direction;
        float near = (-extent - offset) * inverse;
        float far = (extent - offset) * inverse;
        // A negative direction meets the positive face first, so the pair is put in order. With
        // offset 5, extent 1 and direction -1 the values start as 6 and 4 and become 4 and 6.
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        exit = std::min(exit, far);
        if (!(enter <= exit))
            return false;
    }
    if (exit < 0.0f)
        return false;
    *distance = enter;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* enter, float* exit)
{
    float distance = 0.0f;
    if (!IntersectRayAABB(ray, box, &distance))
        return false;
    // The exit distance: the smallest far slab over the axes the ray moves on.
    float far = std::numeric_limits<float>::infinity();
    // The hit is already established, so taking the larger face distance per axis needs no
    // sorting. A zero direction inside the box gives minus infinity for the entry and plus
    // infinity for the exit.
    for (int axis = 0; axis < 3; ++axis) {
        const float direction = ray.m_Direction[axis];
        if (direction == 0.0f)
            continue;
        const float offset = ray.m_Origin[axis] - box.m_Center[axis];
        const float extent = box.m_Extent[axis];
        far = std::min(far, std::max((-extent - offset) / direction, (extent - offset) / direction));
    }
    *enter = distance;
    *exit = far;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius)
{
    // Comparing squares avoids a square root. A sphere that just touches the box, or has radius 0,
    // does not count.
    return box.SqrDistanceToPoint(center) < radius * radius;
}

namespace {

inline bool BoxOutsidePlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    // Half the box's width measured along the normal, so adding it gives the signed distance of
    // the corner furthest to the inside. For normal (1,0,0), distance 0, centre x = -3 and extent
    // 2 that is -1, so the box is outside; at centre x = -2 it is 0 and the box is kept.
    const float reach =
        std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.distance + reach < 0.0f;
}

}  // namespace

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int planeCount)
{
    // The test is conservative: a box beyond a corner where planes meet can pass, because no
    // single plane has all of it outside. An empty set accepts the box.
    for (int i = 0; i < planeCount; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask)
{
    int index = 0;
    // Stops after the highest set bit; the check for 0 ends the loop when the top bit is shifted
    // out. Mask 5 tests planes 0 and 2, and mask 0 accepts the box.
    for (unsigned bit = 1; bit != 0 && bit <= mask; bit <<= 1, ++index)
        if ((mask & bit) != 0 && BoxOutsidePlane(box, planes[index]))
            return false;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    // The sign of det tells which side the ray comes from; taking its absolute value accepts hits
    // from both sides.
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inverse = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    // u and v are the weights of the hit point a + u·e1 + v·e2. It lies in the triangle when both
    // are non-negative and their sum is at most 1, so each can reject before the distance is
    // computed.
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float distance = Dot(e2, q) * inverse;
    if (distance < 0.0f)
        return false;
    *t = distance;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t = 0.0f;
    return IntersectRayTriangle(ray, a, b, c, &t);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    // Solves n·(origin + t·direction) + d = 0 for t. From height 5 moving (0,-1,0) towards the
    // plane with normal (0,1,0) and distance -2, t = (-5 + 2) / -1 = 3.
    const float denominator = Dot(ray.m_Direction, plane.normal);
    if (std::fabs(denominator) < 1e-6f)
        return false;
    *t = (-Dot(ray.m_Origin, plane.normal) - plane.distance) / denominator;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point)
{
    const Vector3f direction = b - a;
    const float denominator = Dot(direction, plane.normal);
    if (std::fabs(denominator) < 1e-6f)
        return false;
    // The direction spans the whole segment, so t is a fraction of its length and both end points
    // count as crossings.
    const float t = (-Dot(a, plane.normal) - plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    *point = a + direction * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram on the two edges; collinear
    // points give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

float MinDistanceBehindPlanes(const Vector3f& point, const Plane* planes, int planeCount)
{
    float closest = -std::numeric_limits<float>::infinity();
    bool behind = false;
    for (int i = 0; i < planeCount; ++i) {
        const float distance = planes[i].GetDistanceToPoint(point);
        if (distance < 0.0f) {
            // Distances behind a plane are negative, so the largest is the nearest to its plane:
            // -3, -1 and 2 give a result of 1.
            closest = std::max(closest, distance);
            behind = true;
        }
    }
    return behind ? -closest : 0.0f;
}

namespace {

// |R|·e and R·c + t for the upper 3x3 R and translation t of the matrix.
AABB TransformCentreExtent(const AABB& box, const Matrix4x4f& m)
{
    AABB result;
    // Absolute values add up the worst case over the corners, so the result encloses the turned
    // box. A quarter turn about z takes extents (1,2,3) to (2,1,3), while other angles can make
    // the box larger.
    for (int row = 0; row < 3; ++row)
        result.m_Extent[row] = std::fabs(m.Get(row, 0)) * box.m_Extent.x + std::fabs(m.Get(row, 1)) * box.m_Extent.y +
                               std::fabs(m.Get(row, 2)) * box.m_Extent.z;
    result.m_Center = m.MultiplyPoint3(box.m_Center);
    return result;
}

}  // namespace

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    return TransformCentreExtent(box, matrix);
}

AABB TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(rotation, m);
    // Set after the rotation is converted, so the conversion cannot overwrite the translation.
    m.Get(0, 3) = position.x;
    m.Get(1, 3) = position.y;
    m.Get(2, 3) = position.z;
    return TransformCentreExtent(box, m);
}

AABB InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f inverse;
    // Negating the vector part inverts a rotation only for a unit quaternion. The position is
    // subtracted before rotating, undoing the pose in reverse order.
    QuaternionToMatrix4x4(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), inverse);
    AABB local{box.m_Center - position, box.m_Extent};
    return TransformCentreExtent(local, inverse);
}
