/*
 * Builds the race loop's geometry from the header's constants. CentreLine turns a distance into a
 * point. Heading takes the difference of two such points, Beside steps sideways from one, and
 * WallOutlines and then Walls are built from Beside. FromCentreLine works the other way, from a
 * point, with its own formulas, so it has to agree with CentreLine. The section order (straight,
 * bend, straight, bend) is written out separately in WallStarts, Bends, CentreLine and InBend, so
 * a change of shape must reach them all.
 */
#include "Tools/DataBuilder/RaceTrack.h"

#include <algorithm>
#include <cmath>

namespace RaceTrack {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBend = kPi * kRadius;
// The longest wall piece on a straight, and the pieces of a bend.
constexpr float kWallPiece = 10.0f;
constexpr int kBendWallPieces = 16;

// The distances along the track (from the start line) where wall pieces
// begin, one lap of them: every section of the loop cut into equal pieces,
// so that a piece never spans a straight and a bend.
std::vector<float> WallStarts()
{
    // The first straight begins 45 m before the start line, so the starts run upwards from -45 and
    // the first ones are negative.
    std::vector<float> starts;
    float sectionStart = -kLineZ;
    for (int section = 0; section < 4; ++section) {
        const bool bend = section % 2 == 1;
        const float length = bend ? kBend : kStraight;
        // Rounding up keeps pieces within kWallPiece: 100 m gives 10 pieces of 10 m. A bend's 62.8
        // m gives 16 of about 3.9 m, so a lap has 52 starts.
        const int pieces = bend ? kBendWallPieces : static_cast<int>(std::ceil(length / kWallPiece));
        for (int i = 0; i < pieces; ++i)
            starts.push_back(sectionStart + length * static_cast<float>(i) / static_cast<float>(pieces));
        sectionStart += length;
    }
    return starts;
}

}  // namespace

Vector3f Beside(float along, float offset)
{
    // The heading turned a quarter to the right: (0, 0, 1) on the first straight gives (1, 0, 0).
    // Right is the inside of the loop all the way round.
    const Vector3f heading = Heading(along);
    return CentreLine(along) + Vector3f(heading.z, 0, -heading.x) * offset;
}

std::vector<Stretch> Bends()
{
    // With the line at z = 45 the first bend covers about 55 to 117.8 and the second about 217.8
    // to 280.7, where the first straight begins again.
    const float first = kStraight - kLineZ;
    const float second = first + kBend + kStraight;
    return {{first, first + kBend}, {second, second + kBend}};
}

float Length() { return 2 * kStraight + 2 * kBend; }

// The two straights at x = 0 and x = 2 kRadius, joined by the bends about
// (kRadius, 0) and (kRadius, kStraight).
float FromCentreLine(float x, float z)
{
    // Past either end of the straights the nearest track is the half circle there: (20, 130) is 30
    // m from the bend's centre, so 10 m from the line.
    if (z > kStraight)
        return std::fabs(std::hypot(x - kRadius, z - kStraight) - kRadius);
    if (z < 0.0f)
        return std::fabs(std::hypot(x - kRadius, z) - kRadius);
    return std::min(std::fabs(x), std::fabs(x - 2.0f * kRadius));
}

Vector3f CentreLine(float s)
{
    // Measures from the start of the first straight instead of the line. fmod keeps the sign of
    // its input, so a negative rest needs a lap added: -50 becomes -5, then about 320.7, near the
    // end of the last bend.
    s = std::fmod(s + kLineZ, Length());
    if (s < 0)
        s += Length();
    if (s < kStraight)
        return {0, 0, s};
    // Each test takes the finished section off s, so the later branches count from their own
    // section's start and the order of the tests matters.
    if ((s -= kStraight) < kBend)
    {
        const float a = s / kRadius;
        return {kRadius - kRadius * std::cos(a), 0, kStraight + kRadius * std::sin(a)};
    }
    if ((s -= kBend) < kStraight)
        return {2 * kRadius, 0, kStraight - s};
    s -= kStraight;
    // The angle runs from 0 to pi, taking the point from (40, 0) through (20, -20) back to (0, 0),
    // where the loop closes.
    const float a = s / kRadius;
    return {kRadius + kRadius * std::cos(a), 0, -kRadius * std::sin(a)};
}

