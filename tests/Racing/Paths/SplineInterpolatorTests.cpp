// orvane-test: game-scripts
// The spline path: node preparation, sampling by time, the run clock and the
// easing and quaternion maths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Racing/RaceTestSupport.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Paths/SplineMath.h"
#include "Scripts/EngineApi/Time.h"

using namespace RaceTests;
using Racing::PathState;
using Racing::SplineInterpolator;
using Racing::SplineMath;

namespace {

// The components are ordered x, y, z, w, so the last one is the scalar part.
const OE::Quaternion kIdentity{0, 0, 0, 1};
// The pair holds the end of the ease-in window and the start of the ease-out window. With 0 and 1
// both windows are empty and time passes evenly: 0.25 stays 0.25.
const OE::Vector2 kNoEase{0, 1};

// Every test gets a fresh path that is still in the Building state, the only one in which nodes
// may be added.
class SplinePath : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        path = Add<SplineInterpolator>(NewObject("Path"));
    }
    // Gives the points evenly spaced times from 0, all with the identity rotation and no easing:
    // three points with a step of 5 get the times 0, 5 and 10.
    void AddNodes(std::initializer_list<OE::Vector3> points, float step)
    {
        float time = 0;
        for (OE::Vector3 point : points)
        {
            path->AddNode(point, kIdentity, time, kNoEase);
            time += step;
        }
    }
    SplineInterpolator* path = nullptr;
};

}  // namespace

TEST_F(SplinePath, DuplicatedEndsPassThroughEveryWaypointAndHoldTheLast)
{
    const OE::Vector3 a(0, 0, 0), b(10, 0, 0), c(10, 0, 20);
    EXPECT_EQ(path->state, PathState::Building) << "reset on wake";
    AddNodes({a, b, c}, 5);
    path->Begin(nullptr, false, false);
    // Begin puts a copy of the first node in front and one of the last behind, so three waypoints
    // become five nodes and waypoint i is found at node i + 1.
    ASSERT_EQ(path->NodeCount(), 5);
    EXPECT_EQ(path->Node(0), path->Node(1)) << "the same node object stands twice";
    EXPECT_EQ(path->Node(3), path->Node(4));
    ExpectNear(path->PositionAtTime(0), a);
    ExpectNear(path->PositionAtTime(5), b);
    ExpectNear(path->PositionAtTime(10), c);
    ExpectNear(path->PositionAtTime(12), c);
    // The Hermite midpoint of the first segment.
    const OE::Vector3 t1 = 0.5f * (b - a), t2 = 0.5f * (c - a);
    // With these points t1 = (5, 0, 0) and t2 = (5, 0, 10), so the result is (5, 0, 0) + 0.125 *
    // (0, 0, -10) = (5, 0, -1.25): the curve swings out before the corner at b. The tangent at a
    // is only half of b - a because a is its own predecessor there.
    ExpectNear(path->PositionAtTime(2.5f), 0.5f * (a + b) + 0.125f * (t1 - t2));
    // Before the first node, or at no time at all, the path stands at its start.
    ExpectNear(path->PositionAtTime(-3), a);
    // Every ordered comparison with NaN is false, so a search by time needs a defined result for
    // it.
    ExpectNear(path->PositionAtTime(std::numeric_limits<float>::quiet_NaN()), a);
}

TEST_F(SplinePath, AClosedLoopReturnsToItsFirstWaypoint)
{
    const OE::Vector3 a(0, 0, 0), b(30, 0, 0), c(15, 0, 25);
    AddNodes({a, b, c}, 2);
    path->CloseLoop(6);
    path->Begin(nullptr, false, false);
    // The six nodes are an outer control node, a, b, c, a again at 6 s, and a second outer control
    // node. Nothing is duplicated in this mode.
    ASSERT_EQ(path->NodeCount(), 6);
    EXPECT_EQ(path->endHandling, Racing::EndHandling::ClosedLoop);
    ExpectNear(path->PositionAtTime(0), a);
    ExpectNear(path->PositionAtTime(2), b);
    ExpectNear(path->PositionAtTime(4), c);
    ExpectNear(path->PositionAtTime(6), a);
    // The outer control nodes carry the closing and opening directions round the join.
    ExpectNear(path->Node(0)->point, a + OE::Vector3::UnitOf(c - a) * OE::Vector3::LengthOf(b - a));
    // The direction comes from one side of the join and the length from the other. Here c - a is
    // about 29.15 long and b lies along +x, so node 5 is at about (29.15, 0, 0).
    ExpectNear(path->Node(5)->point, a + OE::Vector3::UnitOf(b - a) * OE::Vector3::LengthOf(c - a));
}

