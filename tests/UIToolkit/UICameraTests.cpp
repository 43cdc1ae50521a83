// orvane-test: game-scripts
// The event camera with touches from the device's touch events: the tap,
// the finger seen only once, drag and click thresholds, double clicks, the
// event observer, selection from outside processing, the pause handler,
// bad touches, and errors that a hook or handler raises.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/UIToolkit/UI/UICameraSupport.h"
#include "UICameraTestScene.h"

namespace UICameraTests {

using Pelk::UICamera;
using UICameraTestScene::EventRecorder;
using UICameraTestScene::Heard;
namespace OE = OrvaneEngine;

// The full text of a tap on a button that is not selected yet. A tap on the selected button has no
// OnSelect line, so tests that tap repeatedly clear the selection first.
constexpr const char* kTap = "OnPress(true) Button\nOnSelect(true) Button\nOnPress(false) Button\nOnClick() Button\n";

class UICameraTouch : public UICameraTestScene::Scene {
protected:
    // Checks the static step state in the values it has while no event is being sent. Normal taps,
    // selections, pauses and raised errors must all end in it, because the next step reads the
    // same static fields.
    void ExpectOutsideProcessing()
    {
        EXPECT_EQ(UICamera::processingCamera, nullptr);
        EXPECT_EQ(UICamera::currentPointer, nullptr);
        EXPECT_EQ(UICamera::currentPointerId, -100);
        EXPECT_EQ(UICamera::activeKey, OE::KeyCode::None);
        EXPECT_EQ(UICamera::notifyDepth, 0);
    }
};

TEST_F(UICameraTouch, ATapPressesSelectsReleasesAndClicks)
{
    Button("Button", 200, 150);
    Tap(200, 150);
    EXPECT_EQ(HeardText(), kTap);
    ExpectOutsideProcessing();
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
}

namespace {

// The touch hooks are plain function pointers with no context, so the list they read has to be
// static. It therefore keeps its content after a test ends.
std::vector<UICamera::Touch>& QueriedTouches()
{
    static std::vector<UICamera::Touch> touches;
    return touches;
}
int32_t QueriedCount() { return static_cast<int32_t>(QueriedTouches().size()); }
// Does not check the index: i must lie in 0..QueriedCount()-1, the range that the count hook
// reports.
UICamera::Touch QueriedTouch(int32_t i) { return QueriedTouches()[static_cast<size_t>(i)]; }

// The frames' touches from the touch hooks from now on.
void QueryTouches(std::vector<UICamera::Touch> touches)
{
    // Once both hooks are set, a later frame's touches can be changed by assigning to
    // QueriedTouches() alone.
    UICamera::touchCountQuery = &QueriedCount;
    UICamera::touchQuery = &QueriedTouch;
    QueriedTouches() = std::move(touches);
}

}  // namespace

// `taps` is the tap count that the device reports with the touch, and `heard` is the text expected
// for it.
struct FirstSeenEndedCase {
    int32_t taps;
    std::string heard;
};

TEST_F(UICameraTouch, AFingerFirstSeenAlreadyEndedStillTaps)
{
    // A second tap of the device marks a double click.
    const FirstSeenEndedCase cases[] = {{1, kTap}, {2, std::string(kTap) + "OnDoubleClick() Button\n"}};
    Button("Button", 200, 150);
    for (const FirstSeenEndedCase& c : cases) {
        Heard().clear();
        // Without this the second case would find the button still selected from the first and
        // would hear no OnSelect line.
        UICamera::selectedObject = nullptr;
        // Finger 5 arrives already ended (phase 3) and no earlier frame knew it, so press,
        // selection, release and click all have to come from the one Frame() below.
        QueryTouches({{5, 3, OE::Vector2(200, 150), c.taps}});
        Frame();
        EXPECT_EQ(HeardText(), c.heard) << c.taps << " taps";
        EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    }
}

TEST_F(UICameraTouch, AFingerTouchedAndLiftedBetweenTwoFramesTaps)
{
    Button("Button", 200, 150);
    // The touch table reports it as begun, and ended on the next frame.
    Touch(200, 150, false);
    // Touch() has already run the frame that sees the finger begin. This frame brings the end, and
    // with it the release and the click.
    Frame();
    EXPECT_EQ(HeardText(), kTap);
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
}

TEST_F(UICameraTouch, TheEventObserverGetsACopyOfEveryEvent)
{
    Button("Button", 200, 150);
    // The observer covers 45..55 on both axes, far from the tap at (200, 150), so whatever it
    // hears is a copy and not a hit of its own.
    UICamera::eventObserver = Button("Observer", 50, 50, 10, 10);
    Tap(200, 150);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnPress(true) Observer\nOnSelect(true) Button\nOnSelect(true) "
                           "Observer\nOnPress(false) Button\nOnPress(false) Observer\nOnClick() Button\nOnClick() "
                           "Observer\n");
}

