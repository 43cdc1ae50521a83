// orvane-test: game-scripts
// The waypoint route (distances along a closed loop, straight and smooth
// look-ups, the nearest cached point, routes of fewer than two waypoints) and
// its follower (progress, the waypoint hops, the speed estimate).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/Racing/Paths/WaypointFollower.h"
#include "Scripts/Racing/Paths/WaypointRoute.h"

using namespace RaceTests;
using Racing::AdvanceMode;
using Racing::WaypointFollower;
using Racing::WaypointRoute;

namespace WaypointRouteTests {

// The tests move the clock by hand and call the route and the follower directly, so frame time,
// waypoints and order of calls are fully set by each test.
class WaypointRouteAndFollower : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        // Follower speed depends on frame time, so the fixture keeps hold of the engine's time
        // manager to be able to set it.
        clock = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        route = Add<WaypointRoute>(NewObject("Circuit"));
    }
    // The waypoints, in route order, cached as when the route wakes.
    void Points(std::initializer_list<OE::Vector3> points)
    {
        auto* items = Array<OE::Transform*>::New(static_cast<intptr_t>(points.size()));
        intptr_t i = 0;
        for (OE::Vector3 point : points)
        {
            (*items)[i] = NewObject(std::to_string(i), nullptr, point)->get_transform();
            ++i;
        }
        route->waypoints->items = items;
        // Awake fills the cached points and distances, so it has to run after the new list is in
        // place. Calling Points again replaces the route.
        route->Awake();
    }
    // Only sets the follower up. The test calls Start itself, once the circuit and the mode that
    // Start relies on are there.
    WaypointFollower* Follower(OE::Vector3 at, AdvanceMode mode)
    {
        auto* follower = Add<WaypointFollower>(NewObject("Follower", nullptr, at));
        follower->circuit = route;
        follower->advanceMode = mode;
        return follower;
    }
    // Advances the clock by the given time without running any script; zero makes a frame of no
    // length.
    void Frame(float seconds) { clock->SetTime(clock->GetCurTime() + seconds); }

    TimeManager* clock = nullptr;
    WaypointRoute* route = nullptr;
};

// Uniform Catmull-Rom halfway between p1 and p2.
OE::Vector3 CatmullRomMidpoint(OE::Vector3 p0, OE::Vector3 p1, OE::Vector3 p2, OE::Vector3 p3)
{
    // The weights -1, 9, 9, -1 over 16 add up to 1. For the first leg of the square-like route
    // below they give (80, -2, -40) / 16 = (5, -0.125, -2.5).
    return (9.0f * (p1 + p2) - p0 - p3) / 16.0f;
}

}  // namespace WaypointRouteTests

using namespace WaypointRouteTests;

TEST_F(WaypointRouteAndFollower, TwoWaypointsMakeALoopOfTwiceTheirDistanceThatWrapsBothWays)
{
    route->smoothCurve = false;
    Points({{0, 0, 0}, {10, 0, 0}});
    ASSERT_EQ(route->pointCount, 2);
    // The cache has one entry more than there are waypoints: 0 and 10 for the two of them, and 20
    // for the return to the first.
    ASSERT_EQ(route->cachedDistances->Count(), 3);
    EXPECT_EQ((*route->cachedDistances)[2], 20.0f);
    ExpectNear((*route->cachedPoints)[2], {0, 0, 0}, 0);
    EXPECT_EQ(route->get_routeLength(), 0.0f) << "filled by the first look-up";
    struct Case {
        float distance;
        OE::Vector3 expected;
    };
    // Distances are wrapped into 0 to 20 first: 25 becomes 5, -5 becomes 15 and -2 becomes 18.
    // Past 10 the path runs back, so 12 is at x = 8 and 18 is at x = 2.
    const Case cases[] = {{5, {5, 0, 0}}, {25, {5, 0, 0}}, {-5, {5, 0, 0}}, {12, {8, 0, 0}},
                          {-2, {2, 0, 0}}, {0, {0, 0, 0}}, {10, {10, 0, 0}}, {40, {0, 0, 0}}};
    for (const Case& c : cases)
        ExpectNear(route->PositionAtDistance(c.distance), c.expected);
    EXPECT_EQ(route->get_routeLength(), 20.0f);
    EXPECT_EQ(route->PositionAtDistance(0), OE::Vector3(0, 0, 0)) << "exactly waypoint 0";
    // A shorter wrap length set by a caller applies to later look-ups.
    route->set_routeLength(10);
    ExpectNear(route->PositionAtDistance(15), {5, 0, 0});
}