TEST_F(SplinePath, BuildingCallsOutsideBuildingRaiseAndTooFewNodesKeepTheNewState)
{
    // Two nodes are enough to begin with, since the duplicated ends make them four.
    AddNodes({{0, 0, 0}, {1, 0, 0}}, 1);
    path->Begin(nullptr, false, false);
    EXPECT_NE(RaisedBy([&] { path->AddNode({}, kIdentity, 3, kNoEase); }), "");
    EXPECT_NE(RaisedBy([&] { path->CloseLoop(3); }), "");
    EXPECT_NE(RaisedBy([&] { path->UseExplicitEnds(); }), "");
    EXPECT_NE(RaisedBy([&] { path->Begin(nullptr, false, true); }), "");
    path->ResetPath();
    // An empty string means that nothing was raised: after ResetPath the same call is accepted
    // again. It also leaves the path with a single node for the next check.
    EXPECT_EQ(RaisedBy([&] { path->AddNode({}, kIdentity, 0, kNoEase); }), "");

    const std::string tooFew = RaisedBy([&] { path->Begin(nullptr, false, true); });
    EXPECT_EQ(tooFew.rfind("System.Exception:", 0), 0u) << tooFew;
    // The state changes before the nodes are counted, so a failed Begin leaves the path Looping,
    // and Update and sampling must cope with too few nodes.
    EXPECT_EQ(path->state, PathState::Looping);
    path->Update();
    EXPECT_EQ(path->currentTime, 0.0f) << "fewer than four nodes: the clock stands";
    EXPECT_EQ(RaisedBy([&] { path->PositionAtTime(1); }), tooFew) << "sampling reads no missing node";

    path->ResetPath();
    AddNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1);
    // With explicit ends no copies are added, so these three nodes stay three, one short of the
    // minimum.
    path->UseExplicitEnds();
    EXPECT_EQ(RaisedBy([&] { path->Begin(nullptr, false, false); }), tooFew);
}

TEST_F(SplinePath, RotationsAreBroughtIntoTheirPredecessorsHemisphere)
{
    path->AddNode({0, 0, 0}, kIdentity, 0, kNoEase);
    path->AddNode({1, 0, 0}, {0, 0, 0, -1}, 1, kNoEase);
    // Its dot product with the predecessor as given, w = -1, is +0.8, but that node has by then
    // been flipped to w = +1, which makes it -0.8. This node is therefore flipped too, to (0,
    // -0.6, 0, 0.8). Going through the nodes in order matters.
    path->AddNode({2, 0, 0}, {0, 0.6f, 0, -0.8f}, 2, kNoEase);
    path->Begin(nullptr, true, false);
    // A quaternion and its negative are the same rotation, so the flip changes only the way taken
    // between nodes. The indices are one higher than the order of adding because of the duplicated
    // first node.
    EXPECT_EQ(path->Node(2)->rotation.w, 1.0f);
    EXPECT_EQ(path->Node(3)->rotation.w, 0.8f);
    EXPECT_EQ(path->Node(3)->rotation.y, -0.6f);
    const OE::Quaternion middle = path->SegmentRotation(1, 0.5f);
    EXPECT_NEAR(SplineMath::QuatLength(middle), 1.0f, 1e-4f);
}

