// orvane-test: game-scripts
// The driving input: the six button layouts of the options, the outputs of
// held buttons with and without auto-accelerate, tilt steering through the
// curve and the sensitivity, a held button hidden or disabled, and unset
// fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEnd/FrontEndTestSupport.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/FrontEnd/PressState.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "UIToolkit/PelkTestScene.h"
#include "UIToolkit/UICameraTestScene.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace TouchTiltInputTests {

using FrontEnd::PressState;
using FrontEnd::TouchTiltInput;
using RaceTests::Add;
using RaceTests::NewObject;
namespace OE = OrvaneEngine;

// The ten buttons in field order, by the names the layouts are told in.
const char* const kButtonNames[] = {"left",       "right",     "rightAuto",    "accel",        "accelAlt",
                                    "brake",      "brakeAuto", "brakeTilt",    "brakeTiltAlt", "brakeAutoAlt"};

// value = time on [0, 1].
OE::AnimationCurve* LinearCurve()
{
    // A slope of 1 on both sides of both keys makes the curve the straight line between them. The
    // expected steering can then be worked out by hand, as a tilt of 0.2 leaves the curve as 0.2.
    auto* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0.0f, 0.0f, 1.0f, 1.0f);
    (*keys)[1] = OE::Keyframe(1.0f, 1.0f, 1.0f, 1.0f);
    return OE::AnimationCurve::New(keys);
}

// Drives the input without screen or event camera: tests press buttons by calling OnPress, change
// options in the save data, and call Start, Refresh and Update themselves, so the order of steps
// is theirs to choose.
class TouchTiltDriving : public PelkTestScene::Scene {
protected:
    TouchTiltDriving() : documents("touch-tilt-input") {}

    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        // Fresh save data for each test, because the holder is reached through a shared instance
        // and the tests write to its options.
        FrontEnd::SaveDataHolder::get_Instance()->data = FrontEnd::SaveData::New();
        // Fetched back from the holder, so that a test's writes go to the data the input reads.
        save = FrontEnd::SaveDataHolder::get_Instance()->GetData();
        OE::GameObject* root = Root("Race Input");
        input = Add<TouchTiltInput>(root);
        // The order must match kButtonNames: Button() and Shown() turn an index into a name, and a
        // swapped pair would check the wrong button.
        PressState** fields[] = {&input->leftButton,      &input->rightButton,        &input->rightButtonAuto,
                                 &input->accelButton,     &input->accelButtonAlt,     &input->brakeButton,
                                 &input->brakeButtonAuto, &input->brakeButtonTilt,    &input->brakeButtonTiltAlt,
                                 &input->brakeButtonAutoAlt};
        // Each button sits on a child object of its own, so that a layout can show or hide it
        // alone.
        for (int i = 0; i < 10; ++i)
            *fields[i] = buttons[i] = Add<PressState>(NewObject(kButtonNames[i], root));
        input->tiltCurve = LinearCurve();
        // The motion readings do not belong to the scene. They are cleared before and after, so
        // that a tilt from one test cannot steer the next.
        GetDeviceMotionReadings().ClearAccelerationSamples();
    }
    void TearDown() override
    {
        GetDeviceMotionReadings().ClearAccelerationSamples();
        PelkTestScene::Scene::TearDown();
    }

    // The name must be one from kButtonNames. A wrong one records a failure and gives null, which
    // the callers use without a check.
    PressState* Button(const std::string& name)
    {
        for (int i = 0; i < 10; ++i)
            if (name == kButtonNames[i])
                return buttons[i];
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }
    // Names come out in field order, so expected lists must be written in that order too. Each
    // object's own active flag is read.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        for (int i = 0; i < 10; ++i)
            if (buttons[i]->get_gameObject()->get_activeSelf())
                shown.push_back(kButtonNames[i]);
        return shown;
    }
    // Saves the options and applies the layout in one go. Tests that want the two apart write to
    // the save data directly and leave out the Refresh.
    void Options(bool steerWithButtons, bool autoAccelerate, bool pedalLayout)
    {
        save->steerWithButtons = steerWithButtons;
        save->autoAccelerate = autoAccelerate;
        save->pedalLayout = pedalLayout;
        input->Refresh();
    }
    // The old samples go first, so the reading comes from this one tilt alone.
    void Tilt(float x)
    {
        GetDeviceMotionReadings().ClearAccelerationSamples();
        GetDeviceMotionReadings().AddAccelerationSample({x, -1.0f, 0.0f}, 1.0);
    }

    // Made in the constructor and so before SetUp reaches for the save data holder; as the first
    // member declared here it is also destroyed after the others.
    FrontEndTestSupport::TemporaryDocuments documents;
    FrontEnd::SaveData* save = nullptr;
    TouchTiltInput* input = nullptr;
    // The same components as in the input's fields, kept apart so that a test can unset a field
    // and later put the button back.
    PressState* buttons[10] = {};
};

