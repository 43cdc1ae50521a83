#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector3f.h"

struct MinMaxAABB;
struct Plane;
class Matrix4x4f;

// Frustum corners are ordered as normalised device coordinates (x, y, z),
// z = -1 near and +1 far: 0 (-1,-1,-1), 1 (+1,-1,-1), 2 (+1,+1,-1),
// 3 (-1,+1,-1), 4 (-1,-1,+1), 5 (+1,-1,+1), 6 (+1,+1,+1), 7 (-1,+1,+1).
// Polygon lists hold the vertices of their polygons one after another with a
// byte per polygon giving its vertex count.

// The six planes (left, right, bottom, top, near, far) of a projection x view
// matrix, each with a unit normal pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// The eight world corners of the frustum whose inverse view-projection matrix
// is given; a corner whose w vanishes (|w| <= 1e-7) becomes (0, 0, 0).
void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// The corners of the slice between fractions a (near side) and b (far side)
// of each near-to-far edge.
void InterpolateFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);
// A sphere holding the corners. Degenerate corners (all in one plane) give
// the sphere around their box (its centre and half diagonal).
void CalculateFrustumBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius);
// The apex (the matrix's translation) and the four base corners of a spot
// light's pyramid at the range.
void GetSpotLightPyramid(const Matrix4x4f& lightToWorld, float range, float cotangentHalfAngle, Vector3f points[5]);

// Clips a polygon by a plane (the n·p + d >= 0 side is kept), writing at most
// outCapacity vertices to out; each crossing point is also appended to the
// crossings list (at most crossingCapacity). Fewer than three vertices give
// count 0 and false; otherwise true when the clipped polygon has a vertex.
// A convex polygon of n vertices clips to at most n + 1.
bool ClipPolygonByPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out, int outCapacity,
                        uint8_t& outCount, Vector3f* crossings, int crossingCapacity, uint8_t& crossingCount);
// Grows the box by the polygons clipped by the plane and projected by the
// matrix (with perspective division), then clamps x and y to -1..1.
void ProjectClippedPolygonsToBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                    const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);
// Clips the frustum's six faces to the box and appends the points left, each
// followed by where it leaves the box when moved against the direction.
void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& points);
