// orvane-test: game-scripts
// The basic AI racer on a car with an AI controller: the stuck respawn and
// its ghost period, speed zones, catch-up, full lock, backing up and the
// route's wrap.
#include <gtest/gtest.h>

#include <cmath>

#include "Racing/AI/AITestSupport.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/AI/RacerBasicAI.h"

namespace RacerBasicAITests {

using Racing::RacerBasicAI;

// Puts a basic AI racer on a car and plays its frames by hand: Frame moves the clock, Update works
// out throttleOutput and steerOutput, and LateUpdate hands them to the controller. Physics is not
// stepped after the set-up, so the car stays where it was put and keeps the velocity a test gives
// it. Tests can therefore write a field between two calls and see its effect alone.
class BasicAI : public AIScene {
protected:
    // A car with an AI controller and a basic AI racer, both started, on
    // the route; smooth steering off and no scans unless asked.
    RacerBasicAI* Racer(const std::vector<Vector3f>& route, Vector3f at = {0, 0.62f, 0})
    {
        // The route comes first, so the race manager already holds its waypoints when the racer
        // starts.
        Route(route);
        car = AICar("Car", at);
        controller = AddScript<Racing::C2AiController>(car.body);
        controller->set_enabled(false);
        ai = AddScript<RacerBasicAI>(car.body);
        ai->set_enabled(false);
        Step();
        controller->Start();
        ai->Start();
        // Set after Start, so nothing that Start assigns can replace them. The longest test plays
        // about 540 frames, some 9 s, far too little to run down a scan timer of 1000.
        ai->smoothSteering = false;
        ai->drawDebugLines = false;
        ai->scanTimer = 1000.0f;
        racer = RacerOf(car);
        body = Script<OE::Rigidbody>(BodyOf(car.body));
        return ai;
    }
    // Converts km/h to m/s along world +z, the way the car faces when built: 36 km/h is 10 m/s.
    void SetSpeedKmh(float kmh) { body->set_velocity({0, 0, kmh / 3.6f}); }
    OE::Transform* Waypoint(int index) { return race->waypointContainer->get_transform()->GetChild(index); }
    Racing::WaypointItem* ItemAt(int index)
    {
        return Waypoint(index)->get_gameObject()->GetComponent<Racing::WaypointItem>();
    }
    int LayerOf(const char* child)
    {
        return Script<OE::GameObject>(car.body)->get_transform()->Find(ScriptString::NewUtf8(child))
            ->get_gameObject()->get_layer();
    }

