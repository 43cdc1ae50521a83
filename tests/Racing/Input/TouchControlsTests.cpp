// orvane-test: game-scripts
// The touch drive controls: the finger table, push buttons held by a still
// finger, one-shot buttons, the steering wheel and the control lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Racing/Input/TouchTestSupport.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/Racing/Input/TouchButton.h"
#include "Scripts/Racing/Input/TouchWheel.h"

using namespace TouchTests;
using Racing::TouchButton;
using Racing::TouchDriveManager;
using Racing::TouchWheel;
using Racing::TrackedTouch;

namespace TouchControlsTests {

// Drives the touch manager, its buttons and its steering wheel frame by frame with made-up
// fingers. The manager copies the fingers into a fixed table of slots, and the controls read that
// table, so within a frame the manager has to update before them. A test builds its controls,
// calls StartManager and then runs Frame. Buttons are updated by Frame when they are passed to it,
// while a wheel is updated by the test itself.
class TouchControls : public TouchScene {
protected:
    void SetUp() override
    {
        TouchScene::SetUp();
        manager = Add<TouchDriveManager>(managerObject);
    }
    // Not part of SetUp, because tests set fields such as emulateTouchWithMouse or fill the
    // control slots before the manager starts.
    void StartManager() { manager->Start(); }
    // A button over the 100 px square from (100, 100), woken under the
    // manager.
    TouchButton* Button(bool oneShot = false)
    {
        auto* button = Add<TouchButton>(Textured("Button", {100, 100}, {100, 100}));
        button->oneShot = oneShot;
        return button;
    }
    // A wheel in the bottom-left corner: its centre at (100, 100) on screen.
    TouchWheel* Wheel()
    {
        OE::GameObject* go = NewObject("Wheel", managerObject);
        return Add<TouchWheel>(go);
    }
    // One frame: the fingers, the manager, then the controls.
    void Frame(const std::vector<Finger>& fingers, std::vector<TouchButton*> buttons = {})
    {
        // The order matters: a button updated before the manager would still see the slots of the
        // previous frame.
        SetFingers(fingers);
        manager->Update();
        for (TouchButton* button : buttons)
            button->Update();
    }
    std::vector<int32_t> FingerIds()
    {
        std::vector<int32_t> ids;
        // Ids come in slot order, with -1 for a free slot, so a test can see which slot a finger
        // landed in.
        for (int32_t i = 0; i < manager->touches->get_Count(); ++i)
            ids.push_back((*manager->touches)[i]->fingerId);
        return ids;
    }

    TouchDriveManager* manager = nullptr;
};

// A control whose class overrides how Pressed reads: always held.
class HeldControl : public Racing::TouchControl {
public:
    bool get_Pressed() { return true; }
};

}  // namespace TouchControlsTests

// Listing get_Pressed here is what makes Pressed() reach the subclass's getter. The wheel value is
// not listed, so it keeps the base's accessors.
ORVANE_SCRIPT_CLASS(TouchControlsTests::HeldControl, Racing::TouchControl, VIRTUAL_METHOD(get_Pressed));

using TouchControlsTests::HeldControl;
using TouchControlsTests::TouchControls;

TEST_F(TouchControls, ThePropertiesRunTheControlsOwnAccessors)
{
    auto* held = Add<HeldControl>(NewObject("Held"));
    // Stores false, yet the next read gives true: the value comes from the getter, not from what
    // was set.
    held->SetPressed(false);
    EXPECT_TRUE(held->Pressed()) << "the subclass's getter";
    held->SetWheelValue(0.5f);
    EXPECT_EQ(held->WheelValue(), 0.5f) << "the base's own accessors";
    Racing::TouchControl* none = nullptr;
    // A call through a null control must raise the script exception, not crash the process.
    EXPECT_NE(RaisedBy([&] { none->Pressed(); }).find("System.NullReferenceException"), std::string::npos);
}

