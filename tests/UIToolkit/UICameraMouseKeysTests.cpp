// orvane-test: game-scripts
// The event camera's mouse, keys and controller axes: hover, mouse drag and
// click thresholds, double clicks, the idle mouse's ray casts, the frame
// after touches, tooltips, the scroll wheel, submit, arrows, Tab, cancel and
// the repeating axis step.
#include <gtest/gtest.h>

#include "Scripts/UIToolkit/UI/UIInput.h"
#include "UICameraTestScene.h"

namespace UICameraMouseKeysTests {

using Pelk::UICamera;
using UICameraTestScene::Heard;
namespace OE = OrvaneEngine;

// The lines heard that contain the word.
std::string HeardWith(const char* word)
{
    // The match is a plain substring over the whole line, event and object name alike: "Click"
    // finds both OnClick and OnDoubleClick lines, while "OnClick" leaves the double ones out.
    std::string text;
    for (const std::string& line : Heard())
        if (line.find(word) != std::string::npos)
            text += line + "\n";
    return text;
}

// Runs with the mouse as the only pointer. MouseOnly writes to the event camera that the base
// SetUp creates, so it has to come second.
class UICameraMouse : public UICameraTestScene::Scene {
protected:
    void SetUp() override
    {
        UICameraTestScene::Scene::SetUp();
        MouseOnly();
    }
};

// The button spans x 150 to 250 and y 130 to 170, so (20, 20) is well off it. A release over the
// button repeats OnHover(true) before OnClick, and the exact text pins that order.
TEST_F(UICameraMouse, AClickHoversPressesSelectsReleasesHoversAndClicks)
{
    Button("Button", 200, 150);
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "OnHover(true) Button\n");
    Heard().clear();
    Mouse(200, 150, true);
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnSelect(true) Button\nOnPress(false) Button\nOnHover(true) "
                           "Button\nOnClick() Button\n");
    Heard().clear();
    Mouse(20, 20, false);
    EXPECT_EQ(HeardText(), "OnHover(false) Button\n");
}

// The distance is in pixels, measured from the press point; the flags say whether a drag start and
// a click are expected.
struct MouseMoveCase {
    float distance;
    bool drags;
    bool clicks;
};

// Even the longest move ends at x = 191, still on the button, so a missing click comes from the
// distance and not from leaving the object. 5 and 9 pixels give both a drag and a click.
TEST_F(UICameraMouse, TheMouseDragsBeyond4PixelsAndStopsClickingBeyond10)
{
    const MouseMoveCase cases[] = {{3, false, true}, {5, true, true}, {9, true, true}, {11, true, false}};
    Button("Button", 200, 150);
    for (const MouseMoveCase& c : cases) {
        // Puts the pointer back at the start with its button up, a second later, before the log is
        // cleared, so that no message of the previous case is counted in this one.
        Mouse(180, 150, false, 1.0);
        Heard().clear();
        Mouse(180, 150, true);
        Mouse(180 + c.distance, 150, true);
        Mouse(180 + c.distance, 150, false);
        EXPECT_EQ(HeardWith("OnDragStart") != "", c.drags) << c.distance << " px\n" << HeardText();
        EXPECT_EQ(HeardWith("OnClick") != "", c.clicks) << c.distance << " px\n" << HeardText();
    }
}

struct ClickGapCase {
    double apart;
    bool doubles;
};

// The gap runs from release to release and must be strictly shorter than 0.35 s: 0.34 doubles,
// 0.35 does not.
TEST_F(UICameraMouse, TwoClicksCloserThan035SecondsDoubleClick)
{
    const ClickGapCase cases[] = {{0.34, true}, {0.35, false}};
    Button("Button", 200, 150);
    for (const ClickGapCase& c : cases) {
        // Two seconds of waiting keep the last click of one case from pairing with the first click
        // of the next.
        Mouse(200, 150, false, 2.0);
        Mouse(200, 150, true);
        // Releases at whole seconds plus the gap: exact float times.
        double& now = UICameraTestScene::ClockNow();
        // In the first case the clock stands near 3.017 here, so the first release falls at 5.0
        // and the second at 5.34. The releases pass 0.0 seconds because the clock has already been
        // set by hand.
        now = std::ceil(now) + 1.0;
        Mouse(200, 150, false, 0.0);
        const double first = now;
        Heard().clear();
        Mouse(200, 150, true, c.apart / 2);
        now = first + c.apart;
        Mouse(200, 150, false, 0.0);
        EXPECT_EQ(HeardWith("Click"),
                  c.doubles ? "OnClick() Button\nOnDoubleClick() Button\n" : "OnClick() Button\n")
            << c.apart << " s";
    }
}

