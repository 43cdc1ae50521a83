// orvane-test: game-scripts
// The legacy keyboard controllers: the free-drive throttle with traction
// control and the shift override, arrows steering right when both are held,
// the race controller's instant throttle and brake release, its start-up,
// its handover to the autopilot when nobody is at the controls, and its
// respawn on a closed route.
#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Racing/DriverTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/Car/LegacyFreeDriveController.h"
#include "Scripts/Racing/Car/LegacyHumanController.h"

namespace LegacyTests {

// Stand-ins for the AI racer and the AI car controller: the handover only
// switches them.
class StandInDriver : public OrvaneEngine::ScriptBehaviour {};
class StandInController : public OrvaneEngine::ScriptBehaviour {};

}  // namespace LegacyTests

ORVANE_SCRIPT_CLASS(LegacyTests::StandInDriver, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(LegacyTests::StandInController, OrvaneEngine::ScriptBehaviour);

using Racing::LegacyFreeDriveController;
using Racing::LegacyHumanController;

namespace {

class Legacy : public DriverScene {
protected:
    // A car at rest in the air (no gravity) with a started controller of class T.
    template <class T>
    T* StartedOn(Vector3f position)
    {
        car = RacingCar(position);
        BodyOf(car.body)->SetUseGravity(false);
        T* controller = AddScript<T>(car.body);
        Step();
        controller->Start();
        return controller;
    }
    // A frame in which the engine reports the given slip ratio to the controller.
    template <class T>
    void Drive(T* controller, float slip = 0.0f, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Frame([&] {
                car.engine->averageSlipRatio = slip;
                controller->Update();
            });
    }
    OE::Transform* CarTransform() { return Script<OE::GameObject>(car.body)->get_transform(); }

    Car car;
};

}  // namespace

TEST_F(Legacy, FreeDriveTractionControlCutsASlippingThrottleButLeftShiftRampsAnyway)
{
    auto* controller = StartedOn<LegacyFreeDriveController>({0, 0.62f, 0});
    Press("up");
    Drive(controller, 0.0f, 10);
    EXPECT_FLOAT_EQ(controller->throttle, 10 * kStep / 1.0f);
    Drive(controller, 0.1f);
    EXPECT_EQ(controller->throttle, 0.0f) << "a slip of 0.1 already counts";
    EXPECT_EQ(car.engine->throttle, 0.0f);

    Press("left shift");
    Drive(controller, 0.5f, 5);
    EXPECT_FLOAT_EQ(controller->throttle, 5 * kStep / 1.0f) << "whatever the slip";

    Release("left shift");
    controller->tractionControl = false;
    const float before = controller->throttle;
    Drive(controller, 0.5f);
    EXPECT_FLOAT_EQ(controller->throttle, before + kStep / 10.0f) << "the slipping press time";
}

TEST_F(Legacy, BothArrowsSteerRight)
{
    auto* controller = StartedOn<LegacyFreeDriveController>({0, 0.62f, 0});
    Press("left");
    Press("right");
    Drive(controller);
    EXPECT_GT(controller->steer, 0.0f);
    EXPECT_EQ(car.engine->steering, controller->steer);
}

TEST_F(Legacy, TheRaceControllerGivesFullThrottleAtOnceAndLetsTheBrakeGoAtOnce)
{
    race->racing = true;
    auto* controller = StartedOn<LegacyHumanController>({0, 0.62f, 0});
    Press("t");
    Drive(controller);
    EXPECT_EQ(controller->throttle, 1.0f);
    EXPECT_EQ(car.engine->throttle, 1.0f);
    EXPECT_EQ(car.engine->gear, 2) << "first gear on the first racing frame";

    Press("b");
    Drive(controller, 0.0f, 5);
    EXPECT_EQ(controller->throttle, 1.0f) << "both pedals work together";
    EXPECT_FLOAT_EQ(controller->brake, 5 * kStep / 1.0f);
    Release("b");
    Drive(controller);
    EXPECT_EQ(controller->brake, 0.0f);

    controller->throttleScale = 0.5f;
    Drive(controller);
    EXPECT_EQ(car.engine->throttle, 0.5f);
}

TEST_F(Legacy, TheRaceControllerHoldsTheCarBeforeTheStartAndScalesTheInertia)
{
    car = RacingCar({0, 0.62f, 0});
    BodyOf(car.body)->SetUseGravity(false);
    auto* controller = AddScript<LegacyHumanController>(car.body);
    Step();
    auto* body = Script<OE::Rigidbody>(BodyOf(car.body));
    const OE::Vector3 inertia = body->get_inertiaTensor();
    const OE::Vector3 centre = body->get_centerOfMass();
    controller->Start();
    RaceTests::ExpectNear(body->get_inertiaTensor(), inertia * car.setup->inertiaFactor, 1e-3f);
    RaceTests::ExpectNear(body->get_centerOfMass(), centre);

    Press("h");
    Press("right");
    Drive(controller);
    EXPECT_EQ(car.engine->handbrake, 1.0f);
    EXPECT_EQ(car.engine->gear, 1);
    EXPECT_EQ(car.engine->steering, 0.0f);
    EXPECT_FALSE(car.setup->engineSettings->automatic);
}

// Nobody at the controls: the start switches the car's autopilot on and the
// controller off, and leaves the car's body as it was. A person there, or a
// car without an autopilot, keeps the controller driving.
TEST_F(Legacy, TheRaceControllerHandsTheCarToTheAutopilotWhenNobodyIsAtTheControls)
{
    const struct {
        const char* name;
        bool person;
        bool autopilot;
        bool handedOver;
    } cases[] = {
        {"nobody, with an autopilot", false, true, true},
        {"a person, with an autopilot", true, true, false},
        {"nobody, without an autopilot", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input->SetPersonAtControls(c.person);
        car = RacingCar({0, 0.62f, 0});
        auto* controller = AddScript<LegacyHumanController>(car.body);
        auto* driver = AddScript<LegacyTests::StandInDriver>(car.body);
        auto* autopilot = AddScript<LegacyTests::StandInController>(car.body);
        driver->set_enabled(false);
        autopilot->set_enabled(false);
        racer->playerController = controller;
        if (c.autopilot) {
            racer->autopilotDriver = driver;
            racer->autopilotController = autopilot;
        }
        Step();
        auto* body = Script<OE::Rigidbody>(BodyOf(car.body));
        const OE::Vector3 inertia = body->get_inertiaTensor();
        controller->Start();
        EXPECT_EQ(driver->get_enabled(), c.handedOver);
        EXPECT_EQ(autopilot->get_enabled(), c.handedOver);
        EXPECT_EQ(controller->get_enabled(), !c.handedOver);
        RaceTests::ExpectNear(body->get_inertiaTensor(), c.handedOver ? inertia : inertia * car.setup->inertiaFactor,
                              1e-3f);
    }
}

TEST_F(Legacy, WithoutARaceManagerTheStartFails)
{
    race->get_gameObject()->set_name(ScriptString::NewUtf8("Elsewhere"));
    car = RacingCar({0, 0.62f, 0});
    auto* controller = AddScript<LegacyHumanController>(car.body);
    EXPECT_EQ(RaisedBy([&] { controller->Start(); }),
              "System.NullReferenceException:Object reference not set to an instance of an object");
}

TEST_F(Legacy, RespawningPastTheLastWaypointLandsOnTheWayBackToTheFirst)
{
    race->racing = true;
    auto* controller = StartedOn<LegacyHumanController>({2, 1, 53});
    racer->started = true;
    Press("r");
    {
        ConsoleCapture console;
        Drive(controller);
        EXPECT_EQ(ConsoleCapture::Count(LegacyHumanController::kRespawnMessage), 1u);
    }
    // The last waypoint (z = 50) lies behind the car: the route goes on to
    // the first (z = 0), so the car lands on the line through the two.
    RaceTests::ExpectNear(CarTransform()->get_position(), {0.1f, 0.1f, 53.0f}, 2e-3f);
    EXPECT_TRUE(controller->respawnLayerActive);
    for (uint32_t layer : DescendantLayers(car.body))
        EXPECT_EQ(layer, kEliminatedLayer);
}