TEST_F(TouchControls, ASixthFingerIsIgnoredUntilASlotFrees)
{
    StartManager();
    ASSERT_EQ(manager->touches->get_Count(), 5);
    EXPECT_EQ((*manager->touches)[0]->phase, TrackedTouch::kCancelled) << "a new slot";
    std::vector<Finger> six;
    // Ids 10 to 15 for five slots: finger 15 finds none and is dropped without disturbing the
    // others.
    for (int32_t id = 10; id < 16; ++id)
        six.push_back({id, {float(id), 5}, TrackedTouch::kBegan});
    Frame(six);
    EXPECT_EQ(FingerIds(), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    six.erase(six.begin() + 1);  // finger 11 lifts: its slot clears this frame
    // Finger 15 is still down, but it does not get slot 1 in the frame that clears it. The slot
    // shows -1 and kEnded for one frame, so controls can notice the lift before another finger
    // moves in.
    Frame(six);
    EXPECT_EQ(FingerIds(), (std::vector<int32_t>{10, -1, 12, 13, 14}));
    EXPECT_EQ((*manager->touches)[1]->phase, TrackedTouch::kEnded);
    Frame(six);
    EXPECT_EQ(FingerIds(), (std::vector<int32_t>{10, 15, 12, 13, 14})) << "the sixth takes the freed slot";
    // Finger 10 began at (10, 5), so the move to (30, 9) gives a delta of (20, 4).
    six[0].position = {30, 9};
    Frame(six);
    EXPECT_EQ((*manager->touches)[0]->delta.x, 20.0f) << "movement since the last frame";
    EXPECT_EQ((*manager->touches)[0]->delta.y, 4.0f);
}

TEST_F(TouchControls, MouseEmulationDrivesTheLastSlotWhichATouchMayStillTake)
{
    manager->emulateTouchWithMouse = true;
    StartManager();
    input->SetMousePosition(Vector2f(40, 60));
    input->SetKeyState(static_cast<int32_t>(OE::KeyCode::Mouse0), true);
    Frame({});
    // With five slots the mouse writes to index 4, the one real fingers reach last.
    TrackedTouch* last = (*manager->touches)[4];
    EXPECT_EQ(last->phase, TrackedTouch::kStationary);
    EXPECT_EQ(last->position.x, 40.0f);
    EXPECT_EQ(last->position.y, 60.0f);
    EXPECT_EQ(last->fingerId, -1) << "the mouse takes no finger";
    Frame({{1, {5, 5}, TrackedTouch::kBegan}});
    EXPECT_EQ((*manager->touches)[0]->fingerId, 1) << "the first free slot";
    std::vector<Finger> five;
    for (int32_t id = 1; id <= 5; ++id)
        five.push_back({id, {5, 5}, TrackedTouch::kMoved});
    // Fingers 1 to 5 fill slots 0 to 4. The mouse's slot has id -1 and so counts as free for
    // finger 5.
    Frame(five);
    EXPECT_EQ(last->fingerId, 5) << "a real touch takes the mouse's slot";
    // The finger reported kMoved, so kStationary shows that the mouse is written after the
    // touches.
    EXPECT_EQ(last->phase, TrackedTouch::kStationary) << "the mouse still writes it";
}

TEST_F(TouchControls, AFingerSlidingOntoAButtonPressesItOnlyOnceItHoldsStill)
{
    TouchButton* button = Button();
    StartManager();
    // The finger starts at x = 50, left of the button, which covers 100 to 200 on both axes.
    Frame({{7, {50, 150}, TrackedTouch::kBegan}}, {button});
    Frame({{7, {150, 150}, TrackedTouch::kMoved}}, {button});
    EXPECT_FALSE(button->Pressed()) << "moving onto it";
    // The button already follows the slot while the finger moves over it; the press itself waits
    // for a still finger.
    EXPECT_EQ(button->currentTouch, (*manager->touches)[0]);
    Frame({{7, {150, 150}, TrackedTouch::kStationary}}, {button});
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(button->state, TouchButton::kStatePressed);
    EXPECT_EQ(button->texture->get_color().a, 1.0f);
    Frame({{7, {160, 150}, TrackedTouch::kMoved}}, {button});
    EXPECT_TRUE(button->Pressed()) << "moving keeps the state";
    // With no finger the manager ends the slot, and the button must let go of it, or it would stay
    // pressed by a touch that is gone.
    Frame({}, {button});
    EXPECT_FALSE(button->Pressed()) << "the finger left: its slot ended";
    EXPECT_EQ(button->currentTouch, nullptr);
    EXPECT_EQ(button->texture->get_color().a, 0.25f) << "released and dimmed";
}

TEST_F(TouchControls, AOneShotButtonIsPressedForOneFrameAndAgainAfterANewTouch)
{
    TouchButton* button = Button(true);
    StartManager();
    std::vector<bool> pressed;
    const std::vector<Finger> held{{3, {150, 150}, TrackedTouch::kStationary}};
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(held, {button});
        pressed.push_back(button->Pressed());
    }
    // Two empty frames are needed. In the first the button still deals with the ended slot, and in
    // the second no touch hits it, which arms it again.
    Frame({}, {button});  // lifted: the slot ends
    Frame({}, {button});  // nothing hits: re-armed
    pressed.push_back(button->Pressed());
    Frame(held, {button});
    pressed.push_back(button->Pressed());
    // Four held frames give one press and three misses, the second empty frame gives the fifth
    // value, and the new touch gives the sixth.
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false, false, false, true}));
}