TEST_F(UICameraTouch, EachEventCallsItsHookJustBeforeItsMessage)
{
    Button("Button", 200, 150);
    // The hooks write to the same list as the object messages, so the text compared below also
    // proves the order between a hook and its message.
    struct Hooks {
        static void Press(OE::GameObject*, bool on) { Heard().push_back(on ? "hook press" : "hook release"); }
        static void Click(OE::GameObject*) { Heard().push_back("hook click"); }
    };
    // No hook is set for selection, so OnSelect stands in the expected text without a hook line
    // before it.
    UICamera::onPress = UICamera::BoolHandler::New(&Hooks::Press);
    UICamera::onClick = UICamera::ObjectHandler::New(&Hooks::Click);
    Tap(200, 150);
    EXPECT_EQ(HeardText(), "hook press\nOnPress(true) Button\nOnSelect(true) Button\nhook release\nOnPress(false) "
                           "Button\nhook click\nOnClick() Button\n");
}

// Press at x = 160 on a 100-wide button at 200, move by the distance, release.
struct MoveCase {
    float distance;
    const char* heard;
};

TEST_F(UICameraTouch, ATouchClicksUnder40PixelsOfMovementAndDragsBeyond)
{
    // The button spans 150..250, so the end points 199 and 201 both lie on it. Only the distance
    // separates the cases: 39 still clicks, while 41 starts a drag, reports the whole movement as
    // OnDrag(41,0) and loses its click.
    const MoveCase cases[] = {
        {39, kTap},
        {41,
         "OnPress(true) Button\nOnSelect(true) Button\nOnDragStart() Button\nOnDragOver(Button) Button\n"
         "OnDrag(41,0) Button\nOnDragOut(Button) Button\nOnDragEnd() Button\nOnPress(false) Button\n"},
    };
    Button("Button", 200, 150);
    for (const MoveCase& c : cases) {
        Heard().clear();
        UICamera::selectedObject = nullptr;
        Touch(160, 150, true, 1.0);
        Touch(160 + c.distance, 150, true);
        Touch(160 + c.distance, 150, false);
        EXPECT_EQ(HeardText(), c.heard) << c.distance << " px";
    }
}

TEST_F(UICameraTouch, ADragReleasedOverAnotherObjectDropsThere)
{
    Button("Button", 200, 150);
    Button("Target", 300, 150, 60, 40);
    Touch(160, 150, true);
    // Moving 41 pixels passes the drag threshold while the finger is still on Button. The log is
    // cleared afterwards so that only the move to Target is compared.
    Touch(201, 150, true);
    Heard().clear();
    Touch(300, 150, true);
    // The drag distance counts from the previous frame, not from the press: 300 - 201 = 99.
    EXPECT_EQ(HeardText(), "OnDragOut(Button) Button\nOnDragOver(Button) Target\nOnDrag(99,0) Button\n");
    Heard().clear();
    Touch(300, 150, false);
    // The dragged object gets its drag end and release before Target hears of the drop. OnDrop
    // names the object that was dragged, and there is no click.
    EXPECT_EQ(HeardText(), "OnDragOut(Button) Target\nOnDragEnd() Button\nOnPress(false) Button\nOnDrop(Button) "
                           "Target\n");
}

TEST_F(UICameraTouch, SelectingFromOutsideProcessingLeavesTheStepStateEmpty)
{
    OE::GameObject* button = Button("Button", 200, 150);
    UICamera::SetSelectedObject(button);
    EXPECT_EQ(HeardText(), "OnSelect(true) Button\n");
    EXPECT_EQ(UICamera::GetSelectedObject(), button);
    ExpectOutsideProcessing();
    EXPECT_EQ(UICamera::hitCamera, nullptr);
    UICamera::SetSelectedObject(button);
    // The log was not cleared since the first selection, so a size of 1 means that the second call
    // added nothing.
    EXPECT_EQ(Heard().size(), 1u) << "the same selection again sends nothing";
}

