// orvane-test: game-scripts
// The keyboard and gamepad controllers: the pedals by gear and gearbox mode,
// the gamepad's brake on the negative side of its axis, the race variants'
// hold before the start, first gear once, the handover to the autopilot,
// and the respawn past the last waypoint on a closed route.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/DriverTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/Racing/Car/C2FreeDriveController.h"
#include "Scripts/Racing/Car/C2GamepadFreeDriveController.h"
#include "Scripts/Racing/Car/C2GamepadRaceController.h"
#include "Scripts/Racing/Car/C2HumanRaceController.h"

using Racing::C2FreeDriveController;
using Racing::C2GamepadFreeDriveController;
using Racing::C2GamepadRaceController;
using Racing::C2HumanRaceController;

namespace C2DriveControllerTests {

// The gamepad's axes: the throttle trigger on "t" (positive), the brake
// trigger on "b" read on its negative side.
constexpr const char* kPadThrottle = "PadThrottle";
constexpr const char* kPadBrake = "PadBrake";

class DriveControllers : public DriverScene {
protected:
    void SetUp() override
    {
        DriverScene::SetUp();
        InputAxis throttle(kPadThrottle);
        throttle.MakeButton(KeyNameToCode("t"), 0);
        InputAxis brake(kPadBrake);
        brake.MakeButton(0, 0);
        brake.negativeButton = KeyNameToCode("b");
        input->GetAxes().push_back(throttle);
        input->GetAxes().push_back(brake);
    }

    // A car at rest in the air (no gravity) with a started controller of class T.
    template <class T>
    T* StartedOn(Vector3f position = {0, 0.62f, 0})
    {
        car = RacingCar(position);
        BodyOf(car.body)->SetUseGravity(false);
        T* controller = AddScript<T>(car.body);
        Step();
        controller->Start();
        return controller;
    }
    // The controller reading the gamepad's axes.
    template <class T>
    static T* OnPad(T* controller)
    {
        controller->throttleAxis = ScriptString::NewUtf8(kPadThrottle);
        controller->brakeAxis = ScriptString::NewUtf8(kPadBrake);
        return controller;
    }
    // A frame in gear `gear` (set again before the controller runs: the
    // engine's own gearbox may have moved it).
    template <class T>
    void DriveIn(T* controller, int32_t gear)
    {
        Frame([&] {
            car.engine->gear = gear;
            controller->Update();
        });
    }
    template <class T>
    void Drive(T* controller, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Frame([&] { controller->Update(); });
    }
    void Hold(bool throttle, bool brake)
    {
        throttle ? Press("t") : Release("t");
        brake ? Press("b") : Release("b");
    }
    OE::Transform* CarTransform() { return Script<OE::GameObject>(car.body)->get_transform(); }

    Car car;
};

struct PedalCase {
    const char* name;
    bool pad;
    bool automatic;
    int32_t gear;
    bool throttle;
    bool brake;
    bool throttlePressed;
    bool brakePressed;
};

}  // namespace C2DriveControllerTests

using C2DriveControllerTests::DriveControllers;
using C2DriveControllerTests::PedalCase;

// The keyboard's pedals swap only in reverse with the automatic gearbox (a
// manual one in reverse drives backwards on the throttle key); the
// gamepad's follow the gear, its brake read on the negative side of its axis.
TEST_F(DriveControllers, ThePedalsByGearAndGearbox)
{
    const PedalCase cases[] = {
        {"keys, automatic, forward", false, true, 2, true, false, true, false},
        {"keys, automatic, reverse", false, true, 0, true, false, false, true},
        {"keys, manual, reverse: the throttle key drives backwards", false, false, 0, true, false, true, false},
        {"keys, manual, reverse, brake key", false, false, 0, false, true, false, true},
        {"pad, forward, throttle", true, true, 2, true, false, true, false},
        {"pad, forward, brake", true, true, 2, false, true, false, true},
        {"pad, forward, both: throttle only", true, true, 2, true, true, true, false},
        {"pad, reverse, throttle: brake", true, true, 0, true, false, false, true},
        {"pad, reverse, brake at -1 without throttle: throttle", true, true, 0, false, true, true, false},
    };
    auto* keys = StartedOn<C2FreeDriveController>();
    auto* pad = OnPad(AddScript<C2GamepadFreeDriveController>(car.body));
    pad->Start();
    for (const PedalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Update is no virtual call: each controller through its own class.
        C2FreeDriveController* controller = c.pad ? pad : keys;
        car.setup->engineSettings->automatic = c.automatic;
        Hold(c.throttle, c.brake);
        c.pad ? DriveIn(pad, c.gear) : DriveIn(keys, c.gear);
        EXPECT_EQ(controller->throttlePressed, c.throttlePressed);
        EXPECT_EQ(controller->brakePressed, c.brakePressed);
        EXPECT_EQ(controller->driveAxis, c.throttle ? 1.0f : 0.0f);
    }
}

