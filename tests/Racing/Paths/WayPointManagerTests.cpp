// orvane-test: game-scripts
// The waypoint container: ordering by number, the path built through the
// waypoints, origin upkeep and the waypoint items' gizmo pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Scripts/Racing/Paths/WayPointManager.h"
#include "Scripts/Racing/Paths/WaypointItem.h"

using namespace RaceTests;
using Racing::SplineInterpolator;
using Racing::WaypointItem;
using Racing::WayPointManager;

namespace {

// The spline and the manager share one root object, and the waypoints are its descendants, named
// by their numbers. The tests call the manager by hand and read the outcome from its spline or
// from the items.
class Waypoints : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        root = NewObject("Waypoints");
        // The spline has to be on the object before the manager, which looks for it when it wakes.
        Add<SplineInterpolator>(root);
        manager = Add<WayPointManager>(root);
    }
    OE::GameObject* Waypoint(const char* name, OE::Vector3 position = {})
    {
        OE::GameObject* go = NewObject(name, root, position);
        Add<WaypointItem>(go);
        return go;
    }
    static std::vector<std::string> Names(Array<OE::Transform*>* waypoints)
    {
        std::vector<std::string> names;
        for (intptr_t i = 0; i < waypoints->Count(); ++i)
            names.push_back(ScriptStringToUtf8((*waypoints)[i]->get_name()));
        return names;
    }
    // Reads the times of all nodes in the spline, outer control nodes included, so the length of
    // the list shows which nodes BuildSpline made.
    std::vector<float> NodeTimes()
    {
        std::vector<float> times;
        for (int32_t i = 0; i < manager->spline->NodeCount(); ++i)
            times.push_back(manager->spline->Node(i)->time);
        return times;
    }

    OE::GameObject* root = nullptr;
    WayPointManager* manager = nullptr;
};

}  // namespace

TEST_F(Waypoints, ActiveDescendantsComeInTheOrderOfTheirNumbers)
{
    // The waypoints are created out of order. Sorting the names as text would also put "10" before
    // "2".
    Waypoint("10");
    OE::GameObject* two = Waypoint("2");
    Waypoint("1");
    // This object has no WaypointItem, so being an active descendant is what makes it a waypoint.
    NewObject("7", two);  // a descendant deeper down is a waypoint too
    Waypoint("5")->set_active(false);
    ASSERT_NE(manager->spline, nullptr) << "found on wake";
    EXPECT_EQ(Names(manager->GetWaypoints()), (std::vector<std::string>{"1", "2", "7", "10"}));
    EXPECT_EQ(manager->gizmoSteps, 12);
}

TEST_F(Waypoints, ANameThatIsNotAWholeNumberRaisesAFormatErrorNamingIt)
{
    Waypoint("1");
    // One bad name fails the whole call, even though waypoint "1" is valid.
    Waypoint("Corner 3");
    EXPECT_EQ(RaisedBy([&] { manager->GetWaypoints(); }),
              "System.FormatException:The waypoint \"Corner 3\" is not named by a whole number");
}

TEST_F(Waypoints, PathTimesSpreadThePathDurationOverTheWaypoints)
{
    for (int i = 0; i < 4; ++i)
        Waypoint(std::to_string(i).c_str(), {10.0f * i, 0, 0});
    manager->BuildSpline(manager->spline, manager->GetWaypoints());
    const std::vector<float> open = NodeTimes();
    // Begin has not run yet, so the open path holds just its four waypoints, without duplicated
    // ends. Their three gaps share the 10 s.
    ASSERT_EQ(open.size(), 4u);
    EXPECT_FLOAT_EQ(open[1], 10.0f / 3);
    EXPECT_FLOAT_EQ(open[2], 20.0f / 3);
    EXPECT_FLOAT_EQ(open[3], 10.0f);

    manager->closedLoop = true;
    // Closing the loop adds a fourth gap, so each lasts 10 / 4 = 2.5 s. BuildSpline starts over
    // here and does not append to the four nodes already there.
    manager->BuildSpline(manager->spline, manager->GetWaypoints());
    // The closing node at 10 s, between the outer control copies of its ends.
    EXPECT_EQ(NodeTimes(), (std::vector<float>{0, 0, 2.5f, 5, 7.5f, 10, 10}));
    manager->spline->Begin(nullptr, false, false);
    ExpectNear(manager->spline->PositionAtTime(10), {0, 0, 0});
}

TEST_F(Waypoints, TheManagerKeepsToTheOriginAndItsGizmosSetTheItemsUp)
{
    OE::GameObject* first = Waypoint("1", {0, 0, 0});
    Waypoint("2", {0, 0, 20});
    root->get_transform()->set_position({5, 0, 0});
    manager->Update();
    ExpectNear(root->get_transform()->get_position(), {0, 0, 0});

    auto* item = first->GetComponent<WaypointItem>();
    item->lowerBound = 30;
    // A gap of 5 above a lower bound of 30 is widened to 40, while the same gap above 0 is kept
    // further down, so the correction depends on more than the gap.
    item->upperBound = 35;
    item->rightWidth = 3;
    // The manager's pass goes first because it prepares the items that draw themselves afterwards.
    manager->OnDrawGizmos();
    item->OnDrawGizmos();
    EXPECT_EQ(item->upperBound, 40.0f);
    EXPECT_EQ(item->leftWidth, 3.0f) << "the left width follows the right";
    // The next waypoint lies towards +z, so right is +x and the edges are 3 m to either side of
    // the waypoint.
    ExpectNear(item->rightEdge, {3, 0, 0});
    ExpectNear(item->leftEdge, {-3, 0, 0});
    item->lowerBound = 0;
    item->upperBound = 5;
    item->OnDrawGizmos();
    EXPECT_EQ(item->upperBound, 5.0f);

    manager->SetIconsVisible(false);
    EXPECT_FALSE(item->showIcon);
}
