#include "Tools/DataBuilder/RaceTrack.h"

#include <cmath>

namespace RaceTrack {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBend = kPi * kRadius;
// The longest wall piece.
constexpr float kWallPiece = 10.0f;

}  // namespace

float Length() { return 2 * kStraight + 2 * kBend; }

Vector3f CentreLine(float s)
{
    s = std::fmod(s + kLineZ, Length());
    if (s < 0)
        s += Length();
    if (s < kStraight)
        return {0, 0, s};
    if ((s -= kStraight) < kBend)
    {
        const float a = s / kRadius;
        return {kRadius - kRadius * std::cos(a), 0, kStraight + kRadius * std::sin(a)};
    }
    if ((s -= kBend) < kStraight)
        return {2 * kRadius, 0, kStraight - s};
    s -= kStraight;
    const float a = s / kRadius;
    return {kRadius + kRadius * std::cos(a), 0, -kRadius * std::sin(a)};
}

Vector3f Heading(float s)
{
    const Vector3f ahead = CentreLine(s + 0.05f) - CentreLine(s - 0.05f);
    return ahead / Magnitude(ahead);
}

bool InBend(float s)
{
    s = std::fmod(s + kLineZ, Length());
    if (s < 0)
        s += Length();
    return (s >= kStraight && s < kStraight + kBend) || s >= 2 * kStraight + kBend;
}

std::vector<Vector3f> Waypoints()
{
    std::vector<Vector3f> points;
    for (float s = kWaypointSpacing / 2; s <= Length() - kWaypointSpacing / 2; s += kWaypointSpacing)
        points.push_back(CentreLine(s) + Vector3f(0, kMarkerHeight, 0));
    return points;
}

std::vector<Vector3f> GridSlots(int count)
{
    std::vector<Vector3f> slots;
    for (int i = 0; i < count; ++i)
    {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * kGridColumnOffset;
        slots.push_back({x, 0, kLineZ - kGridFirstRow - kGridRowSpacing * static_cast<float>(i / 2)});
    }
    return slots;
}

std::vector<Wall> Walls()
{
    std::vector<Wall> walls;
    const int pieces = static_cast<int>(std::ceil(Length() / kWallPiece));
    const float step = Length() / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i)
    {
        const float mid = (static_cast<float>(i) + 0.5f) * step;
        const Vector3f heading = Heading(mid);
        // Right of the direction of travel, seen from above.
        const Vector3f right(heading.z, 0, -heading.x);
        const float yaw = std::atan2(heading.x, heading.z) * 180.0f / kPi;
        for (float side : {-1.0f, 1.0f})
        {
            const float offset = kHalfWidth + kWallThickness / 2;
            // The loop turns right: in a bend the right-hand wall is the inner,
            // shorter one.
            const float curve = InBend(mid) ? (kRadius - side * offset) / kRadius : 1.0f;
            Wall wall;
            wall.centre = CentreLine(mid) + right * (side * offset) + Vector3f(0, kWallHeight / 2, 0);
            wall.size = Vector3f(kWallThickness, kWallHeight, step * curve + 0.5f);
            wall.yawDegrees = yaw;
            walls.push_back(wall);
        }
    }
    return walls;
}

}  // namespace RaceTrack
