/*
 * Turns an obstacle's oriented box into the planes that carve a tile, already widened by the
 * agent's size. Each face is pushed out to the agent-box corner farthest along its normal, so that
 * the agent can afterwards be treated as a point. Slanted boxes also get faces along the world
 * axes, which trim the corners that pushing faces out makes too long.
 */
#include "Runtime/navigation/carving/CarveHull.h"

#include <cmath>

#include "Runtime/core/math/Matrix4x4f.h"

namespace Navigation {

namespace {

// Axes below this squared length make no box.
constexpr float kMinAxisSqrLength = 9.999999e-9f;
// cos 10 degrees: a box axis this close to a world axis bounds the hole on that axis itself.
constexpr float kAlignedCosine = 0.9848077f;

// The corner of the agent box [-r, r] x [-b, 0] x [-r, r] farthest along d.
Vector3f AgentSupport(const Vector3f& d, float radius, float height)
{
    return {d.x >= 0 ? radius : -radius, d.y >= 0 ? 0.0f : -height, d.z >= 0 ? radius : -radius};
}

void AddPlane(CarveHull& hull, const Vector3f& normal, const Vector3f& point)
{
    // Stores w so that the plane passes through point. Normal (1, 0, 0) through x = 2 gives w =
    // -2, and a point at x = 1 yields -1, which is inside.
    float* plane = hull.planes[hull.planeCount++];
    plane[0] = normal.x;
    plane[1] = normal.y;
    plane[2] = normal.z;
    plane[3] = -Dot(normal, point);
}

}  // namespace

std::optional<CarveHull> BuildCarveHull(const Matrix4x4f& matrix, const Vector3f& halfExtents,
                                        const Vector3f& worldMin, const Vector3f& worldMax,
                                        const TileHeader& header, const Vector3f& centre)
{
    const float radius = header.walkableRadius;
    const float height = header.walkableHeight;
    const Vector3f axes[3] = {matrix.GetColumn3(0), matrix.GetColumn3(1), matrix.GetColumn3(2)};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    for (const Vector3f& axis : axes)
        if (SqrMagnitude(axis) < kMinAxisSqrLength)
            return std::nullopt;
    const Vector3f t = matrix.GetPosition() - centre;

    CarveHull hull;
    Vector3f units[3];
    for (int i = 0; i < 3; ++i) {
        const Vector3f n = Normalize(axes[i]);
        units[i] = n;
        // Uses the unnormalized axis, so the matrix's scale counts towards the box size. With a
        // reach of 1 upward and a height of 2, the faces lie at y = 1 and y = -3.
        const Vector3f reach = axes[i] * extents[i];
        AddPlane(hull, -n, t - reach + AgentSupport(-n, radius, height));
        AddPlane(hull, n, t + reach + AgentSupport(n, radius, height));
    }

    const Vector3f low = worldMin - centre;
    const Vector3f high = worldMax - centre;
    for (int w = 0; w < 3; ++w) {
        bool aligned = false;
        // The absolute value makes an axis pointing the opposite way count as aligned too. An
        // aligned axis already has its pair of faces, and at most three further pairs keep the
        // count within the 12 planes.
        for (const Vector3f& unit : units)
            aligned = aligned || std::fabs(unit[w]) > kAlignedCosine;
        if (aligned)
            continue;
        Vector3f normal{0, 0, 0};
        Vector3f point{0, 0, 0};
        // Take a box turned 45 degrees about y, with half-extents 1 and radius 0.5. Its own grown
        // faces meet at about x = 2.41, but the world box ends at 1.41 and grows to 1.91, where
        // this plane pair cuts.
        normal[w] = -1.0f;
        point[w] = w == 1 ? low[w] - height : low[w] - radius;
        AddPlane(hull, normal, point);
        normal[w] = 1.0f;
        point[w] = w == 1 ? high[w] : high[w] + radius;
        AddPlane(hull, normal, point);
    }
    return hull;
}

}  // namespace Navigation