TEST_F(WaypointRouteAndFollower, TheSmoothCurvePassesThroughEveryWaypointWithItsNeighboursTakenCyclically)
{
    const OE::Vector3 p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 20}, {0, 2, 20}};
    Points({p[0], p[1], p[2], p[3]});
    for (int i = 0; i < 4; ++i)
        ExpectNear(route->PositionAtDistance((*route->cachedDistances)[i]), p[i]);
    EXPECT_EQ(route->PositionAtDistance(0), p[0]) << "exactly waypoint 0";
    // The first leg runs from 0 to 10, so 5 is its middle. The neighbour before waypoint 0 is the
    // last waypoint, p[3].
    ExpectNear(route->PositionAtDistance(5), CatmullRomMidpoint(p[3], p[0], p[1], p[2]));
    ExpectNear(route->PositionAtDistance(20), CatmullRomMidpoint(p[0], p[1], p[2], p[3]));
    const float last = (*route->cachedDistances)[3];
    const float loop = (*route->cachedDistances)[4];
    // The closing leg runs from the last waypoint to the extra cache entry, about 40.2 to 60.3,
    // and its neighbours wrap round to p[0] and p[1].
    ExpectNear(route->PositionAtDistance(0.5f * (last + loop)), CatmullRomMidpoint(p[2], p[3], p[0], p[1]));

    const Racing::RouteSample sample = route->SampleAtDistance(5);
    ExpectNear(sample.position, route->PositionAtDistance(5));
    // The direction is the unit vector from the sample to the point 0.1 m further along the route.
    ExpectNear(sample.direction, (route->PositionAtDistance(5.1f) - sample.position).get_unit());
    EXPECT_NEAR(sample.direction.get_length(), 1.0f, 1e-5f);
}

TEST_F(WaypointRouteAndFollower, CoincidingWaypointsGiveNoDirectionAndNothingDividesByZero)
{
    // The loop has no length, so wrapping by it, interpolating along a leg and normalising a
    // direction would each divide by zero.
    Points({{3, 1, 3}, {3, 1, 3}, {3, 1, 3}});
    for (float d : {0.0f, 7.0f, -7.0f})
    {
        const Racing::RouteSample sample = route->SampleAtDistance(d);
        EXPECT_EQ(sample.position, OE::Vector3(3, 1, 3)) << d;
        EXPECT_EQ(sample.direction, OE::Vector3()) << d;
    }
}

TEST_F(WaypointRouteAndFollower, TheNearestCachedPointKeepsTheLowerIndexOnATie)
{
    Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    // The centre is the same distance, the root of 50, from all four corners, so a later point
    // must be strictly nearer to replace an earlier one.
    EXPECT_EQ(route->NearestPointIndex({5, 0, 5}), 0);
    EXPECT_EQ(route->NearestPointIndex({9, 0, 1}), 1);
    EXPECT_EQ(route->NearestPointIndex({1, 0, 9}), 3);
}

TEST_F(WaypointRouteAndFollower, AMissingWaypointSkipsEveryEntryThatTouchesIt)
{
    Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    (*route->waypoints->items)[1] = nullptr;
    // Points has already cached the full route, so the cache has to be built again to notice the
    // missing waypoint.
    route->CacheRoute();
    // Only entry 2 (waypoint 2 to waypoint 0) has both ends: the entries of
    // the missing waypoint and of its predecessor stay at the origin, and
    // the running distance grows past entry 2 only.
    const OE::Vector3 points[4] = {{}, {}, {10, 0, 10}, {}};
    // Entry 3, which closes the loop, pairs waypoint 0 with the missing waypoint 1 and is skipped
    // as well. Entry 2 stores the running distance before its own leg of about 14.14 is added, so
    // it is still 0.
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear((*route->cachedPoints)[i], points[i], 0);
        EXPECT_EQ((*route->cachedDistances)[i], 0.0f) << i;
    }
}