TEST_F(UICameraMouse, AnIdleMouseIsRayCastAtMostEvery20Milliseconds)
{
    // The tiny button lies far from the mouse, so each ray misses and yields the fallback.
    // Clearing rayHitObject before a frame and finding it set afterwards therefore shows that a
    // cast took place.
    UICamera::fallbackTarget = Button("Fallback", 390, 290, 4, 4);
    Mouse(100, 100, false);
    int casts = 0;
    for (int frame = 0; frame < 100; ++frame) {
        UICamera::rayHitObject = nullptr;
        Mouse(100, 100, false, 0.004);
        casts += UICamera::rayHitObject != nullptr;
    }
    // 0.4 s of frames 4 ms apart: one cast each 20 ms or a little more.
    EXPECT_GE(casts, 16);
    // 0.4 s / 20 ms is 20 casts, plus one at the edge. If rounding delays a cast to the sixth
    // frame, the spacing is 24 ms and at least 16 remain.
    EXPECT_LE(casts, 21);
}

TEST_F(UICameraMouse, TheFirstFrameWithoutTouchesSkipsTheMouse)
{
    Button("Button", 200, 150);
    // MouseOnly switched touches off, and the scene's SetUp already used up the first touch-free
    // frame; both are put back by hand to replay it.
    events->touchInput = true;
    UICamera::touchesSeenLastFrame = true;
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "") << "the first touch-free frame of the run";
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "OnHover(true) Button\n");
    Mouse(20, 20, false);
    Heard().clear();
    // With this flag on, Frame feeds the device's touches in. It goes off again and the tables are
    // emptied before the mouse returns, so the next frame really has no touches.
    deviceTouches = true;
    Tap(20, 20);
    deviceTouches = false;
    ClearTouchTables();
    Heard().clear();
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "") << "the first touch-free frame after touches";
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "OnHover(true) Button\n");
}

TEST_F(UICameraMouse, ATooltipShowsAfterTheHoverDelayAndHidesWhenTheMouseLeaves)
{
    Button("Button", 200, 150);
    Mouse(200, 150, false);
    // Half a second of rest is too short and 1.1 s in total is enough, so the checks place the
    // delay between those two.
    Mouse(200, 150, false, 0.5);
    EXPECT_EQ(HeardWith("OnTooltip"), "");
    Mouse(200, 150, false, 0.6);
    EXPECT_EQ(HeardWith("OnTooltip"), "OnTooltip(true) Button\n");
    Heard().clear();
    Mouse(20, 20, false);
    EXPECT_EQ(HeardText(), "OnTooltip(false) Button\nOnHover(false) Button\n");
    UICamera::tooltipsEnabled = false;
    Mouse(200, 150, false);
    Mouse(200, 150, false, 2.0);
    EXPECT_EQ(HeardWith("OnTooltip"), "OnTooltip(false) Button\n") << "switched off: no new tooltip";
    // ResetEventState does not touch this static switch, so leaving it off would carry over into
    // later tests.
    UICamera::tooltipsEnabled = true;
}


TEST_F(UICameraMouse, APauseReleasesAHeldButtonWithoutAClick)
{
    Button("Button", 200, 150);
    Mouse(200, 150, false);
    Mouse(200, 150, true);
    Heard().clear();
    // Called directly, with no frame run: the release is sent from inside the call.
    events->OnApplicationPause(true);
    EXPECT_EQ(HeardText(), "OnPress(false) Button\nOnHover(true) Button\n");
    EXPECT_EQ(UICamera::CountHeldPointers(), 0);
    EXPECT_EQ(UICamera::currentPointer, nullptr);
    EXPECT_EQ(UICamera::currentPointerId, -100);
    EXPECT_EQ(UICamera::activeKey, OE::KeyCode::None);
}

TEST_F(UICameraMouse, TheLeftButtonCanActAsFingerOne)
{
    Button("Button", 200, 150);
    // With normal mouse handling off, the extra input hook is the only path for the left button,
    // which is why no OnHover is heard.
    events->mouseInput = false;
    UICamera::onExtraInput = UICamera::ExtraInputHandler::New(&UICamera::ProcessMouseAsTouch);
    Mouse(200, 150, true);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnSelect(true) Button\n");
    Mouse(200, 150, false);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnSelect(true) Button\nOnPress(false) Button\nOnClick() Button\n");
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
}

namespace {

// FixedAxis is a plain function without a context, so the tests choose its answer through these
// two variables. Any other axis reads 0.
float s_AxisValue = 0.0f;
std::string s_AxisName;
float FixedAxis(ScriptString* name)
{
    return ScriptStringToUtf8(name) == s_AxisName ? s_AxisValue : 0.0f;
}

}  // namespace

TEST_F(UICameraMouse, TheScrollWheelScrollsTheHoveredObject)
{
    Button("Button", 200, 150);
    Mouse(200, 150, false);
    Heard().clear();
    s_AxisName = UICamera::kScrollAxisName;
    s_AxisValue = 0.5f;
    UICamera::axisQuery = &FixedAxis;
    Mouse(200, 150, false);
    EXPECT_EQ(HeardWith("OnScroll"), "OnScroll(0.500000) Button\n");
}

