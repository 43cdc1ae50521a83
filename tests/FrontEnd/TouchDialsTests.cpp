// orvane-test: game-scripts
// The touch-turned controls: the race HUD's steering wheel (grab without a
// jump, the stops at half a turn and the re-anchored grab, the spring back
// after release, a touch on the centre, a touch of no number) and the menus'
// rotary dial (its value, the fill, the stops at either end, the wrapped
// delta across the half-turn line, the change message).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/RotaryDial.h"
#include "Scripts/FrontEnd/SteeringWheelControl.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace TouchDialsTests {

namespace OE = OrvaneEngine;
using FrontEnd::RotaryDial;
using FrontEnd::SteeringWheelControl;
using Pelk::UICamera;
using RaceTests::Add;
using RaceTests::NewObject;

// Turns degrees into radians for TouchAt. The angle checks allow at least 1e-3 degrees where they
// are not exact, far more than the rounding of this value.
constexpr float kPi = 3.14159265f;

// A camera at (0, 0, -10) looking at the control at the origin, which lands
// on the middle of a 200 x 200 window; touches go around it.
class TouchControls : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 200.0f));
        OE::GameObject* eye = Root("Eye");
        eye->get_transform()->set_position(OE::Vector3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<OE::Camera>();
        // One pointer state serves the whole test. A control keeps the pointer it was pressed
        // with, so changing screenPos is enough to move the finger; no further press is needed.
        pointer = UICamera::PointerState::New();
    }
    void TearDown() override
    {
        // The current pointer is static and would outlive the scene its state belongs to. Press
        // clears it too, but not if OnPress throws.
        UICamera::currentPointer = nullptr;
        PelkTestScene::Scene::TearDown();
    }
    // The touch at `degrees` (counter-clockwise from the right) around the
    // control's screen position, 40 pixels out.
    void TouchAt(float degrees)
    {
        const OE::Vector3 centre = camera->WorldToScreenPoint(OE::Vector3(0.0f, 0.0f, 0.0f));
        const float a = degrees * kPi / 180.0f;
        // With the centre at (100, 100), 0 degrees is (140, 100) and 90 degrees is (100, 140).
        pointer->screenPos = OE::Vector2(centre.x + 40.0f * std::cos(a), centre.y + 40.0f * std::sin(a));
    }
    // A template, so that the wheel and the dial can share it. The current pointer is set for the
    // length of OnPress and no longer, so a control must take hold of its touch there and not look
    // it up in a later update.
    template <class T>
    void Press(T* control, bool pressed)
    {
        UICamera::currentPointer = pointer;
        control->OnPress(pressed);
        UICamera::currentPointer = nullptr;
    }

    OE::Camera* camera = nullptr;
    UICamera::PointerState* pointer = nullptr;
};

class Wheel : public TouchControls {
protected:
    void SetUp() override
    {
        TouchControls::SetUp();
        wheel = Root("Wheel")->AddComponent<SteeringWheelControl>();
        wheel->uiCamera = camera;
    }
    // Read from the transform, to prove that the turn reaches the screen and not just the angle
    // field. Euler angles read back from 0 to 360, so the tests compare it at positive angles and
    // check -45 on the field instead.
    float Shown() { return wheel->get_transform()->get_localEulerAngles().z; }

    SteeringWheelControl* wheel = nullptr;
};

TEST_F(Wheel, TheGrabDoesNotJumpAndTheWheelFollowsTheTouchCounterClockwisePositive)
{
    TouchAt(0.0f);
    Press(wheel, true);
    EXPECT_EQ(wheel->touch, pointer);
    // The finger has not moved since the press, so the wheel must not either.
    wheel->Update();
    EXPECT_NEAR(wheel->angle, 0.0f, 1e-3f);
    TouchAt(30.0f);
    wheel->Update();
    EXPECT_NEAR(wheel->angle, 30.0f, 1e-3f);
    EXPECT_NEAR(Shown(), 30.0f, 1e-3f);
    // Steering is the angle divided by -180, so a counter-clockwise turn is negative: 30 gives
    // about -0.167.
    EXPECT_NEAR(wheel->GetSteering(), 30.0f / -180.0f, 1e-5f);
    TouchAt(-45.0f);
    wheel->Update();
    EXPECT_NEAR(wheel->angle, -45.0f, 1e-3f);
}

