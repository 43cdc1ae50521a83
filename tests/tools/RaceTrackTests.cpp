// The race fixture's track as the data builder describes it: the loop, its
// waypoints and grid, and walls that line the track without crossing it.
#include <gtest/gtest.h>

#include <cmath>

#include "Tools/DataBuilder/RaceTrack.h"

namespace {

// The distance from a point to the centre line (sampled every 0.25 m).
float DistanceToCentreLine(Vector3f p)
{
    float best = 1e9f;
    for (float s = 0; s < RaceTrack::Length(); s += 0.25f)
    {
        const Vector3f c = RaceTrack::CentreLine(s);
        best = std::min(best, std::hypot(p.x - c.x, p.z - c.z));
    }
    return best;
}

}  // namespace

TEST(RaceTrack, TheLoopClosesAndStartsAtTheLineOnTheFirstStraight)
{
    EXPECT_NEAR(RaceTrack::Length(), 200.0f + 2 * 3.14159265f * 20.0f, 1e-3f);
    const Vector3f line = RaceTrack::CentreLine(0);
    EXPECT_NEAR(line.x, 0.0f, 1e-5f);
    EXPECT_NEAR(line.z, RaceTrack::kLineZ, 1e-5f);
    const Vector3f around = RaceTrack::CentreLine(RaceTrack::Length());
    EXPECT_NEAR(around.z, line.z, 1e-3f);
    EXPECT_FALSE(RaceTrack::InBend(0));
    EXPECT_TRUE(RaceTrack::InBend(RaceTrack::kStraight - RaceTrack::kLineZ + 1));
}

// The kerbs lie along the bends: each bend's stretch turns from end to end,
// and the track runs straight just outside it.
TEST(RaceTrack, TheBendsCoverTheTurningStretches)
{
    const std::vector<RaceTrack::Stretch> bends = RaceTrack::Bends();
    ASSERT_EQ(bends.size(), 2u);
    for (const RaceTrack::Stretch& bend : bends)
    {
        EXPECT_NEAR(bend.end - bend.start, 3.14159265f * RaceTrack::kRadius, 1e-3f);
        for (float s = bend.start + 0.01f; s < bend.end; s += 1.0f)
            EXPECT_TRUE(RaceTrack::InBend(s)) << s;
        EXPECT_FALSE(RaceTrack::InBend(bend.start - 0.01f));
        EXPECT_FALSE(RaceTrack::InBend(bend.end + 0.01f));
        // Half way round, the heading has turned back.
        EXPECT_NEAR(Dot(RaceTrack::Heading(bend.start), RaceTrack::Heading(bend.end)), -1.0f, 1e-3f);
    }
    EXPECT_LT(bends[0].end, bends[1].start);
}

TEST(RaceTrack, WaypointsAndGridSlotsLieOnTheTrackInOrder)
{
    const std::vector<Vector3f> points = RaceTrack::Waypoints();
    ASSERT_EQ(points.size(), 27u);
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ(points[i].y, RaceTrack::kMarkerHeight);
        const Vector3f next = points[(i + 1) % points.size()];
        EXPECT_LT(std::hypot(next.x - points[i].x, next.z - points[i].z), RaceTrack::kWaypointSpacing + 2.0f) << i;
    }
    for (const Vector3f& slot : RaceTrack::GridSlots(8))
    {
        EXPECT_LT(slot.z, RaceTrack::kLineZ);
        EXPECT_GT(slot.z, 0.0f) << "the grid stays on the first straight";
        EXPECT_LT(std::fabs(slot.x), RaceTrack::kHalfWidth - 1.0f);
    }
}

TEST(RaceTrack, WallsLineBothSidesWithoutCrossingTheTrack)
{
    const std::vector<RaceTrack::Wall> walls = RaceTrack::Walls();
    ASSERT_FALSE(walls.empty());
    EXPECT_EQ(walls.size() % 2, 0u);
    for (const RaceTrack::Wall& wall : walls)
    {
        const float away = DistanceToCentreLine(wall.centre);
        EXPECT_NEAR(away, RaceTrack::kHalfWidth + RaceTrack::kWallThickness / 2, 0.3f);
        EXPECT_LE(wall.size.z, 10.0f * 1.5f + 0.5f);
    }
    // Each side's pieces close round the loop: every piece begins where the
    // one before it on that side ends.
    const std::vector<RaceTrack::WallOutline> outlines = RaceTrack::WallOutlines();
    ASSERT_EQ(outlines.size(), walls.size());
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        const RaceTrack::WallOutline& before = outlines[(i + outlines.size() - 2) % outlines.size()];
        EXPECT_LT(Magnitude(outlines[i].roadStart - before.roadEnd), 1e-3f) << i;
        EXPECT_LT(Magnitude(outlines[i].backStart - before.backEnd), 1e-3f) << i;
    }
}