TEST_F(TouchControls, AButtonWithoutItsManagerOrTextureDoesNothing)
{
    // Not placed under the manager's object, so it finds no manager. The second button finds one
    // but has no texture to test the finger against. Updating either must not raise.
    auto* loose = Add<TouchButton>(NewObject("Loose"));
    auto* bare = Add<TouchButton>(NewObject("Bare", managerObject));
    StartManager();
    Frame({{1, {150, 150}, TrackedTouch::kStationary}}, {loose, bare});
    EXPECT_EQ(loose->manager, nullptr);
    EXPECT_EQ(bare->texture, nullptr);
    EXPECT_FALSE(loose->Pressed());
    EXPECT_FALSE(bare->Pressed());
}

TEST_F(TouchControls, TheWheelAngleIsTheFingersAngleFromUpClockwise)
{
    TouchWheel* wheel = Wheel();
    StartManager();
    struct Case {
        OE::Vector2 at;
        float angle;
        float value;
        int32_t direction;
    };
    // With a range of 105 degrees the value is angle / 105, so 45 gives 0.4286. The last point
    // lies 50 right of and 90 below the centre, about 151 degrees from up, and is cut to 105.
    const Case cases[] = {
        {{100, 150}, 0.0f, 0.0f, 0},                 // straight above the centre
        {{150, 150}, 45.0f, 0.42857143f, 1},         // right, 45 degrees up
        {{50, 150}, -45.0f, -0.42857143f, -1},
        {{100, 100}, -90.0f, -90.0f / 105.0f, -1},   // the centre itself: no direction, not right
        {{150, 10}, 105.0f, 1.0f, 1},                // far round: clamped
    };
    for (const Case& c : cases)
    {
        // Starts each case from the centre, so no result can lean on the one before.
        wheel->SetWheelAngle(0.0f);
        Frame({{1, c.at, TrackedTouch::kStationary}});
        wheel->Update();
        EXPECT_NEAR(wheel->WheelAngle(), c.angle, 1e-4f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(wheel->WheelValue(), c.value, 1e-6f) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(wheel->WheelDirection(), c.direction);
        EXPECT_EQ(wheel->drawColour.a, 1.0f) << "held";
    }
}

TEST_F(TouchControls, AResponseCurveShapesTheValueAndKeepsItsSign)
{
    TouchWheel* wheel = Wheel();
    StartManager();
    wheel->useResponseCurve = true;
    Frame({{1, {50, 150}, TrackedTouch::kStationary}});  // 45 degrees left
    EXPECT_NE(RaisedBy([&] { wheel->Update(); }).find("System.NullReferenceException"), std::string::npos)
        << "no curve to use";
    // A straight line from (0, 0) to (1, 0.5) with slope 0.5, which halves the value. It covers
    // inputs from 0 to 1, so a turn to the left is looked up by its size and gets its sign back
    // afterwards.
    auto* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0, 0, 0.5f, 0.5f);
    (*keys)[1] = OE::Keyframe(1, 0.5f, 0.5f, 0.5f);
    wheel->responseCurve = OE::AnimationCurve::New(keys);
    wheel->Update();
    // 45 / 105 = 0.4286 is halved to 0.2143 and made negative again.
    EXPECT_NEAR(wheel->WheelValue(), -0.5f * 45.0f / 105.0f, 1e-5f);
    EXPECT_EQ(wheel->WheelDirection(), -1);

    // The angle is clamped to a range of 0, and dividing that by the range would be 0 / 0.
    wheel->maxAngle = 0.0f;
    wheel->Update();
    EXPECT_EQ(wheel->WheelValue(), 0.0f) << "no range to turn in: no steering, not NaN";
}