TEST_F(Wheel, ItStopsAtHalfATurnAndTheReanchoredGrabTurnsBackAtOnce)
{
    TouchAt(0.0f);
    Press(wheel, true);
    // The finger moves in small steps, and 170 is still short of the stop, so the wheel's angle
    // equals the touch's.
    for (float degrees = 10.0f; degrees <= 170.0f; degrees += 10.0f) {
        TouchAt(degrees);
        wheel->Update();
    }
    EXPECT_NEAR(wheel->angle, 170.0f, 1e-2f);
    // The touch runs on to 230 while the wheel is held at exactly 180.
    for (float degrees : {190.0f, 210.0f, 230.0f}) {
        TouchAt(degrees);
        wheel->Update();
        EXPECT_EQ(wheel->angle, 180.0f) << degrees;
    }
    EXPECT_FLOAT_EQ(wheel->GetSteering(), -1.0f);
    // The finger comes back by 10 degrees but is still past the stop. Without the new anchor the
    // wheel would stay at 180 until the touch itself had returned below it.
    TouchAt(220.0f);
    wheel->Update();
    EXPECT_LT(wheel->angle, 180.0f);

    // The other way round stops at -180.
    wheel->angle = 0.0f;
    // The turn is kept both in the angle field and in the transform, so both are put back before
    // the next grab.
    wheel->get_transform()->set_eulerAngles(OE::Vector3(0.0f, 0.0f, 0.0f));
    TouchAt(0.0f);
    Press(wheel, true);
    // The stop is reached at -180; the steps from -200 to -260 push against it.
    for (float degrees = -20.0f; degrees >= -260.0f; degrees -= 20.0f) {
        TouchAt(degrees);
        wheel->Update();
        EXPECT_GE(wheel->angle, -180.0f);
    }
    EXPECT_EQ(wheel->angle, -180.0f);
    EXPECT_FLOAT_EQ(wheel->GetSteering(), 1.0f);
}

TEST_F(Wheel, ReleasedItSpringsBackByAFactorEachFrameAndSteersNothingAtOnce)
{
    wheel->angle = 90.0f;
    // Set without a touch, which is enough here because Release comes before the first update.
    wheel->pressed = true;
    EXPECT_FLOAT_EQ(wheel->GetSteering(), -0.5f);
    wheel->Release();
    // Steering drops to zero at once although the wheel still stands at 90 and needs further
    // frames to turn back.
    EXPECT_EQ(wheel->GetSteering(), 0.0f);
    std::vector<float> angles;
    for (int i = 0; i < 3; ++i) {
        wheel->Update();
        angles.push_back(wheel->angle);
        EXPECT_EQ(wheel->GetSteering(), 0.0f);
    }
    // Each update multiplies the angle by 0.88: 90 becomes 79.2, then 69.696, then 61.33248.
    EXPECT_NEAR(angles[0], 79.2f, 1e-4f);
    EXPECT_NEAR(angles[1], 69.696f, 1e-4f);
    EXPECT_NEAR(angles[2], 61.33248f, 1e-4f);
    EXPECT_NEAR(Shown(), 61.33248f, 1e-3f);

    // Hidden while held, it lets go.
    wheel->pressed = true;
    // A disabled control may get no release message, so disabling has to clear the press by
    // itself.
    wheel->set_enabled(false);
    EXPECT_FALSE(wheel->pressed);
}

TEST_F(Wheel, ATouchOnTheCentreGivesZeroAndOneOfNoNumberLetsGoWithAnError)
{
    const OE::Vector3 centre = camera->WorldToScreenPoint(OE::Vector3(0.0f, 0.0f, 0.0f));
    // At the centre the direction from wheel to touch has no length and therefore no angle. Zero
    // must come out, for the grab offset as well as for the angle.
    pointer->screenPos = OE::Vector2(centre.x, centre.y);
    Press(wheel, true);
    wheel->Update();
    EXPECT_EQ(wheel->angle, 0.0f);
    EXPECT_EQ(wheel->grabOffset, 0.0f);

    // The wheel is still held from the press above. Field and transform are set to the same 40
    // degrees, so any write by the failing update would show.
    wheel->angle = 40.0f;
    wheel->get_transform()->set_eulerAngles(OE::Vector3(0.0f, 0.0f, 40.0f));
    pointer->screenPos = OE::Vector2(std::numeric_limits<float>::quiet_NaN(), 10.0f);
    EXPECT_EQ(RaisedBy([&] { wheel->Update(); }),
              "System.ArgumentException:Wheel (SteeringWheelControl): The touch angle around the wheel is not a finite "
              "number");
    // The error has to let go of the wheel, or the next update would raise it again. The angle
    // keeps its 40 degrees, so the check on the touch comes before anything is written.
    EXPECT_FALSE(wheel->pressed);
    EXPECT_NEAR(Shown(), 40.0f, 1e-3f);
    EXPECT_EQ(wheel->angle, 40.0f);
}

// Counts the change messages it receives.
class DialListener : public OE::ScriptBehaviour {
public:
    int32_t changes = 0;
    RotaryDial* last = nullptr;
    // Reached by name through the dial's change message, with the dial itself as the argument.
    void OnDialTurned(RotaryDial* dial)
    {
        ++changes;
        last = dial;
    }
};

class Dial : public TouchControls {
protected:
    void SetUp() override
    {
        TouchControls::SetUp();
        OE::GameObject* go = Root("Dial");
        dial = go->AddComponent<RotaryDial>();
        dial->dialCamera = camera;
        dial->knob = NewObject("Knob", go)->get_transform();
        fill = Add<Pelk::PelkSprite>(NewObject("Fill", go));
        dial->fillSprite = fill;
    }
    // The direction has to be set before Start, which derives maxAngle and the sprite's fill
    // direction from it. A test can call this again to turn the dial round.
    void Start(bool clockwise)
    {
        dial->clockwise = clockwise;
        dial->Start();
    }
    // Turns the held dial along the touch angles, one update each.
    void Turn(float from, float to, float step)
    {
        // Both ends are included, and the sign of the step picks the comparison. A step of 0 must
        // not be passed, as the loop would not move on.
        for (float degrees = from; step > 0.0f ? degrees <= to : degrees >= to; degrees += step) {
            TouchAt(degrees);
            dial->Update();
        }
    }