TEST_F(WaypointRouteAndFollower, FewerThanTwoWaypointsGiveAClearErrorInsteadOfALookUp)
{
    const std::string error =
        "System.Exception:The route \"Circuit\" has 1 waypoint(s) cached: it needs at least two "
        "before it can be looked up";
    Points({{1, 0, 0}});
    EXPECT_EQ(route->cachedPoints, nullptr) << "nothing cached";
    EXPECT_EQ(RaisedBy([&] { route->PositionAtDistance(3); }), error);
    EXPECT_EQ(RaisedBy([&] { route->NearestPointIndex({}); }), error);
    // Moving along the route needs look-ups in both Start and Update, so the follower passes on
    // the route's own error from either.
    WaypointFollower* follower = Follower({}, AdvanceMode::AlongRoute);
    EXPECT_EQ(RaisedBy([&] { follower->Start(); }), error);
    EXPECT_EQ(RaisedBy([&] { follower->Update(); }), error);
    // With no waypoints at all the count in the message differs, so only the fact that something
    // is raised is checked.
    Points({});
    EXPECT_NE(RaisedBy([&] { route->SampleAtDistance(0); }), "");

    // A wrap length longer than the cached loop runs the search off its end.
    Points({{0, 0, 0}, {10, 0, 0}});
    // The cached distances end at 20. A wrap length of 50 leaves 30 as it is, and no entry reaches
    // that far.
    route->set_routeLength(50);
    EXPECT_EQ(RaisedBy([&] { route->PositionAtDistance(30); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
}

TEST_F(WaypointRouteAndFollower, TheFollowerMakesItsTargetAndStartsAtTheNearestCachedPoint)
{
    route->smoothCurve = false;
    Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    WaypointFollower* follower = Follower({9, 0, 9}, AdvanceMode::AlongRoute);
    follower->Start();
    ASSERT_NE(follower->target, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(follower->target->get_name()), "Follower Target");
    // From (9, 0, 9) the nearest point is waypoint 2, at 10 + 10 = 20 m along the route.
    EXPECT_EQ(follower->progressDistance, 20.0f);

    // Standing on the progress point, the target goes 5 m ahead plus 0.1 s
    // at the estimated speed; with a frame of 1 s the estimate is the measured speed.
    follower->lastPosition = {9, 0, 9};
    follower->get_transform()->set_position({10, 0, 10});
    Frame(1.0f);
    follower->Update();
    EXPECT_NEAR(follower->speed, std::sqrt(2.0f), 1e-5f);
    // The target is at 20 + 5 + 0.1414 = 25.1414 m, on the leg from (10, 0, 10) towards -x, so x =
    // 10 - 5.1414 = 4.8586.
    ExpectNear(follower->target->get_position(), {5 - 0.1f * std::sqrt(2.0f), 0, 10});
    ExpectNear(follower->get_progressSample().position, {10, 0, 10});
    EXPECT_EQ(follower->progressDistance, 20.0f) << "not past the progress point";
    // The target stands on the leg towards -x but faces along the next one, which begins at 30 m.
    // Its heading is taken from further ahead than its position.
    ExpectNear(follower->target->get_forwardDirection(), {0, 0, -1});

    // Past the progress point, half the gap is added.
    follower->get_transform()->set_position({6, 0, 10});
    Frame(0.0f);
    follower->Update();
    EXPECT_NEAR(follower->speed, std::sqrt(2.0f), 1e-5f) << "a frame of no time keeps the estimate";
    // The follower is 4 m beyond the progress point at (10, 0, 10), so half of that moves the
    // progress from 20 to 22.
    EXPECT_EQ(follower->progressDistance, 22.0f);
    // The last position moves on even in a frame of no time, so this move does not count again in
    // the next speed estimate.
    ExpectNear(follower->lastPosition, {6, 0, 10});
}

TEST_F(WaypointRouteAndFollower, AFollowerHopsToTheNextWaypointOnlyWhenStrictlyWithinReach)
{
    // The hop distance is 4 m. One reach lies just inside it and the other exactly on it, where
    // the follower must stay with waypoint 0.
    for (float reach : {3.9f, 4.0f})
    {
        // Waypoints all `reach` from the follower, which stays where it is.
        Points({{reach, 0, 0}, {0, 0, reach}, {-reach, 0, 0}});
        WaypointFollower* follower = Follower({}, AdvanceMode::WaypointToWaypoint);
        follower->Start();
        // In this mode Start puts the target on the first waypoint itself, with no look-ahead.
        ExpectNear(follower->target->get_position(), {reach, 0, 0});
        for (int frame = 1; frame <= 4; ++frame)
        {
            Frame(0.02f);
            follower->Update();
            // Every waypoint is within reach in the 3.9 m case, yet each frame makes only one hop:
            // the index goes 1, 2, 0, 1.
            EXPECT_EQ(follower->waypointIndex, reach < 4.0f ? frame % 3 : 0) << reach << " m, frame " << frame;
        }
        EXPECT_EQ(follower->speed, 0.0f) << "no speed estimate in this mode";
    }
}

TEST_F(WaypointRouteAndFollower, TheGizmoPassCachesAgainAndFillsTheLoopLength)
{
    Points({{0, 0, 0}});
    route->OnDrawGizmos();  // fewer than two waypoints: nothing to draw
    // The link from the waypoint list back to its route is set even when the route is too short to
    // draw.
    EXPECT_EQ(route->waypoints->circuit, route);
    EXPECT_EQ(route->cachedPoints, nullptr);

    Points({{0, 0, 0}, {10, 0, 0}});
    (*route->waypoints->items)[1]->set_position({0, 0, 20});
    // A stale wrap length must not survive the pass: the moved waypoint is 20 m away, so the loop
    // becomes 2 * 20 = 40.
    route->set_routeLength(7);
    // Zero, negative and huge subdivisions would give a step along the route that is infinite,
    // backward or too small to advance. The pass has to end for each of them and still set the
    // length.
    for (float subdivisions : {100.0f, 0.0f, -3.0f, 1e30f})
    {
        route->gizmoSubdivisions = subdivisions;
        route->OnDrawGizmosSelected();
        EXPECT_EQ(route->get_routeLength(), 40.0f) << "the moved waypoint counts, " << subdivisions;
    }
}
