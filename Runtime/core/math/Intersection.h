#pragma once

struct AABB;
struct Ray;

// Whether the ray meets the box. On a hit `*distance` receives the distance
// along the ray at which it enters the box (negative when the ray starts
// inside); on a miss, or when the box lies wholly behind the start point,
// the result is false and `*distance` is left as it was.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* distance);