// With a manual gearbox the gamepad leaves the pressed flags alone; its
// default analog inputs still drive the car through driveAxis.
TEST_F(DriveControllers, TheGamepadWithAManualGearboxKeepsThePressedFlags)
{
    auto* controller = OnPad(StartedOn<C2GamepadFreeDriveController>());
    car.setup->engineSettings->automatic = false;
    controller->throttlePressed = false;
    controller->brakePressed = true;
    for (int32_t gear : {0, 2})
    {
        Hold(true, gear == 0);
        DriveIn(controller, gear);
        EXPECT_FALSE(controller->throttlePressed);
        EXPECT_TRUE(controller->brakePressed);
    }
    Hold(true, false);
    DriveIn(controller, 2);
    EXPECT_FALSE(controller->digitalInputs);
    EXPECT_FALSE(controller->smoothSteering);
    EXPECT_EQ(controller->driveAxis, 1.0f);
    EXPECT_EQ(car.engine->throttle, 1.0f);
}

TEST_F(DriveControllers, BeforeTheStartOnlyTheKeyboardRaceControllerHoldsTheHandbrake)
{
    auto* human = StartedOn<C2HumanRaceController>();
    Press("t");
    Drive(human);
    EXPECT_EQ(car.engine->handbrake, 1.0f);
    EXPECT_EQ(car.engine->gear, 1);
    EXPECT_FALSE(car.setup->engineSettings->automatic);

    auto* pad = OnPad(StartedOn<C2GamepadRaceController>());
    Drive(pad);
    EXPECT_EQ(car.engine->handbrake, 0.0f);
    EXPECT_EQ(car.engine->gear, 1);
    Press("h");
    Drive(pad);
    EXPECT_EQ(car.engine->handbrake, 1.0f) << "unless the handbrake axis is pressed";
}

TEST_F(DriveControllers, TheRaceControllersTakeFirstGearOnceAndCoastAfterTheFinish)
{
    race->racing = true;
    auto* human = StartedOn<C2HumanRaceController>();
    Press("t");
    Drive(human);
    EXPECT_EQ(car.engine->gear, 2);
    EXPECT_TRUE(human->race->raceStartLatched);
    EXPECT_TRUE(car.setup->engineSettings->automatic);
    DriveIn(human, 4);
    EXPECT_EQ(car.engine->gear, 4) << "the engine's own gear changes stand";

    racer->finished = true;
    Press("right");
    Drive(human);
    EXPECT_EQ(human->targetSteer, 0.0f);
    EXPECT_EQ(car.engine->handbrake, 0.5f);
    EXPECT_EQ(car.engine->gear, 1);
}

TEST_F(DriveControllers, WithoutARaceManagerTheRaceControllersFailToStart)
{
    race->get_gameObject()->set_name(ScriptString::NewUtf8("Elsewhere"));
    car = RacingCar({0, 0.62f, 0});
    auto* human = AddScript<C2HumanRaceController>(car.body);
    auto* pad = AddScript<C2GamepadRaceController>(car.body);
    const std::string nullReference =
        "System.NullReferenceException:Object reference not set to an instance of an object";
    EXPECT_EQ(RaisedBy([&] { human->Start(); }), nullReference);
    EXPECT_EQ(RaisedBy([&] { pad->Start(); }), nullReference);
    EXPECT_EQ(RaisedBy([&] { pad->Update(); }), nullReference);
}