TEST_F(TouchTiltDriving, DefaultOptionsShowTheAutoLayoutAndAccelerateUntilBrakeIsHeld)
{
    input->Start();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"left", "rightAuto", "brakeAuto"}));
    EXPECT_TRUE(input->steerWithButtons);
    EXPECT_TRUE(input->autoAccelerate);
    EXPECT_TRUE(input->pedalLayout);

    // Nothing is pressed: the throttle comes from auto-accelerate alone.
    input->Update();
    EXPECT_TRUE(input->throttle);
    EXPECT_FALSE(input->brake);
    EXPECT_EQ(input->steer, 0.0f);

    Button("brakeAuto")->OnPress(true);
    input->Update();
    // A held brake beats auto-accelerate, so both outputs are never set together here.
    EXPECT_TRUE(input->brake);
    EXPECT_FALSE(input->throttle);

    Button("brakeAuto")->OnPress(false);
    input->Update();
    EXPECT_TRUE(input->throttle);
    EXPECT_FALSE(input->brake);
}

TEST_F(TouchTiltDriving, EachRowOfTheLayoutTableShowsExactlyItsButtons)
{
    struct Row {
        bool buttons, autoAccelerate, pedals;
        std::vector<std::string> shown;
    };
    // Eight option sets give six layouts. With button steering the pedal choice changes nothing,
    // so rows 1 and 2 agree and so do rows 3 and 4; with tilt steering it picks the alternative
    // pedals.
    const Row rows[] = {
        {true, false, true, {"left", "right", "accel", "brake"}},
        {true, false, false, {"left", "right", "accel", "brake"}},
        {true, true, true, {"left", "rightAuto", "brakeAuto"}},
        {true, true, false, {"left", "rightAuto", "brakeAuto"}},
        {false, false, true, {"accel", "brakeTilt"}},
        {false, false, false, {"accelAlt", "brakeTiltAlt"}},
        {false, true, true, {"brakeAuto"}},
        {false, true, false, {"brakeAutoAlt"}},
    };
    for (const Row& row : rows) {
        // The rows run on one input without a reset between them, so Refresh must also hide what
        // the row before has shown.
        Options(row.buttons, row.autoAccelerate, row.pedals);
        EXPECT_EQ(Shown(), row.shown) << row.buttons << row.autoAccelerate << row.pedals;
        EXPECT_EQ(input->steerWithButtons, row.buttons);
        EXPECT_EQ(input->autoAccelerate, row.autoAccelerate);
        EXPECT_EQ(input->pedalLayout, row.pedals);
    }
    input->HideAllButtons();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TouchTiltDriving, HeldButtonsGiveSteeringThrottleAndBrake)
{
    Options(true, false, true);
    input->Update();
    EXPECT_EQ(input->steer, 0.0f);
    EXPECT_FALSE(input->throttle) << "manual throttle with nothing pressed";
    EXPECT_FALSE(input->brake);

    struct Case {
        std::vector<std::string> held;
        float steer;
        bool throttle, brake;
    };
    // Left and right cancel out, -1 + 1 = 0, and the brake takes the throttle away even with the
    // accelerator held.
    const Case cases[] = {
        {{"left"}, -1.0f, false, false},
        {{"right"}, 1.0f, false, false},
        {{"left", "right"}, 0.0f, false, false},
        {{"accel"}, 0.0f, true, false},
        {{"accel", "brake"}, 0.0f, false, true},
        {{"left", "accel"}, -1.0f, true, false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : c.held)
            Button(name)->OnPress(true);
        input->Update();
        EXPECT_EQ(input->steer, c.steer) << c.held.size() << " " << c.held[0];
        EXPECT_EQ(input->throttle, c.throttle) << c.held[0];
        EXPECT_EQ(input->brake, c.brake) << c.held[0];
        // Released again so that the next case starts with nothing held.
        for (const std::string& name : c.held)
            Button(name)->OnPress(false);
    }
}