    Car car;
    Racing::C2AiController* controller = nullptr;
    RacerBasicAI* ai = nullptr;
    Racing::RacerRegister* racer = nullptr;
    OE::Rigidbody* body = nullptr;
};

TEST_F(BasicAI, AStillCarRespawnsAfterJustOverTwoSecondsAtThePreviousWaypointGhostedForSevenSeconds)
{
    Racer({{0, 0, 60}, {30, 0, 80}, {60, 0, 100}, {90, 0, 120}});
    // A quarter turn points this waypoint along +x while the car faces +z, so the forward check
    // below shows that the respawn takes over the waypoint's heading.
    Waypoint(1)->set_eulerAngles({0, 90, 0});
    ai->currentWaypoint = 2;
    racer->started = true;
    int frames = 0;
    // The cap of 400 frames, about 6.7 s, ends the loop if no respawn comes; the assertion after
    // it then fails.
    while (ai->ghostActive == false && frames < 400)
    {
        Frame();
        SetSpeedKmh(0.0f);
        ai->Update();
        ++frames;
    }
    ASSERT_TRUE(ai->ghostActive);
    // Two seconds are 120 frames, so the respawn has to fall between frame 120 and frame 122.
    EXPECT_GE(frames * (1.0f / 60.0f), 2.0f);
    EXPECT_LE(frames, 122);
    const OE::Vector3 at = Script<OE::GameObject>(car.body)->get_transform()->get_position();
    // Index 2 was the target, so the car goes to index 1 at (30, 0, 80), set off by 0.1 in x and
    // in height.
    EXPECT_NEAR(at.x, 30.1f, 1e-4f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, 80.0f, 1e-4f);
    EXPECT_NEAR(Script<OE::GameObject>(car.body)->get_transform()->get_forwardDirection().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->get_velocity().get_length(), 0.0f);
    EXPECT_EQ(LayerOf("FL"), static_cast<int>(kEliminatedLayer));
    EXPECT_EQ(LayerOf(Racing::RaceNames::CentreChildName), static_cast<int>(kEliminatedLayer));
    EXPECT_EQ(Script<OE::GameObject>(car.body)->get_layer(), 0) << "the car's own object keeps its layer";

    racer->started = false;  // no second respawn while the ghost period runs
    // 360 frames make 6 s of ghosting. The 61 after them bring it to 421 frames, about 7.02 s,
    // just past the end of the period.
    for (int i = 0; i < 6 * 60; ++i)
    {
        Frame();
        ai->Update();
    }
    EXPECT_EQ(LayerOf("FL"), static_cast<int>(kEliminatedLayer)) << "still ghosted after 6 s";
    for (int i = 0; i < 61; ++i)
    {
        Frame();
        ai->Update();
    }
    EXPECT_EQ(LayerOf("FL"), 0) << "back on the car's layer after 7 s";
}

TEST_F(BasicAI, AStuckCarAimingAtTheFirstWaypointRespawnsAtTheFirstWaypoint)
{
    Racer({{0, 0, 60}, {30, 0, 80}, {60, 0, 100}});
    racer->started = true;
    // 125 frames are about 2.08 s, enough for one respawn. The first waypoint has none before it,
    // and the index does not wrap back to the last one at z = 100: the car lands at z = 60.
    for (int i = 0; i < 125; ++i)
    {
        Frame();
        SetSpeedKmh(0.0f);
        ai->Update();
    }
    ASSERT_TRUE(ai->ghostActive);
    EXPECT_NEAR(Script<OE::GameObject>(car.body)->get_transform()->get_position().z, 60.0f, 1e-4f);
}

TEST_F(BasicAI, ASpeedZoneReplacesTheThrottleInsideTheWindowAndAboveIt)
{
    struct Case {
        float kmh, throttle;
        bool zone;
    };
    // With bounds of 30 and 60, a speed of 35 lies in the window and gives -0.1, and 70 lies above
    // it and gives -0.3. At 25 the zone does not apply, nor at exactly 60, which counts neither as
    // inside nor as above.
    const Case cases[] = {{35, -0.1f, true}, {70, -0.3f, true}, {25, 1.0f, false}, {60, 1.0f, false}};
    // The waypoint is straight ahead and far off, so outside a zone the throttle is 1.0 and any
    // other value comes from the zone.
    Racer({{0, 0, 300}, {0, 0, 600}});
    ItemAt(0)->lowerBound = 30;
    ItemAt(0)->upperBound = 60;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kmh);
        // Set again for each case, so that Update takes the waypoint up afresh instead of carrying
        // on from the case before.
        ai->needsRetarget = true;
        SetSpeedKmh(c.kmh);
        Frame();
        ai->Update();
        EXPECT_NEAR(ai->throttleOutput, c.throttle, 1e-3f);
        EXPECT_EQ(ai->inSpeedZone, c.zone);
    }
    // The upper bound is still 60 and the speed 70, which gave -0.3 above. A lower bound of 0
    // switches off the whole zone, its upper part included.
    ItemAt(0)->lowerBound = 0;
    ai->needsRetarget = true;
    SetSpeedKmh(70);
    Frame();
    ai->Update();
    EXPECT_NEAR(ai->throttleOutput, 1.0f, 1e-3f) << "a zone minimum of 0 never applies";
}

