// orvane-test: game-scripts
// The touch driving controller: pedals with and without autoAccelerate by
// gear, steering from the on-screen wheel or the buttons, the tilt through
// its curve (symmetric in x mode), and the start without a touch manager.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "Racing/DriverTestSupport.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/Racing/Car/C2MobileFreeDriveController.h"
#include "Scripts/Racing/Input/TouchControl.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"

using Racing::C2MobileFreeDriveController;
using Racing::TouchControl;
using Racing::TouchDriveManager;

namespace C2MobileFreeDriveControllerTests {

// Fixture in which pressing a control, running a frame and reading the controller's fields is one
// chain. SetUp leaves both the manager and the controller started, so a test that needs a failed
// start adds a second controller of its own.
class MobileFreeDrive : public DriverScene {
protected:
    // A touch manager with a wheel, throttle, brake and the two steering
    // buttons; a car in the air (no gravity) with a started controller.
    void SetUp() override
    {
        DriverScene::SetUp();
        GameObject* host = Node(C2MobileFreeDriveController::kManagerObjectName);
        manager = AddScript<TouchDriveManager>(host);
        // The order here is the index into `controls`, and the tests index that array by the
        // controller's role constants. Slot and role must stay in step: move an entry and Hold
        // presses a different control from the one its role names.
        OE::Component** slots[] = {&manager->control7, &manager->control1, &manager->control2,
                                   &manager->control3, &manager->control4};
        // One control goes into both the manager's slot and the fixture's array, so a press made
        // through `controls` reaches the object the manager holds.
        for (int i = 0; i < 5; ++i)
            *slots[i] = controls[i] = AddScript<TouchControl>(Node("Control", host));
        manager->Start();
        car = RacingCar({0, 0.62f, 0});
        BodyOf(car.body)->SetUseGravity(false);
        controller = AddScript<C2MobileFreeDriveController>(car.body);
        Step();
        controller->Start();
    }
    // The gear is set inside the frame, right before Update, so that a gear change by the engine
    // earlier on cannot decide which pedal case runs.
    void DriveIn(int32_t gear)
    {
        Frame([&] {
            car.engine->gear = gear;
            controller->Update();
        });
    }
    // A press lasts until it is released by another call; nothing resets it between frames.
    void Hold(int32_t role, bool pressed) { controls[role]->SetPressed(pressed); }
    static OE::AnimationCurve* Curve(std::initializer_list<OE::Keyframe> keys)
    {
        auto* array = Array<OE::Keyframe>::New(static_cast<int32_t>(keys.size()));
        int32_t i = 0;
        for (const OE::Keyframe& key : keys)
            (*array)[static_cast<uintptr_t>(i++)] = key;
        return OE::AnimationCurve::New(array);
    }

    TouchDriveManager* manager = nullptr;
    TouchControl* controls[5] = {};
    Car car;
    C2MobileFreeDriveController* controller = nullptr;
};

}  // namespace C2MobileFreeDriveControllerTests

using C2MobileFreeDriveControllerTests::MobileFreeDrive;