TEST_F(TouchTiltDriving, AutoAccelerateIsReadFromTheSaveDataAtOnce)
{
    Options(true, false, true);
    save->autoAccelerate = true;  // no Refresh: the layout stays manual
    input->Update();
    // The throttle follows the save data in the same frame, while the input's own autoAccelerate
    // and its layout change with a refresh. The two can differ in between, as here.
    EXPECT_TRUE(input->throttle);
    EXPECT_FALSE(input->autoAccelerate);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"left", "right", "accel", "brake"}));
    input->OnOptionsChanged();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"left", "rightAuto", "brakeAuto"}));
}

TEST_F(TouchTiltDriving, TiltSteersThroughTheCurveTimesTheSensitivityClamped)
{
    struct Case {
        float x, sensitivity, steer;
    };
    // At sensitivity 0.5 the curve's value is doubled, 0.2 to 0.4, and at 0 it is kept, so 0 does
    // not switch steering off. -0.9 at 0.5 would be -1.8 and is cut to -1. The curve has keys from
    // 0 to 1 alone, yet -0.2 must give the mirror image of 0.2.
    const Case cases[] = {
        {-0.2f, 0.5f, -0.4f}, {0.2f, 0.5f, 0.4f}, {0.6f, 1.0f, 1.0f},  {-0.6f, 1.0f, -1.0f},
        {0.3f, 0.0f, 0.3f},   {0.0f, 0.5f, 0.0f}, {-0.9f, 0.5f, -1.0f},
    };
    Options(false, true, true);
    for (const Case& c : cases) {
        Tilt(c.x);
        // Written without a Refresh, so the sensitivity has to be read from the save data at each
        // call.
        save->tiltSensitivity = c.sensitivity;
        EXPECT_NEAR(input->TiltSteer(), c.steer, 1e-5f) << c.x << " at " << c.sensitivity;
        input->Update();
        EXPECT_NEAR(input->steer, c.steer, 1e-5f) << c.x << " at " << c.sensitivity;
    }
}

TEST_F(TouchTiltDriving, ButtonSteeringIgnoresTheTiltAndTiltSteeringTheSteerButtons)
{
    // Tilted enough to steer fully in tilt mode, so the zero below shows that the tilt is ignored.
    Tilt(0.5f);
    Options(true, true, true);
    input->Update();
    EXPECT_EQ(input->steer, 0.0f);

    Options(false, true, true);
    input->leftButton->pressed = true;  // as if held before the switch
    input->Update();
    // The tilt alone gives full steering to the right. Had the left button been added, the two
    // would cancel to 0.
    EXPECT_NEAR(input->steer, 1.0f, 1e-5f);
}

