// orvane-test: game-scripts
// The player's race controller: held before the start, first gear once,
// coasting after the finish, pedals swapped in reverse, key and tilt
// steering together, and the respawn with its layer period.
#include <gtest/gtest.h>

#include <cmath>

#include "ConsoleCapture.h"
#include "Racing/DriverTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/Racing/Car/MobileRaceController.h"

using Racing::MobileRaceController;

namespace {

// Each test starts from one car whose controller has been through Start, and then sets the flags
// of race and racer by hand, since those flags decide what Update does with the pedals, gear and
// handbrake.
class MobileRace : public DriverScene {
protected:
    // A car at rest in the air (no gravity) at the start of the route, with a
    // started controller.
    void SetUp() override
    {
        DriverScene::SetUp();
        car = RacingCar({0, 0.62f, -5});
        BodyOf(car.body)->SetUseGravity(false);
        controller = AddScript<MobileRaceController>(car.body);
        Step();
        controller->Start();
    }
    // Runs the controller's Update once per simulated frame. A frame lasts 0.02 s, so Drive(250)
    // stands for 5 s.
    void Drive(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Frame([&] { controller->Update(); });
    }
    OE::Transform* CarTransform() { return Script<OE::GameObject>(car.body)->get_transform(); }
    Racing::CarEngineSettings* Gearbox() { return car.setup->engineSettings; }

    Car car;
    MobileRaceController* controller = nullptr;
};

}  // namespace

TEST_F(MobileRace, BeforeTheStartTheCarIsHeldInNeutralYetRevsAndBarelySteers)
{
    EXPECT_TRUE(controller->smoothSteering);
    EXPECT_EQ(controller->steerSpeed, 8.0f);
    // "t" is the throttle key and "b", used further down, is the brake key.
    Press("t");
    Press("right");
    // One ramp step away from the centre at rest: 8 / 1.2 s per full lock.
    const float rampStep = 8.0f / 1.2f * kStep;
    // With the right key held, steer must stay within a single ramp step on all ten frames: 8 /
    // 1.2 * 0.02 = 0.133. A ramp that built up from frame to frame would pass this limit on the
    // second one. The factor 1.0001 only absorbs float rounding.
    for (int i = 0; i < 10; ++i)
    {
        Drive();
        // Gears are counted from reverse: 0 is reverse, 1 is neutral and 2 is first gear.
        EXPECT_EQ(car.engine->gear, 1);
        EXPECT_EQ(car.engine->handbrake, 1.0f);
        EXPECT_FALSE(Gearbox()->automatic);
        EXPECT_GT(controller->steer, 0.0f);
        EXPECT_LE(controller->steer, rampStep * 1.0001f) << "frame " << i;
    }
    // The throttle takes 0.5 s to ramp from 0 to 1, so ten frames of 0.02 s give 0.2 / 0.5 = 0.4.
    EXPECT_FLOAT_EQ(controller->throttle, 10 * kStep / 0.5f) << "the engine revs in neutral";
    EXPECT_EQ(car.engine->throttle, controller->throttle);
}