// Gear 0 stands for reverse and 2 for forward. In reverse the two buttons trade places, and with
// autoAccelerate the idle state presses a pedal by itself: the throttle going forward, the brake
// in reverse.
TEST_F(MobileFreeDrive, PedalsFollowTheGearWithAndWithoutAutoAccelerate)
{
    const struct {
        const char* name;
        bool autoAccelerate;
        int32_t gear;
        bool throttle;
        bool brake;
        bool throttlePressed;
        bool brakePressed;
    } cases[] = {
        {"auto, forward, both held: brake only", true, 2, true, true, false, true},
        {"auto, forward, nothing held: throttle", true, 2, false, false, true, false},
        {"auto, reverse, brake held: throttle", true, 0, false, true, true, false},
        {"auto, reverse, nothing held: brake", true, 0, false, false, false, true},
        {"buttons, forward, throttle", false, 2, true, false, true, false},
        {"buttons, reverse, throttle: brake", false, 0, true, false, false, true},
        {"buttons, reverse, brake: throttle", false, 0, false, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        controller->autoAccelerate = c.autoAccelerate;
        // Both buttons are written for every row, since the rows share one controller and a press
        // left from the row before would change the result.
        Hold(C2MobileFreeDriveController::kThrottle, c.throttle);
        Hold(C2MobileFreeDriveController::kBrake, c.brake);
        DriveIn(c.gear);
        EXPECT_EQ(controller->throttlePressed, c.throttlePressed);
        EXPECT_EQ(controller->brakePressed, c.brakePressed);
        EXPECT_EQ(controller->autoAccelerate, c.autoAccelerate) << "a manager not reporting keeps the setting";
    }
}

TEST_F(MobileFreeDrive, SteersByTheWheelOrElseByTheButtons)
{
    controls[C2MobileFreeDriveController::kWheel]->SetWheelValue(0.25f);
    // The left button is held against the wheel on purpose: a result of 0.25 and not -1 shows that
    // the wheel wins.
    Hold(C2MobileFreeDriveController::kSteerLeft, true);
    DriveIn(2);
    EXPECT_EQ(controller->targetSteer, 0.25f);

    // The wheel still stands at 0.25 from here on, so the -1, 1 and 0 below also show that its
    // value is ignored.
    controller->useSteeringWheel = false;
    DriveIn(2);
    EXPECT_EQ(controller->targetSteer, -1.0f);
    Hold(C2MobileFreeDriveController::kSteerLeft, false);
    Hold(C2MobileFreeDriveController::kSteerRight, true);
    DriveIn(2);
    EXPECT_EQ(controller->targetSteer, 1.0f);
    Hold(C2MobileFreeDriveController::kSteerRight, false);
    // With both buttons up the target returns to 0 and does not keep the last side.
    DriveIn(2);
    EXPECT_EQ(controller->targetSteer, 0.0f);
}

// In x mode the curve answers for the size of the tilt and the side comes
// from its sign; inverted, it is the negated curve of the signed tilt.
TEST_F(MobileFreeDrive, TheTiltCurveInXModeIsSymmetric)
{
    controller->useTiltCurve = true;
    // The two halves differ, reaching -0.2 on the left but 1 on the right, so reading the wrong
    // half gives a different number.
    controller->tiltCurve = Curve({{-1.0f, -0.2f}, {0.0f, 0.0f}, {1.0f, 1.0f}});
    controller->tiltOnXAxis = true;
    // Expected values come from the curve itself, which keeps the test independent of how it
    // interpolates between keys.
    const float curved = controller->tiltCurve->Evaluate(0.5f);
    // The 0.9 on y must have no effect in x mode.
    EXPECT_FLOAT_EQ(controller->TiltSteer({0.5f, 0.9f, 0}), curved);
    EXPECT_FLOAT_EQ(controller->TiltSteer({-0.5f, 0.9f, 0}), -curved);

    controller->invertTilt = true;
    EXPECT_FLOAT_EQ(controller->TiltSteer({0.5f, 0, 0}), -curved);
    // Here the left half is read, at -0.5, and then negated, so inverted steering is not symmetric
    // as it is above.
    EXPECT_FLOAT_EQ(controller->TiltSteer({-0.5f, 0, 0}), -controller->tiltCurve->Evaluate(-0.5f));

    controller->tiltOnXAxis = false;
    controller->invertTilt = false;
    // Off x mode the signed y goes straight into the curve, and now the 0.9 on x must be ignored.
    EXPECT_FLOAT_EQ(controller->TiltSteer({0.9f, -0.5f, 0}), controller->tiltCurve->Evaluate(-0.5f));
    controller->useTiltCurve = false;
    controller->tiltSensitivity = 3.0f;
    EXPECT_FLOAT_EQ(controller->TiltSteer({0, 0.5f, 0}), 0.75f);
    EXPECT_FLOAT_EQ(controller->TiltSteer({0, -1.0f, 0}), -1.0f) << "clamped";
}

TEST_F(MobileFreeDrive, WithoutAManagerObjectTheStartWarnsAndEveryFrameFails)
{
    // The manager lives on under another name, which is enough for a controller started from now
    // on to miss it.
    manager->get_gameObject()->set_name(ScriptString::NewUtf8("Elsewhere"));
    auto* lost = AddScript<C2MobileFreeDriveController>(BuildCar("Lost", {20, 0.62f, 0}).body);
    {
        ConsoleCapture console;
        lost->Start();
        EXPECT_EQ(ConsoleCapture::Count(C2MobileFreeDriveController::kNoManagerObject), 1u);
    }
    // Start warns without raising, so the failure first shows in Update; the second pass proves
    // that it repeats.
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(RaisedBy([&] { lost->Update(); }),
                  "System.NullReferenceException:Object reference not set to an instance of an object");
}

TEST_F(MobileFreeDrive, AnObjectUnderTheFirstNameWithoutAManagerIsAnError)
{
    // A bare object takes the name and the real manager gives it up, both before Start looks. The
    // object is then found but carries no manager, which logs a different message from the case
    // above.
    Node(C2MobileFreeDriveController::kManagerObjectName);
    manager->get_gameObject()->set_name(ScriptString::NewUtf8("Elsewhere"));
    auto* lost = AddScript<C2MobileFreeDriveController>(BuildCar("Lost", {20, 0.62f, 0}).body);
    ConsoleCapture console;
    lost->Start();
    EXPECT_EQ(ConsoleCapture::Count(C2MobileFreeDriveController::kNoManager), 1u);
    EXPECT_EQ(lost->touchManager, nullptr);
}