TEST_F(BasicAI, CatchUpScalesForwardThrottleOnTheGapToThePlayerButNeverTheBrake)
{
    struct Case {
        float gap, factor;
    };
    // The gap is the racer's distance left minus the player's, so a positive one means the racer
    // is behind and gets more throttle. At 71 the 0.5 becomes 0.6, at -71 it becomes 0.35, and at
    // exactly 70 either way it is unchanged.
    const Case cases[] = {{71, 1.2f}, {-71, 0.7f}, {70, 1.0f}, {-70, 1.0f}};
    Racer({{0, 0, 300}, {0, 0, 600}});
    race->racing = true;
    race->playerDistanceLeft = 500.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        racer->standing->distanceLeft = 500.0f + c.gap;
        ai->throttleOutput = 0.5f;
        // Update is left out on purpose here: it would overwrite the throttleOutput just set.
        ai->LateUpdate();
        EXPECT_FLOAT_EQ(controller->throttle, 0.5f * c.factor);
        // A negative output turns into brake of the same size, 0.4 in all four cases, whatever the
        // gap.
        ai->throttleOutput = -0.4f;
        ai->LateUpdate();
        EXPECT_FLOAT_EQ(controller->brake, 0.4f);
    }
}

TEST_F(BasicAI, FullLockGivesNoThrottle)
{
    // The waypoint lies 40 m to the side and 5 m ahead. Together with the avoidance steer of 1 it
    // brings the steer to at least 1.5, where the throttle is cut to 0.
    Racer({{40, 0, 5}, {0, 0, 600}});
    ai->avoidSteer = 1.0f;
    Frame();
    ai->Update();
    EXPECT_GE(std::fabs(ai->steerOutput), 1.5f);
    EXPECT_FLOAT_EQ(ai->throttleOutput, 0.0f);
}

TEST_F(BasicAI, AnAimPointBehindBacksUpAtFullLockUntilItIsMoreThan25MetresAhead)
{
    // 20 m behind and 3 m to one side, so the car has to turn round. With no obstacle reported
    // behind, it backs up at full throttle.
    Racer({{3, 0, -20}, {0, 0, 600}});
    Frame();
    ai->Update();
    EXPECT_TRUE(ai->rearProbeRequest);
    EXPECT_FLOAT_EQ(std::fabs(ai->steerOutput), 1.0f);
    EXPECT_FLOAT_EQ(ai->throttleOutput, -1.0f);
    // Either side is accepted for the lock, so the value is kept and the next frame must repeat
    // it, sign included.
    const float lock = ai->steerOutput;
    Frame();
    ai->Update();
    EXPECT_FLOAT_EQ(ai->steerOutput, lock) << "the lock is held";

    ai->LateUpdate();
    EXPECT_EQ(car.engine->gear, 0) << "the controller reverses";

    // 40 m ahead is beyond the 25 m needed, so one Update ends the manoeuvre and releases the held
    // lock.
    Waypoint(0)->set_position({0, 0, 40});
    Frame();
    ai->Update();
    EXPECT_FALSE(ai->rearProbeRequest);
    EXPECT_FALSE(ai->reverseSteerLocked);

    // Written by hand because scans are off. The aim point goes behind the car again, and the
    // reported obstacle turns the throttle from -1 to 1.
    ai->rearProbeHit = true;
    Waypoint(0)->set_position({3, 0, -20});
    Frame();
    ai->Update();
    EXPECT_FLOAT_EQ(std::fabs(ai->steerOutput), 1.0f);
    EXPECT_FLOAT_EQ(ai->throttleOutput, 1.0f) << "an obstacle behind: forward at full lock";
}

TEST_F(BasicAI, TheWaypointIndexWrapsToTheFirst)
{
    // The second waypoint is 5 m ahead, near enough to count as reached in one Update. The index
    // would go to 2, past the end of a two-point route, and returns to 0.
    Racer({{0, 0, 300}, {0, 0, 5}});
    ai->currentWaypoint = 1;
    Frame();
    ai->Update();
    EXPECT_EQ(ai->currentWaypoint, 0);
    EXPECT_TRUE(ai->needsRetarget);
}

}  // namespace RacerBasicAITests