TEST_F(MobileRace, TheFirstRacingFrameEngagesFirstGearOnceAndTheFinishCoasts)
{
    // One frame before the race starts leaves the car held in neutral, so the next frame shows the
    // change to first gear and a released handbrake.
    Drive();
    race->racing = true;
    Drive();
    EXPECT_EQ(car.engine->gear, 2);
    EXPECT_EQ(car.engine->handbrake, 0.0f);
    EXPECT_TRUE(Gearbox()->automatic);
    EXPECT_TRUE(controller->raceStartLatched);
    // With the automatic gearbox off, only the controller could still move the car out of the gear
    // set by hand below.
    controller->useAutomaticGearbox = false;  // the gearbox leaves the gear alone
    Drive();
    EXPECT_FALSE(Gearbox()->automatic);
    // Had first gear been engaged on every racing frame instead of only the first, this 4 would
    // read 2 after the next Update.
    car.engine->gear = 4;
    Drive();
    EXPECT_EQ(car.engine->gear, 4) << "later gear changes are the engine's";

    Press("t");
    // 30 frames last 0.6 s, longer than the 0.5 s ramp, so the throttle is clamped at exactly 1
    // and the drop to 0 below starts from full.
    Drive(30);
    ASSERT_EQ(controller->throttle, 1.0f);
    Release("t");
    racer->finished = true;
    // Three frames show that coasting holds: the handbrake stays at half strength and the car,
    // last seen in gear 4, stays in neutral.
    for (int i = 0; i < 3; ++i)
    {
        Drive();
        EXPECT_EQ(controller->throttle, 0.0f) << "forced, not ramped down";
        EXPECT_EQ(car.engine->throttle, 0.0f);
        EXPECT_EQ(car.engine->handbrake, 0.5f);
        EXPECT_EQ(car.engine->gear, 1);
    }
    Press("b");
    Drive();
    EXPECT_GT(car.engine->brake, 0.0f) << "the brake still works";
}

TEST_F(MobileRace, InReverseThePedalsSwapAndKeysAddToTheTilt)
{
    race->racing = true;
    Drive();
    // Gear 0 is reverse. It is set by hand because the controller leaves the gear alone once the
    // race is under way.
    car.engine->gear = 0;
    Press("b");
    Drive();
    EXPECT_TRUE(controller->throttlePressed) << "the brake drives backwards";
    EXPECT_FALSE(controller->brakePressed);
    Release("b");
    Press("t");
    Drive();
    EXPECT_FALSE(controller->throttlePressed);
    EXPECT_TRUE(controller->brakePressed);

    // The tilt input appears only after the controller's Start and is not handed to it, so the
    // controller has to pick it up while it is updating.
    auto* tilt = AddScript<FrontEnd::TouchTiltInput>(Node("Tilt"));
    tilt->steer = 1.0f;
    Drive();
    EXPECT_EQ(controller->targetSteer, 1.0f);
    Press("left");
    Drive();
    EXPECT_EQ(controller->keySteer, -1.0f);
    // The two inputs are summed, 1 + (-1) = 0, so neither overrides the other, and the steering
    // target follows the sum.
    EXPECT_EQ(controller->combinedSteer, 0.0f) << "full right tilt and the left key";
    EXPECT_EQ(controller->targetSteer, 0.0f);
}

TEST_F(MobileRace, ARespawnPlacesTheCarAtRestByTheNearestWaypointAndGhostsItsPartsForSevenSeconds)
{
    // A yaw of 90 degrees turns forward from +z to +x. The heading (1, 0, 0) expected below
    // therefore shows that the car takes over the waypoint's rotation as well as its place.
    Waypoint(race, 3)->set_eulerAngles({0, 90, 0});
    // At z = 31 the car is nearest to waypoint 3 at z = 30, which is the z expected after the
    // respawn.
    CarTransform()->set_position({3, 2, 31});
    // Both velocities start away from zero, so the checks below prove that the respawn clears them
    // and does not merely move the car.
    BodyOf(car.body)->SetVelocity({5, 0, 20});
    BodyOf(car.body)->SetAngularVelocity({0, 1, 0});
    // One part starts on a layer of its own. It ends on the root's layer, which shows that earlier
    // layers are not remembered.
    CarTransform()->Find(ScriptString::NewUtf8("Centre"))->get_gameObject()->set_layer(kOtherLayer);
    racer->started = true;
    race->racing = true;
    {
        // The capture lives in its own block so that only messages logged by this one check are
        // counted.
        ConsoleCapture console;
        controller->CheckRespawn();
        EXPECT_EQ(ConsoleCapture::Count(MobileRaceController::kRespawnMessage), 1u);
    }
    RaceTests::ExpectNear(CarTransform()->get_position(), {0.1f, 0.1f, 30.0f});
    RaceTests::ExpectNear(CarTransform()->get_forwardDirection(), {1, 0, 0});
    RaceTests::ExpectNear(Script<OE::Rigidbody>(BodyOf(car.body))->get_velocity(), {0, 0, 0});
    RaceTests::ExpectNear(Script<OE::Rigidbody>(BodyOf(car.body))->get_angularVelocity(), {0, 0, 0});
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, kEliminatedLayer);
    // The root has to stay where it is, because its layer is the one the parts are given when the
    // period ends.
    EXPECT_EQ(car.body->GetLayer(), 0u) << "the root keeps its layer";

    // 5 s on, a second respawn restarts the timer.
    Drive(250);
    // RespawnAt takes the waypoint directly, with no search for the nearest one.
    controller->RespawnAt(Waypoint(race, 1));
    RaceTests::ExpectNear(CarTransform()->get_position(), {0.1f, 0.1f, 10.0f});
    // 345 frames are 6.9 s after the second respawn but 11.9 s after the first. The parts would
    // already be back if the first timer still counted.
    Drive(345);
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, kEliminatedLayer);
    // Ten more frames bring the time since the second respawn to 7.1 s, just past the seven-second
    // period.
    Drive(10);
    EXPECT_FALSE(controller->respawnLayerActive);
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, 0u) << "every part on the root's layer, whatever it had before";
}

