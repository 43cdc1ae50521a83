#pragma once

#include <vector>

#include "Runtime/core/math/Vector3f.h"

// The race fixture's track, described in code: a stadium loop of two 100 m
// straights joined by two bends of 20 m radius (about 326 m) on flat ground,
// run up the x = 0 straight (+z, from z = 0 to 100), round the far bend, down
// the x = 40 straight and round the near bend. Distances along it count from
// the start line, which crosses the first straight at z = kLineZ (so the grid
// behind it stays on the straight). The data builder and the
// race programs build their scenes from it, so every race uses the same
// track.
namespace RaceTrack {

constexpr float kStraight = 100.0f;
constexpr float kLineZ = 45.0f;
// Waypoints and spawn points stand this high above the ground (where the
// layout markers snap to).
constexpr float kMarkerHeight = 0.5f;
constexpr float kRadius = 20.0f;
// Metres from the centre line to each wall's inner face.
constexpr float kHalfWidth = 8.0f;
constexpr float kWallHeight = 1.5f;
constexpr float kWallThickness = 1.0f;
// Waypoints every this many metres, the first half of it past the line.
constexpr float kWaypointSpacing = 12.0f;
// The grid: two columns this far either side of the centre line, rows this
// far apart, the first row this far behind the line.
constexpr float kGridColumnOffset = 3.0f;
constexpr float kGridRowSpacing = 9.0f;
constexpr float kGridFirstRow = 6.0f;

// The loop's length in metres.
float Length();
// The centre line's point at a distance along it (taken modulo the length).
Vector3f CentreLine(float distance);
// The unit direction of travel there.
Vector3f Heading(float distance);
// The distance from the ground point (x, z) to the centre line.
float FromCentreLine(float x, float z);
// Whether the distance falls in a bend.
bool InBend(float distance);
// The point `offset` metres right of the centre line (negative: left).
Vector3f Beside(float distance, float offset);

// A stretch of the loop: the distances along it where it starts and ends
// (start < end).
struct Stretch {
    float start = 0.0f;
    float end = 0.0f;
};
// The two bends in race order.
std::vector<Stretch> Bends();

// The waypoints in race order, kMarkerHeight above the ground.
std::vector<Vector3f> Waypoints();
// The grid slot positions (ground level) in grid order: slot 1 first.
std::vector<Vector3f> GridSlots(int count);

// One piece of wall seen from above: the corners of its foot (at ground
// level) on the road side and at the back, where the piece starts and where
// it ends along the track. Neighbouring pieces share their end lines, which
// are radial in the bends, so the pieces meet without overlapping.
struct WallOutline {
    Vector3f roadStart;
    Vector3f roadEnd;
    Vector3f backStart;
    Vector3f backEnd;
};
// The walls on both sides of the whole loop, the left and the right piece of
// each stretch one after the other: pieces of at most 10 m on the straights,
// sixteen pieces a bend.
std::vector<WallOutline> WallOutlines();

// One wall box: its centre, its size along (x, y, z) of its own frame, and
// its yaw in degrees (the box's z axis along the track).
struct Wall {
    Vector3f centre;
    Vector3f size;
    float yawDegrees = 0.0f;
};
// The box of each outline, in the same order: as long as the outline's
// shorter edge and standing on it, so that no two boxes overlap (in the bends
// a notch of about a tenth of a metre opens between neighbours on the
// longer edge's side).
std::vector<Wall> Walls();

}  // namespace RaceTrack
