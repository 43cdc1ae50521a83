#pragma once

struct AABB;
struct Plane;
struct Quaternionf;
struct Ray;
struct Vector3f;
class Matrix4x4f;

// Whether the ray meets the box. On a hit `*distance` receives the distance
// along the ray at which it enters the box (negative when the ray starts
// inside); on a miss, or when the box lies wholly behind the start point,
// the result is false and `*distance` is left as it was.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* distance);
// The same slab test giving both the entry and the exit distance.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* enter, float* exit);

// Whether the box comes strictly closer to the centre than the radius.
bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius);
// Whether no plane has the whole box on its negative side; a box whose
// nearest corner lies exactly on a plane is inside.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int planeCount);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// As IntersectAABBPlanes over the planes whose bit (1 << index) is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask);

// Möller-Trumbore: a hit at a distance t >= 0 (a start point on the triangle
// hits at 0); a ray parallel to the triangle (|det| < 1e-6) misses.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// A hit in front of the start point (t > 0). The distance is written whenever
// the ray is not parallel to the plane (|direction·n| >= 1e-6).
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// Where the segment a→b crosses the plane (0 <= t <= 1).
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point);

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// How far the point lies behind the plane it is least behind (a positive
// value); 0 when it is inside all of them or there are none.
float MinDistanceBehindPlanes(const Vector3f& point, const Plane* planes, int planeCount);

// The world box of a local box: extents through |M| (upper 3x3), centre as a point.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// Rotated by the quaternion, then moved by the position.
AABB TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The box in the local space of the pose.
AABB InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