TEST_F(DriveControllers, NobodyAtTheControlsHandsTheKeyboardRaceCarToTheAutopilot)
{
    input->SetPersonAtControls(false);
    car = RacingCar({0, 0.62f, 0});
    auto* controller = AddScript<C2HumanRaceController>(car.body);
    // The handover only switches the autopilot's parts: any behaviours do.
    auto* driver = AddScript<C2FreeDriveController>(car.body);
    auto* autopilot = AddScript<C2FreeDriveController>(car.body);
    driver->set_enabled(false);
    autopilot->set_enabled(false);
    racer->playerController = controller;
    racer->autopilotDriver = driver;
    racer->autopilotController = autopilot;
    Step();
    controller->Start();
    EXPECT_TRUE(driver->get_enabled());
    EXPECT_TRUE(autopilot->get_enabled());
    EXPECT_FALSE(controller->get_enabled());
}

// The last waypoint (z = 50) lies behind the car: the route goes on to the
// first (z = 0), so the car lands on the line through the two. The gamepad
// controller's check runs when called after its frame update.
TEST_F(DriveControllers, RespawningPastTheLastWaypointLandsOnTheWayBackToTheFirst)
{
    race->racing = true;
    const auto respawn = [&](auto* controller) {
        racer->started = true;
        Press("r");
        ConsoleCapture console;
        Frame([&] {
            controller->Update();
            if constexpr (std::is_same_v<decltype(controller), C2GamepadRaceController*>)
                controller->CheckRespawn();
        });
        EXPECT_EQ(ConsoleCapture::Count(C2HumanRaceController::kRespawnMessage), 1u);
        EXPECT_TRUE(controller->race->respawnLayerActive);
        RaceTests::ExpectNear(CarTransform()->get_position(), {0.1f, 0.1f, 53.0f}, 2e-3f);
        for (uint32_t layer : DescendantLayers(car.body))
            EXPECT_EQ(layer, kEliminatedLayer);
        Release("r");
    };
    {
        SCOPED_TRACE("keyboard");
        respawn(StartedOn<C2HumanRaceController>({2, 1, 53}));
    }
    {
        SCOPED_TRACE("gamepad");
        respawn(StartedOn<C2GamepadRaceController>({2, 1, 53}));
    }
}

// The race data's player car (its body, wheels and four-wheel drive) on the
// ground: the throttle key held for 2 s after the start takes it past
// 20 km/h, the left key turns it left, and with no key it stays where it
// stood.
TEST_F(DriveControllers, TheKeysDriveTheRaceCarOffTheGridAndTurnIt)
{
    const struct {
        const char* name;
        std::vector<const char*> keys;
        bool drives;
        float turn;  // the sign of the heading's x after the run (left: -x)
    } cases[] = {
        {"no key", {}, false, 0.0f},
        {"throttle", {"t"}, true, 0.0f},
        {"throttle and left", {"t", "left"}, true, -1.0f},
    };
    race->racing = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        car = RacingCar({20.0f * static_cast<float>(&c - cases), 0.62f, 0});
        car.setup->driveType = 2;
        auto* controller = AddScript<C2HumanRaceController>(car.body);
        Step();
        controller->Start();
        racer->started = true;
        const OE::Vector3 start = CarTransform()->get_position();
        for (const char* key : c.keys)
            Press(key);
        Drive(controller, static_cast<int>(2.0f / kStep));
        for (const char* key : c.keys)
            Release(key);
        const float moved = OE::Vector3::DistanceBetween(CarTransform()->get_position(), start);
        const float heading = CarTransform()->get_forwardDirection().x;
        if (c.drives)
        {
            EXPECT_GT(car.engine->speedKmh, 20.0f);
            EXPECT_GT(moved, 5.0f);
        }
        else
        {
            EXPECT_LT(car.engine->speedKmh, 1.0f);
            EXPECT_LT(moved, 0.05f);
        }
        if (c.turn < 0.0f)
            EXPECT_LT(heading, -0.1f);
        else
            EXPECT_NEAR(heading, 0.0f, 0.02f);
        Script<OE::GameObject>(car.body)->set_active(false);
    }
}
