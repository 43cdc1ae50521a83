// orvane-test: game-scripts
// The respawn helper: where a car lands next to the nearest waypoint, the
// closed route's last stretch, and a ghost timer that runs only on Respawn.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Racing/DriverTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/Racing/Race/RacerRespawnHelper.h"

using Racing::RacerRespawnHelper;

namespace {

class RespawnHelper : public DriverScene {
protected:
    // A car without gravity at `position`, facing +z, whose racer is in the race.
    void CarAt(Vector3f position)
    {
        car = RacingCar(position);
        BodyOf(car.body)->SetUseGravity(false);
        racer->started = true;
        Step();
        RacerRespawnHelper::Init(CarTransform());
    }
    OE::Transform* CarTransform() { return Script<OE::GameObject>(car.body)->get_transform(); }

    Car car;
};

}  // namespace

TEST_F(RespawnHelper, TheCarLandsOnTheLineThroughTheNearestWaypointAndItsNeighbour)
{
    struct Case {
        Vector3f car;
        OE::Vector3 landing;
    };
    // Waypoint 4 moved to (10, 0, 40): the line through 3 and 4 runs diagonally.
    const Case cases[] = {
        {{1, 0, 32}, {1.5f + 0.1f, 0.1f, 31.5f}},  // just past waypoint 3: the foot of the perpendicular
        {{1, 0, 8}, {0.1f, 0.1f, 0.0f}},           // before waypoint 1: waypoint 0
        {{2, 0, 53}, {0.1f, 0.1f, 53.0f}},         // past the last: on toward the first
    };
    Waypoint(race, 4)->set_position({10, 0, 40});
    CarAt({0, 0, 0});
    for (const Case& c : cases)
    {
        CarTransform()->set_position({c.car.x, c.car.y, c.car.z});
        CarTransform()->set_eulerAngles({0, 0, 0});
        RacerRespawnHelper::Respawn();
        RaceTests::ExpectNear(CarTransform()->get_position(), c.landing, 2e-3f);
    }
    EXPECT_EQ(ScriptStringToUtf8(RacerRespawnHelper::NearestWaypoint(RacerRespawnHelper::waypoints, {0, 0, 26})->get_name()),
              "3");
    RaceTests::ExpectNear(RacerRespawnHelper::ClosestPointOnSegment({0, 0, 0}, {0, 0, 10}, {1, 0, 14}), {0, 0, 10});
}

TEST_F(RespawnHelper, TheGhostTimerAdvancesOnlyWhenRespawnIsCalled)
{
    CarAt({1, 0, 32});
    RacerRespawnHelper::Respawn();
    for (uint32_t layer : DescendantLayers(car.body))
        ASSERT_EQ(layer, kEliminatedLayer);
    Steps(400);  // 8 s without a call
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, kEliminatedLayer);

    racer->finished = true;  // later calls only step the timer
    for (int i = 0; i < 345; ++i)
    {
        Step();
        RacerRespawnHelper::Respawn();
    }
    EXPECT_EQ(DescendantLayers(car.body).front(), kEliminatedLayer);
    for (int i = 0; i < 10; ++i)
    {
        Step();
        RacerRespawnHelper::Respawn();
    }
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, 0u);
    EXPECT_TRUE(RacerRespawnHelper::ghostActive) << "never cleared";
}

TEST_F(RespawnHelper, SpeedIsInWholeKilometresPerHourAndNothingWorksBeforeInit)
{
    EXPECT_EQ(RaisedBy([] { RacerRespawnHelper::Respawn(); }),
              "System.NullReferenceException:Object reference not set to an instance of an object");
    CarAt({0, 0, 0});
    BodyOf(car.body)->SetVelocity({0, 0, 10});
    EXPECT_EQ(RacerRespawnHelper::UpdateSpeed(), 36.0f);
    EXPECT_EQ(RacerRespawnHelper::speedKmh, 36.0f);
}