TEST_F(MobileRace, CheckRespawnMovesOnlyACarInTheRace)
{
    struct Case {
        bool started, finished, eliminated;
    };
    // Each row has one reason to refuse the respawn: not started, already finished, or eliminated.
    const Case cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases)
    {
        racer->started = c.started;
        racer->finished = c.finished;
        racer->eliminated = c.eliminated;
        CarTransform()->set_position({3, 2, 31});
        controller->CheckRespawn();
        RaceTests::ExpectNear(CarTransform()->get_position(), {3, 2, 31});
        EXPECT_FALSE(controller->respawnLayerActive);
    }
}

TEST_F(MobileRace, TheRaceManagerRespawnsThePlayersCarOnlyWhileTheRaceRuns)
{
    race->playerCar = Script<OE::GameObject>(car.body);
    // This place is off the route, so a car that was left alone cannot be confused with one put
    // back at a waypoint.
    CarTransform()->set_position({3, 2, 31});
    race->RespawnPlayer();
    RaceTests::ExpectNear(CarTransform()->get_position(), {3, 2, 31});  // not racing yet
    race->racing = true;
    race->RespawnPlayer();
    RaceTests::ExpectNear(CarTransform()->get_position(), {0.1f, 0.1f, 30.0f});
    // The racing flag is still true here, so raceOver on its own must be enough to stop the
    // respawn.
    race->raceOver = true;
    CarTransform()->set_position({3, 2, 31});
    race->RespawnPlayer();
    RaceTests::ExpectNear(CarTransform()->get_position(), {3, 2, 31});  // the race is over
}

TEST_F(MobileRace, MissingPiecesFailWithNullReferenceErrors)
{
    const std::string nullReference =
        "System.NullReferenceException:Object reference not set to an instance of an object";
    // The array is empty, not null: with no waypoint to choose, Respawn raises before it has
    // changed the car's position.
    controller->waypoints = Array<OE::Transform*>::New(0);
    CarTransform()->set_position({3, 2, 31});
    EXPECT_EQ(RaisedBy([&] { controller->Respawn(); }), nullReference);
    RaceTests::ExpectNear(CarTransform()->get_position(), {3, 2, 31});  // not moved

    auto* lost = AddScript<MobileRaceController>(BuildCar("Lost", {20, 0.62f, 0}).body);
    // The rename comes before Start, which then raises nothing and leaves engine null. The error
    // shows up only at the first Update.
    race->get_gameObject()->set_name(ScriptString::NewUtf8("Renamed"));
    lost->Start();
    EXPECT_EQ(lost->engine, nullptr) << "the car's parts are never found";
    EXPECT_EQ(RaisedBy([&] { lost->Update(); }), nullReference);
}