TEST_F(TouchControls, AReleasedWheelDecaysTowardsTheCentreAndSnapsBelowAFiftiethOfADegree)
{
    TouchWheel* wheel = Wheel();
    struct Case {
        float angle;
        float speed;
        float dt;
        float expected;
    };
    // The angle is multiplied by 1 - speed * dt. In the second case 5 * 0.5 = 2.5 is capped at 1,
    // otherwise the wheel would swing past the centre to -60. Snapping looks at the size of the
    // decayed angle: 0.045 becomes 0 while 0.1 stays.
    const Case cases[] = {
        {40.0f, 5.0f, 0.1f, 20.0f},   // (1 - 0.5)
        {40.0f, 5.0f, 0.5f, 0.0f},    // the factor is at most 1
        {-0.09f, 5.0f, 0.1f, 0.0f},   // -0.045 snaps
        {0.2f, 5.0f, 0.1f, 0.1f},
    };
    for (const Case& c : cases)
    {
        wheel->SetWheelAngle(c.angle);
        wheel->returnSpeed = c.speed;
        wheel->ReturnToCentre(c.dt);
        EXPECT_NEAR(wheel->WheelAngle(), c.expected, 1e-6f) << c.angle << " at " << c.dt;
    }
    StartManager();
    // Update corrects a return speed below 1 in the field itself.
    wheel->returnSpeed = 0.5f;
    wheel->Update();
    EXPECT_EQ(wheel->returnSpeed, 1.0f) << "raised to 1";
    EXPECT_EQ(wheel->drawColour.a, 0.25f) << "not held: dimmed";
}

TEST_F(TouchControls, GetControlLooksUpByKindAndRefusesWhatIsNoControl)
{
    OE::Component* controls[TouchDriveManager::kControlCapacity];
    for (int32_t i = 0; i < TouchDriveManager::kControlCapacity; ++i)
        controls[i] = Add<TouchButton>(NewObject("Control", managerObject));
    // The order is the lookup order, not the numeric one: kind 0 is control7, kind 1 is control1,
    // kind 8 is control11.
    OE::Component** slots[] = {&manager->control7, &manager->control1,  &manager->control2,  &manager->control3,
                               &manager->control4, &manager->control5,  &manager->control6,  &manager->control8,
                               &manager->control11, &manager->control9, &manager->control10, &manager->control12,
                               &manager->control13};
    for (int32_t i = 0; i < TouchDriveManager::kControlCapacity; ++i)
        *slots[i] = controls[i];
    StartManager();
    auto* set = reinterpret_cast<Racing::TouchControlSet*>(manager);
    EXPECT_EQ(managerObject->GetComponent(TypeOf<Racing::TouchControlSet>()), manager);
    for (int32_t kind : {0, 5, 11})
        EXPECT_EQ(set->GetControl(kind), controls[kind]);
    // Kind 13 maps to the last entry, index 12. Kind 12 itself has no control and, like any other
    // unknown kind tested below, falls back to the entry of kind 0.
    EXPECT_EQ(set->GetControl(13), controls[12]);
    for (int32_t kind : {12, -1, 14, 99})
        EXPECT_EQ(set->GetControl(kind), controls[0]) << kind;
    EXPECT_EQ(set->get_controls()->get_Count(), 13);
    EXPECT_FALSE(set->get_reportsActive());
    EXPECT_EQ(set->get_tiltSensitivity(), 1.0f);

    // A transform is a component, so the field accepts it and Start runs through. The wrong type
    // is refused when the control is looked up.
    manager->control7 = managerObject->get_transform();
    StartManager();
    EXPECT_NE(RaisedBy([&] { set->GetControl(0); }).find("System.InvalidCastException"), std::string::npos);
}

TEST_F(TouchControls, TheWheelDrawsTurnedAboutItsCentreAndLeavesTheGUIMatrixAsItFoundIt)
{
    TouchWheel* wheel = Wheel();
    wheel->wheelTexture = OE::Texture2D::New(4, 4);
    wheel->backgroundTexture = OE::Texture2D::New(4, 4);
    StartManager();
    // Turns the wheel by 45 degrees, so that drawing needs a real rotation and a matrix left
    // unrestored would differ from the one saved before.
    Frame({{1, {150, 150}, TrackedTouch::kStationary}});
    wheel->Update();
    const OE::Matrix4x4 before = OE::GUI::get_transformMatrix();
    for (int64_t type : {int64_t{GUIInputEvent::kLayout}, int64_t{GUIInputEvent::kRepaint}})
        Pass(
            [&] {
                ConsoleCapture console;
                wheel->OnGUI();
                const OE::Matrix4x4 after = OE::GUI::get_transformMatrix();
                EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
                EXPECT_EQ(OE::GUI::get_color().a, wheel->drawColour.a) << "the colour stays set";
            },
            type);
    // Touch positions count y from the bottom and the GUI from the top. The 200 px wheel in the
    // bottom corner therefore starts at the screen height less 200, with its pivot 100 further
    // down.
    const float top = kScreenHeight - 200.0f;
    EXPECT_EQ(wheel->drawRect.y, top);
    EXPECT_EQ(wheel->drawRect.width, 200.0f);
    EXPECT_EQ(wheel->pivot.x, 100.0f);
    EXPECT_EQ(wheel->pivot.y, top + 100.0f);
}
