#pragma once

#include <optional>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/navigation/mesh/TileLayout.h"

class Matrix4x4f;

namespace Navigation {

// A convex hull of up to 12 planes (normal x, y, z, w) in coordinates
// relative to a tile centre: a point p lies inside when normal . p + w <= 0
// for every plane.
struct CarveHull {
    static constexpr int kMaxPlanes = 12;
    float planes[kMaxPlanes][4] = {};
    int planeCount = 0;
};

// The hull one obstacle cuts out of a tile: its box (the local axes of the
// matrix scaled by the half-extents) grown by the agent box of the tile
// (walkable radius sideways, walkable height downward, nothing upward), six
// planes of the box's faces, then, for each world axis x, y, z none of the
// box's axes lies within 10 degrees of, the two faces of the world box grown
// the same way. None when an axis of the matrix is (nearly) zero.
std::optional<CarveHull> BuildCarveHull(const Matrix4x4f& matrix, const Vector3f& halfExtents,
                                        const Vector3f& worldMin, const Vector3f& worldMax,
                                        const TileHeader& header, const Vector3f& centre);

}  // namespace Navigation