// Keeps the scene's mouse-off setting and sends keys to a selected button. The selection is made
// before the log is cleared, so its OnSelect is not heard by the tests.
class UICameraKeys : public UICameraTestScene::Scene {
protected:
    void SetUp() override
    {
        UICameraTestScene::Scene::SetUp();
        button = Button("Button", 200, 150);
        UICamera::SetSelectedObject(button);
        Heard().clear();
    }
    OE::GameObject* button = nullptr;
};

TEST_F(UICameraKeys, TheSubmitKeyPressesAndClicksTheSelection)
{
    // Key only records the state; the camera reacts in the following Frame, so press and release
    // each need their own.
    Key(OE::KeyCode::Return, true);
    Frame();
    EXPECT_EQ(HeardText(), "OnPress(true) Button\n");
    Key(OE::KeyCode::Return, false);
    Frame();
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnPress(false) Button\nOnClick() Button\n");
    EXPECT_EQ(UICamera::activeKey, OE::KeyCode::None);
    EXPECT_EQ(UICamera::activeScheme, UICamera::InputScheme::ControllerInput);
}

// The sent number is the key code OnKey carries, which can differ from the key pressed: W arrives
// as 273, just as UpArrow does.
struct KeyCase {
    OE::KeyCode key;
    int sent;
};

TEST_F(UICameraKeys, ArrowsLettersTabAndCancelSendTheirKey)
{
    const KeyCase cases[] = {{OE::KeyCode::UpArrow, 273}, {OE::KeyCode::W, 273},   {OE::KeyCode::DownArrow, 274},
                             {OE::KeyCode::S, 274},       {OE::KeyCode::D, 275},   {OE::KeyCode::LeftArrow, 276},
                             {OE::KeyCode::A, 276},       {OE::KeyCode::Tab, 9},   {OE::KeyCode::Escape, 27},
                             {OE::KeyCode::JoystickButton1, 27}};
    for (const KeyCase& c : cases) {
        Heard().clear();
        Key(c.key, true);
        Frame();
        Key(c.key, false);
        Frame();
        // Comparing the whole log also proves that letting the key go sends nothing more.
        EXPECT_EQ(HeardText(), "OnKey(" + std::to_string(c.sent) + ") Button\n") << static_cast<int>(c.key);
    }
}

TEST_F(UICameraKeys, CancelWithTheMouseOnClearsTheSelection)
{
    // This setting decides what cancel does: with the mouse off, Escape reaches the selection as
    // OnKey(27); here it deselects instead.
    events->mouseInput = true;
    Key(OE::KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(HeardText(), "OnSelect(false) Button\n");
    EXPECT_EQ(UICamera::GetSelectedObject(), nullptr);
}

TEST_F(UICameraKeys, ASelectedInputFieldNavigatesWithTheArrowsOnly)
{
    OE::GameObject* field = Button("Field", 200, 50);
    field->AddComponent(TypeOf<Pelk::UIInput>());
    UICamera::SetSelectedObject(field);
    EXPECT_TRUE(UICamera::inputFieldFocused);
    Heard().clear();
    // W is dropped while the field is selected, so the single 273 comes from UpArrow.
    for (OE::KeyCode key : {OE::KeyCode::W, OE::KeyCode::UpArrow}) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }
    EXPECT_EQ(HeardWith("OnKey"), "OnKey(273) Field\n") << "letters are typing there";
    UICamera::SetSelectedObject(button);
    EXPECT_FALSE(UICamera::inputFieldFocused);
}

// The step is the full line expected for each repeat, and steps is how often it is heard in one
// second; an empty step goes with a count of 0.
struct AxisCase {
    const char* axis;
    float value;
    const char* step;
    int steps;
};

// Steps fall at about 0.05, 0.30, 0.55 and 0.80 s, which makes four. A value of exactly 0.75 does
// not step in either direction.
TEST_F(UICameraKeys, AHeldStickStepsEveryQuarterSecondBeyond075)
{
    const AxisCase cases[] = {{"Vertical", 0.8f, "OnKey(273) Button", 4},
                              {"Vertical", -0.8f, "OnKey(274) Button", 4},
                              {"Horizontal", 0.9f, "OnKey(275) Button", 4},
                              {"Vertical", 0.75f, "", 0},
                              {"Horizontal", -0.75f, "", 0}};
    UICamera::axisQuery = &FixedAxis;
    for (const AxisCase& c : cases) {
        s_AxisName = c.axis;
        s_AxisValue = 0.0f;
        // A second with the stick centred lets the repeat wait of the previous case run out, so
        // the next push steps in its first frame.
        Frame(1.0);
        Heard().clear();
        s_AxisValue = c.value;
        // 1 s of frames 50 ms apart, the first one stepping at once.
        for (int frame = 0; frame < 20; ++frame)
            Frame(0.05);
        int steps = 0;
        for (const std::string& line : Heard())
            steps += line == c.step;
        EXPECT_EQ(steps, c.steps) << c.axis << " " << c.value;
        // The total must match too, so a step in a wrong direction or any other message fails the
        // case.
        EXPECT_EQ(static_cast<int>(Heard().size()), c.steps) << c.axis << " " << c.value;
    }
}

}  // namespace UICameraMouseKeysTests