TEST_F(UICameraTouch, APauseReleasesHeldFingersWithoutClicks)
{
    Button("Button", 200, 150);
    Touch(200, 150, true);
    Heard().clear();
    // The finger is still down on the button it pressed, where lifting it would click. The pause
    // sends the release alone and drops the pointer.
    events->OnApplicationPause(true);
    EXPECT_EQ(HeardText(), "OnPress(false) Button\n");
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    EXPECT_EQ(UICamera::CountHeldPointers(), 0);
    ExpectOutsideProcessing();
}

TEST_F(UICameraTouch, HeldPointersAreCountedWhilePressed)
{
    OE::GameObject* button = Button("Button", 200, 150);
    Touch(200, 150, true);
    EXPECT_TRUE(UICamera::IsHeldDown(button));
    EXPECT_EQ(UICamera::CountHeldPointers(), 1);
    // The finger has not moved, yet it counts as dragged: a press is enough for this count.
    EXPECT_EQ(UICamera::CountDraggedPointers(), 1);
    Touch(200, 150, false);
    EXPECT_FALSE(UICamera::IsHeldDown(button));
    EXPECT_EQ(UICamera::CountHeldPointers(), 0);
}


TEST_F(UICameraTouch, ASelectionThatBecomesInactiveIsClearedWithoutEvents)
{
    OE::GameObject* button = Button("Button", 200, 150);
    UICamera::SetSelectedObject(button);
    Heard().clear();
    button->SetActive(false);
    Frame();
    // Reads the field itself, so the clearing must have happened in the frame and not in the
    // getter. The object hears no OnSelect(false).
    EXPECT_EQ(UICamera::selectedObject, nullptr);
    EXPECT_EQ(HeardText(), "");
}

TEST_F(UICameraTouch, APauseReleasesTheHeldSubmitKeyWithoutAClick)
{
    OE::GameObject* button = Button("Button", 200, 150);
    UICamera::SetSelectedObject(button);
    Key(OE::KeyCode::Return, true);
    Frame();
    // Drops the lines of the selection and of the key press, which leaves only what the pause
    // sends.
    Heard().clear();
    events->OnApplicationPause(true);
    EXPECT_EQ(HeardText(), "OnPress(false) Button\n");
    EXPECT_EQ(UICamera::CountHeldPointers(), 0);
    ExpectOutsideProcessing();
}

// ---- Bad touches ----

TEST_F(UICameraTouch, TouchesAtPointsNoCameraSeesReachNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float points[][2] = {{nan, 150}, {200, nan}, {1e30f, 150}, {-1e30f, 150}, {200, 1e30f},
                               {200, -1e30f}, {-50, 150}, {450, 150}, {200, 400}};
    // The button is three times as large as the screen, so points just outside the view, such as
    // (-50, 150), would still lie on it. Being off screen must be what keeps them from reaching
    // it.
    Button("Button", 200, 150, kWidth * 3, kHeight * 3);
    for (const auto& p : points) {
        Heard().clear();
        Touch(p[0], p[1], true);
        Touch(p[0], p[1], false);
        // Lines about other objects are allowed here; only a line that names the button fails.
        for (const std::string& line : Heard())
            EXPECT_EQ(line.find("Button"), std::string::npos) << line << " at " << p[0] << ", " << p[1];
        EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    }
    Tap(200, 150);
    // "OnClick() Button" and its line break take 17 characters, so the first click found must also
    // be the last line heard.
    EXPECT_EQ(HeardText().find("OnClick() Button"), HeardText().size() - 17) << "a good tap still clicks";
}

TEST_F(UICameraTouch, TwentyFingersAtOnceEachPressOnlyWhatTheyTouch)
{
    Button("Button", 100, 150, 100, 100);
    std::vector<HeadlessInputSource::Touch> down, up;
    for (int i = 0; i < 20; ++i) {
        // The fingers stand at 60, 75, and so on up to 345, all in the same frame.
        const float x = 60.0f + 15.0f * static_cast<float>(i);
        down.push_back({Vector2f(x, 150), true, i});
        up.push_back({Vector2f(x, 150), false, i});
    }
    source.SetTouches(down);
    Frame();
    // Fingers beside the button get a pointer too, so the count is 20 and not 7.
    EXPECT_EQ(UICamera::CountTouchPointers(), 20);
    source.SetTouches(up);
    Frame();
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    int presses = 0, clicks = 0;
    for (const std::string& line : Heard()) {
        EXPECT_NE(line.find(" Button"), std::string::npos) << line;
        presses += line == "OnPress(true) Button";
        clicks += line == "OnClick() Button";
    }
    // Fingers at 60, 75, …, 150 lie on the button (50..150).
    EXPECT_EQ(presses, 7);
    // Each finger keeps its own press, so the seven that pressed the button also click it,
    // although all are lifted in one frame.
    EXPECT_EQ(clicks, 7);
}