Vector3f Heading(float s)
{
    // A central difference over 0.1 m. CentreLine wraps, so it also works across the joins and the
    // lap's end.
    const Vector3f ahead = CentreLine(s + 0.05f) - CentreLine(s - 0.05f);
    return ahead / Magnitude(ahead);
}

bool InBend(float s)
{
    s = std::fmod(s + kLineZ, Length());
    if (s < 0)
        s += Length();
    // A bend owns its first point but not its last. The second bend needs no upper bound because s
    // is already below the length.
    return (s >= kStraight && s < kStraight + kBend) || s >= 2 * kStraight + kBend;
}

std::vector<Vector3f> Waypoints()
{
    std::vector<Vector3f> points;
    // Gives 27 points, from 6 m to 318 m. The lap is no multiple of 12, so the gap from the last
    // point round to the first is about 13.7 m.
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
        // The integer division puts two slots in a row: z = 39 for the first two, 30 for the next.
        // Ten slots reach z = 3; an eleventh would lie behind the straight.
        slots.push_back({x, 0, kLineZ - kGridFirstRow - kGridRowSpacing * static_cast<float>(i / 2)});
    }
    return slots;
}

std::vector<WallOutline> WallOutlines()
{
    const std::vector<float> starts = WallStarts();
    std::vector<WallOutline> outlines;
    for (size_t i = 0; i < starts.size(); ++i) {
        const float start = starts[i];
        // The last piece ends one lap after the first start, not at the start itself, so end stays
        // greater than start.
        const float end = i + 1 < starts.size() ? starts[i + 1] : starts[0] + Length();
        for (float side : {-1.0f, 1.0f}) {
            const float road = side * kHalfWidth;
            const float back = side * (kHalfWidth + kWallThickness);
            outlines.push_back({Beside(start, road), Beside(end, road), Beside(start, back), Beside(end, back)});
        }
    }
    return outlines;
}

std::vector<Wall> Walls()
{
    std::vector<Wall> walls;
    for (const WallOutline& outline : WallOutlines()) {
        const Vector3f roadEdge = outline.roadEnd - outline.roadStart;
        const Vector3f backEdge = outline.backEnd - outline.backStart;
        // In a bend the road edge is the shorter one on the outside (radius 28 against 29) and the
        // back edge on the inside (11 against 12).
        const bool roadShorter = Magnitude(roadEdge) <= Magnitude(backEdge);
        const Vector3f edgeStart = roadShorter ? outline.roadStart : outline.backStart;
        const Vector3f edge = roadShorter ? roadEdge : backEdge;
        const float length = Magnitude(edge);
        const Vector3f along = edge / length;
        // Across the edge, towards the outline's other edge.
        Vector3f across(along.z, 0, -along.x);
        const Vector3f otherStart = roadShorter ? outline.backStart : outline.roadStart;
        // The perpendicular may point away from the outline, depending on the side and the edge
        // chosen. The box has to grow into the outline, so it is flipped then.
        if (Dot(otherStart - edgeStart, across) < 0)
            across = across * -1.0f;
        Wall wall;
        wall.centre = edgeStart + edge * 0.5f + across * (kWallThickness / 2) + Vector3f(0, kWallHeight / 2, 0);
        wall.size = Vector3f(kWallThickness, kWallHeight, length);
        // Yaw is 0 along +z and 90 along +x, hence x before z in atan2.
        wall.yawDegrees = std::atan2(along.x, along.z) * 180.0f / kPi;
        walls.push_back(wall);
    }
    return walls;
}

}  // namespace RaceTrack