    RotaryDial* dial = nullptr;
    Pelk::PelkSprite* fill = nullptr;
};

TEST_F(Dial, SetValueTurnsTheKnobAndHalfFillsTheSpriteOnTheNextUpdate)
{
    Start(true);
    EXPECT_EQ(dial->maxAngle, -360.0f);
    EXPECT_TRUE(fill->get_invertFill());
    dial->SetValue(0.5f);
    // Half of the clockwise maximum: 0.5 * -360 = -180.
    EXPECT_EQ(dial->angle, -180.0f);
    EXPECT_EQ(fill->get_fillAmount(), 1.0f) << "not before the update";
    dial->Update();
    EXPECT_FLOAT_EQ(fill->get_fillAmount(), 0.5f);
    // The absolute value is taken because a half turn can be written as 180 or as -180.
    EXPECT_NEAR(std::fabs(dial->knob->get_transform()->get_eulerAngles().z), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(dial->GetValue(), 0.5f);

    // A second Start has to replace both the limit and the fill direction left by the first.
    Start(false);
    EXPECT_EQ(dial->maxAngle, 360.0f);
    EXPECT_FALSE(fill->get_invertFill());
}

TEST_F(Dial, TurnedTheWrongWayAtZeroItStaysAndTurnsBackAtOnce)
{
    Start(true);
    TouchAt(0.0f);
    Press(dial, true);
    // The angle is held at 0, but the last touch angle must still follow the finger to 40.
    Turn(10.0f, 40.0f, 10.0f);  // counter-clockwise
    EXPECT_EQ(dial->angle, 0.0f);
    // From 40 to 30 is a change of -10, which the dial takes up at once. If the blocked 40 degrees
    // had been added up, they would have to be undone first.
    Turn(30.0f, 30.0f, 1.0f);  // 10 degrees back, clockwise
    EXPECT_NEAR(dial->angle, -10.0f, 1e-3f);
}

TEST_F(Dial, PastTheLastTurnItStopsFullyFilledAndTheHalfTurnLineDoesNotJump)
{
    Start(true);
    TouchAt(0.0f);
    Press(dial, true);
    // Twelve steps of -30 reach -360; the last two push against the stop.
    Turn(-30.0f, -420.0f, -30.0f);
    EXPECT_EQ(dial->angle, -360.0f);
    EXPECT_FLOAT_EQ(fill->get_fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(dial->GetValue(), 1.0f);

    // Counter-clockwise: the finger passes the 180-degree line around the knob.
    dial->angle = 0.0f;
    // Knob and angle are put back together, before Start changes the direction.
    dial->knob->get_transform()->set_eulerAngles(OE::Vector3(0.0f, 0.0f, 0.0f));
    Start(false);
    TouchAt(0.0f);
    Press(dial, true);
    Turn(20.0f, 160.0f, 20.0f);
    // Measured from -180 to 180, the touch jumps from 160 to -170, a difference of -330. Wrapped
    // by a full turn that is the 30 degrees the finger really moved, so 160 + 30 = 190.
    TouchAt(190.0f);
    dial->Update();
    EXPECT_NEAR(dial->angle, 190.0f, 1e-2f);
    Press(dial, false);
    // The touch moves far away after the release, so a dial still following it would be seen to
    // turn.
    TouchAt(0.0f);
    dial->Update();
    EXPECT_NEAR(dial->angle, 190.0f, 1e-2f) << "released, the knob stays";
}

TEST_F(Dial, WhileHeldTheChangeMessageGoesOutEveryFrame)
{
    auto* listener = Add<DialListener>(Root("Listener"));
    dial->changeTarget = listener->get_gameObject();
    dial->changeMessage = RaceTests::Text("OnDialTurned");
    Start(true);
    // An update with nobody holding the dial sends no message.
    dial->Update();
    EXPECT_EQ(listener->changes, 0);
    TouchAt(90.0f);
    Press(dial, true);
    // The touch stays at 90 degrees through the three updates, so the messages depend on the hold
    // and not on a changed angle.
    for (int i = 0; i < 3; ++i)
        dial->Update();
    EXPECT_EQ(listener->changes, 3) << "also when the angle did not change";
    EXPECT_EQ(listener->last, dial);
    dial->changeMessage = RaceTests::Text("");
    dial->Update();
    EXPECT_EQ(listener->changes, 3);
}

}  // namespace TouchDialsTests

// Registered so that the script runtime can find OnDialTurned by the text in changeMessage. It
// stands outside the namespace and so uses full names.
ORVANE_SCRIPT_CLASS(TouchDialsTests::DialListener, OrvaneEngine::ScriptBehaviour, FIELD(changes), FIELD(last),
                    METHOD(OnDialTurned));