TEST_F(SplinePath, ARunOnceThroughPlacesItsObjectOnTheLastNodeWhenTheClockGetsThere)
{
    // Frame times come from the time manager: a path stepped by hand reads them.
    AddNodes({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 2.5f);
    int finished = 0;
    // The handler is a lambda without captures. It can reach the local counter only through a
    // static pointer, which is set anew on each run.
    static int* s_Finished = nullptr;
    s_Finished = &finished;
    path->Begin(SplineInterpolator::FinishedHandler::New([] { ++*s_Finished; }), false, false);
    OE::Transform* transform = path->get_transform();
    transform->set_position({0, 5, 0});
    for (int frame = 0; frame < 2; ++frame)
    {
        // Update adds the frame time itself, so it is taken off here and the clock advances by
        // exactly 2.4 s a frame: 2.4, then 4.8, still short of the last node at 5.
        path->currentTime += 2.4f - OE::Time::get_deltaTime();
        path->Update();
    }
    EXPECT_EQ(path->state, PathState::PlayingOnce);
    // While the clock is short of the end, Update leaves the transform alone, so the position set
    // by hand survives.
    ExpectNear(transform->get_position(), {0, 5, 0});
    path->currentTime = 5 - OE::Time::get_deltaTime();
    path->Update();
    EXPECT_EQ(path->state, PathState::Finished);
    ExpectNear(transform->get_position(), {20, 0, 0});
    EXPECT_EQ(finished, 1);
}

// t is the time within a segment from 0 to 1; k1 ends the ease-in window and k2 starts the
// ease-out window.
struct EaseCase {
    float t, k1, k2, expected;
};

TEST(SplineMathTest, EaseWindows)
{
    const EaseCase cases[] = {
        {0.5f, 0, 1, 0.5f}, {0.25f, 0, 1, 0.25f}, {0, 0.2f, 0.8f, 0}, {1, 0.2f, 0.8f, 1},
        // No ease-out window: the end is reached without dividing by zero.
        {1, 0.2f, 1, 1}, {1, 0, 1, 1},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(SplineMath::Ease(c.t, c.k1, c.k2), c.expected, 1e-5f) << c.t << " " << c.k1 << " " << c.k2;
    // Continuous where the windows meet.
    for (float edge : {0.2f, 0.8f})
        EXPECT_NEAR(SplineMath::Ease(edge - 1e-4f, 0.2f, 0.8f), SplineMath::Ease(edge, 0.2f, 0.8f), 1e-3f);
}

TEST(SplineMathTest, SlerpOfOppositeQuaternionsTurnsThroughAPerpendicularOne)
{
    // The angle between these two is 180 degrees, where the sine that slerp divides by is zero and
    // the plane of the turn is undefined.
    const OE::Quaternion p{0, 0, 0, 1}, q{0, 0, 0, -1};
    const OE::Quaternion half = SplineMath::SlerpNoFlip(p, q, 0.5f);
    // r = (-p.y, p.x, -p.w, p.z) = (0, 0, -1, 0)
    EXPECT_NEAR(half.w, 0.7071068f, 1e-6f);
    // Halfway is 90 degrees from p towards r, halved to 45 by the half turn's midpoint: cos 45 * p
    // + sin 45 * r, which gives 0.7071 in w and -0.7071 in z.
    EXPECT_NEAR(half.z, -0.7071068f, 1e-6f);
    // Without a flip the long way round is kept.
    const OE::Quaternion near = SplineMath::SlerpNoFlip(p, {0, 0.6f, 0, -0.8f}, 1.0f);
    // At t = 1 the second quaternion comes back with its sign as given; a slerp that took the
    // short way would give +0.8.
    EXPECT_NEAR(near.w, -0.8f, 1e-5f);
    // Log and exp undo each other for a unit quaternion: w = 0.8 is a half angle of about 0.6435
    // rad, whose sine and cosine give 0.6 and 0.8 again.
    const OE::Quaternion logExp = SplineMath::QuatExp(SplineMath::QuatLog({0, 0.6f, 0, 0.8f}));
    EXPECT_NEAR(logExp.y, 0.6f, 1e-5f);
    EXPECT_NEAR(logExp.w, 0.8f, 1e-5f);
}