TEST_F(UICameraTouch, AFingerIdReusedInOneFrameSharesOneStateAndPressesOnlyItsObject)
{
    Button("Button", 200, 150);
    Button("Other", 50, 50, 40, 40);
    // Three entries share id 3. The first two press and end on the button, and the third starts
    // again at (-1, -1), which is on neither object.
    QueryTouches({{3, 0, OE::Vector2(200, 150), 1}, {3, 3, OE::Vector2(200, 150), 1}, {3, 0, OE::Vector2(-1, -1), 1}});
    Frame();
    QueriedTouches() = {{3, 3, OE::Vector2(-1, -1), 1}};
    Frame();
    for (const std::string& line : Heard())
        EXPECT_EQ(line.find("Other"), std::string::npos) << line;
    // Compares only the start of the text, since the reused finger may add lines after the tap.
    // The loop above rules out lines for Other.
    EXPECT_EQ(HeardText().substr(0, std::string(kTap).size()), kTap);
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    // The list is static, so the last touch would otherwise stay in it after this test.
    QueriedTouches().clear();
}

TEST_F(UICameraTouch, WithoutMultiTouchOnlyTheFirstTouchCountsAsFingerOne)
{
    Button("Button", 200, 150);
    Button("Other", 50, 50, 40, 40);
    events->multiTouch = false;
    // The second touch lies on Other, which covers 30..70, so it would send a press there if it
    // counted.
    source.SetTouches({{Vector2f(200, 150), true, 0}, {Vector2f(50, 50), true, 1}});
    Frame();
    EXPECT_EQ(UICamera::CountTouchPointers(), 1);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnSelect(true) Button\n");
}

// ---- Errors raised by hooks and handlers ----

namespace {

void RaisingPress(OE::GameObject*, bool)
{
    RaiseScriptException(nullptr);
}

// Lets a press through and raises on the release only.
void RaisingRelease(OE::GameObject*, bool pressed)
{
    if (!pressed)
        RaiseScriptException(nullptr);
}

}  // namespace

TEST_F(UICameraTouch, AHookThatRaisesEndsTheStepAndLeavesNoStateBehind)
{
    Button("Button", 200, 150);
    UICamera::onPress = UICamera::BoolHandler::New(&RaisingPress);
    {
        // The capture lasts until the end of this block, so the logged error has to be read inside
        // it.
        ConsoleCapture console;
        (void)console;
        Touch(200, 150, true);
        EXPECT_NE(ConsoleCapture::Text().find("NullReferenceException"), std::string::npos) << "the error is logged";
    }
    ExpectOutsideProcessing();
    // A hook runs before its message, so not even OnPress reached the button.
    EXPECT_EQ(HeardText(), "") << "the step ended at the hook";
    // The hook goes before the finger is lifted, or that release would raise as well.
    UICamera::onPress = nullptr;
    Touch(200, 150, false);
    Heard().clear();
    Tap(200, 150);
    // The text includes OnSelect because the failed press never got as far as selecting the
    // button.
    EXPECT_EQ(HeardText(), kTap) << "later frames run as before";
}

TEST_F(UICameraTouch, AFingerWhoseReleaseRaisesIsForgottenAndHoldsNothing)
{
    OE::GameObject* button = Button("Button", 200, 150);
    Touch(200, 150, true);
    UICamera::onPress = UICamera::BoolHandler::New(&RaisingRelease);
    {
        ConsoleCapture console;
        (void)console;
        Touch(200, 150, false);
    }
    UICamera::onPress = nullptr;
    // The pointer has to be removed even though its release was cut short, or the finger would
    // stay held for good.
    EXPECT_EQ(UICamera::CountTouchPointers(), 0);
    ExpectOutsideProcessing();
    Heard().clear();
    Tap(200, 150);
    EXPECT_EQ(HeardText(), "OnPress(true) Button\nOnPress(false) Button\nOnClick() Button\n")
        << "a new finger taps as usual (the button stays selected)";
    EXPECT_FALSE(UICamera::IsHeldDown(button));
}

}  // namespace UICameraTests