TEST_F(TouchTiltDriving, APressReachesOnlyAnEnabledButtonAndDisablingClearsIt)
{
    PressState* button = Button("brakeAuto");
    button->set_enabled(false);
    button->OnPress(true);
    EXPECT_FALSE(button->pressed) << "a disabled button ignores the press";

    // Enabled again before the press, as the press made while disabled was dropped and not kept
    // for later.
    button->set_enabled(true);
    button->OnPress(true);
    EXPECT_TRUE(button->pressed);
    button->set_enabled(false);
    EXPECT_FALSE(button->pressed);

    button->set_enabled(true);
    button->OnPress(true);
    button->Release();
    EXPECT_FALSE(button->pressed);

    // This way goes through the message's name and a boxed boolean, not a direct call, so it also
    // proves that the method can be found by name.
    button->get_gameObject()->SendMessage(RaceTests::Text("OnPress"), ScriptRuntime::Get().BoxedBoolean(true));
    EXPECT_TRUE(button->pressed) << "the event camera's message";
}

TEST_F(TouchTiltDriving, AButtonHiddenWhileHeldNoLongerActs)
{
    input->Start();
    Button("brakeAuto")->OnPress(true);
    input->Update();
    ASSERT_TRUE(input->brake);

    // Switching to the tilt layout with the alternative pedals hides the
    // held brake: the car accelerates again instead of braking for good.
    Options(false, true, false);
    // The release message will not reach a hidden button, so hiding it has to clear the press.
    // Otherwise the input would read the brake as held from then on.
    EXPECT_FALSE(Button("brakeAuto")->pressed);
    input->Update();
    EXPECT_FALSE(input->brake);
    EXPECT_TRUE(input->throttle);
}

TEST_F(TouchTiltDriving, AnUnsetButtonOrCurveRaisesAndLeavesTheOutputs)
{
    input->Start();
    // Gives the steering a value other than 0, so that an output left alone can be told from one
    // written again.
    Button("left")->OnPress(true);
    input->Update();
    ASSERT_EQ(input->steer, -1.0f);

    // This button is not in the layout on screen, and Update raises all the same: an unset field
    // matters even while its button is hidden.
    input->brakeButtonTilt = nullptr;
    // With left released a completed update would write 0, so the -1 below proves that the error
    // came before the outputs were written.
    Button("left")->OnPress(false);
    EXPECT_EQ(RaisedBy([&] { input->Update(); }), "System.NullReferenceException:Object reference not set to an instance of an object");
    EXPECT_EQ(input->steer, -1.0f) << "nothing written in the failing frame";
    EXPECT_NE(RaisedBy([&] { input->Refresh(); }), "");

    // Put back first, so that the next error can come from the missing curve alone. Tilt steering
    // is switched on because it is what reads the curve.
    input->brakeButtonTilt = Button("brakeTilt");
    Options(false, true, true);
    input->tiltCurve = nullptr;
    EXPECT_NE(RaisedBy([&] { input->Update(); }), "");
}


// The buttons on screen under the event camera, pressed by a finger or the
// mouse as the player's touches reach them.
class TouchTiltOnScreen : public UICameraTestScene::Scene {
protected:
    TouchTiltOnScreen() : documents("touch-tilt-screen") {}

    void SetUp() override
    {
        UICameraTestScene::Scene::SetUp();
        FrontEnd::SaveDataHolder::get_Instance()->data = FrontEnd::SaveData::New();
        save = FrontEnd::SaveDataHolder::get_Instance()->GetData();
        input = Add<TouchTiltInput>(Root("Race Input"));
        // In the order of kButtonNames again, since the tests find a button's place on screen by
        // its index in that list.
        PressState** fields[] = {&input->leftButton,      &input->rightButton,        &input->rightButtonAuto,
                                 &input->accelButton,     &input->accelButtonAlt,     &input->brakeButton,
                                 &input->brakeButtonAuto, &input->brakeButtonTilt,    &input->brakeButtonTiltAlt,
                                 &input->brakeButtonAutoAlt};
        // Side by side along the bottom, 40 pixels apart.
        for (int i = 0; i < 10; ++i)
            *fields[i] = Add<PressState>(Button(kButtonNames[i], 20.0f + 40.0f * i, 20.0f, 36.0f, 36.0f));
        input->tiltCurve = LinearCurve();
        // Buttons and curve must be set before this frame, because an input with unset fields
        // raises.
        Frame();  // the input starts and shows its layout
    }
    // The middle of a button, by the same sum as in SetUp; the two must change together. At 36
    // wide and 40 apart, neighbours do not overlap, so a touch here meets one button.
    static float X(int button) { return 20.0f + 40.0f * button; }

    FrontEndTestSupport::TemporaryDocuments documents;
    FrontEnd::SaveData* save = nullptr;
    TouchTiltInput* input = nullptr;
};

TEST_F(TouchTiltOnScreen, AFingerOnTheBrakeBrakesAndAHiddenHeldBrakeLetsGo)
{
    // Indices into kButtonNames, for use with X().
    const int brakeAuto = 6, left = 0;
    // Held over two frames, so the input reads it whichever updates first.
    Touch(X(brakeAuto), 20.0f, true);
    Touch(X(brakeAuto), 20.0f, true);
    EXPECT_TRUE(input->brake) << HeardText();
    EXPECT_FALSE(input->throttle);

    // The options change under the finger: the brake's object goes.
    save->steerWithButtons = false;
    save->pedalLayout = false;
    input->OnOptionsChanged();
    // The finger is still down where the brake was. The new layout's brake is the last button, at
    // x = 380, so this touch must not press it.
    Touch(X(brakeAuto), 20.0f, true);
    EXPECT_FALSE(input->brake) << "the hidden brake does not stay held";
    EXPECT_TRUE(input->throttle);
    // Lifting the finger after its button has gone must not bring the brake back.
    Touch(X(brakeAuto), 20.0f, false);
    EXPECT_FALSE(input->brake);

    // The pedal choice can stay changed, as it plays no part with button steering; the left button
    // shows again.
    save->steerWithButtons = true;
    input->Refresh();
    Touch(X(left), 20.0f, true);
    Touch(X(left), 20.0f, true);
    EXPECT_EQ(input->steer, -1.0f);
    Touch(X(left), 20.0f, false);
    // One more frame, so that the release is read even if the input updated before the button let
    // go.
    Frame();
    EXPECT_EQ(input->steer, 0.0f);
}

TEST_F(TouchTiltOnScreen, TouchesOffTheButtonsOrTheScreenPressNothing)
{
    // One point above the row of buttons, one left of the screen at the row's height, and one far
    // outside in both directions.
    for (OE::Vector2 point : {OE::Vector2(200, 200), OE::Vector2(-50, 20), OE::Vector2(5000, -300)}) {
        Touch(point.x, point.y, true);
        Touch(point.x, point.y, true);
        EXPECT_EQ(input->steer, 0.0f);
        EXPECT_FALSE(input->brake);
        // Auto-accelerate is on, so the throttle shows that the input kept running and simply saw
        // no brake.
        EXPECT_TRUE(input->throttle);
        // Lifted each time, so that the next point begins a touch of its own.
        Touch(point.x, point.y, false);
    }
}

TEST_F(TouchTiltOnScreen, TheMouseActsAsAFinger)
{
    MouseOnly();
    const int rightAuto = 2;
    // The mouse first rests on the button unpressed, so the next call is a real change from up to
    // down; the one after it holds the press for a second frame, as with the finger.
    Mouse(X(rightAuto), 20.0f, false);
    Mouse(X(rightAuto), 20.0f, true);
    Mouse(X(rightAuto), 20.0f, true);
    EXPECT_EQ(input->steer, 1.0f);
    Mouse(X(rightAuto), 20.0f, false);
    // A further frame lets the input read the release whichever of the two updates first.
    Frame();
    EXPECT_EQ(input->steer, 0.0f);
}

}  // namespace TouchTiltInputTests
