// orvane-test: game-scripts
// The layout-aware touch drive manager: control schemes and their flags and
// zones, mirroring, the toggle button and switching input off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/Input/TouchTestSupport.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/Racing/Input/TouchButtonPro.h"
#include "Scripts/Racing/Input/TouchDriveDemoMenu.h"
#include "Scripts/Racing/Input/TouchDriveProManager.h"
#include "Scripts/Racing/Input/TouchToggleButton.h"
#include "Scripts/Racing/Input/TouchWheelPro.h"

using namespace TouchTests;
using Racing::TouchButtonPro;
using Racing::TouchDriveProManager;
using Racing::TouchToggleButton;
using Racing::TrackedTouch;

namespace TouchDriveProTests {

// Checks how the layout-aware manager turns a scheme number into flags, visible controls, screen
// positions and two touch zones. Awake comes first and, where the default scheme and zones matter,
// Start follows; after that ApplyScheme can be called again at any time and reads the mirrored
// flag as it runs. Positions are fractions of the screen, read back from the transforms of the
// controls. The toggle button, input switch, demo menu and layout overlay are tested on the same
// scene.
class TouchDrivePro : public TouchScene {
protected:
    void SetUp() override
    {
        TouchScene::SetUp();
        manager = Add<TouchDriveProManager>(managerObject);
    }
    // Buttons in control1 .. control6 and a wheel in control7.
    void FillControls()
    {
        OE::Component** slots[] = {&manager->control1, &manager->control2, &manager->control3,
                                   &manager->control4, &manager->control5, &manager->control6};
        for (OE::Component** slot : slots)
            *slot = Add<TouchButtonPro>(NewObject("Button", managerObject));
        manager->control7 = Add<Racing::TouchWheelPro>(NewObject("Wheel", managerObject));
    }
    OE::Component* Control(int32_t number)
    {
        // Built anew on each call, so a control field that a test has replaced is seen. Numbers
        // run from 1 to 7 and are not checked.
        OE::Component* controls[] = {manager->control1, manager->control2, manager->control3,
                                     manager->control4, manager->control5, manager->control6,
                                     manager->control7};
        return controls[number - 1];
    }
    bool Shown(int32_t number) { return Control(number)->get_gameObject()->get_activeSelf(); }
    OE::Vector3 PlaceOf(int32_t number) { return Control(number)->get_transform()->get_position(); }

    TouchDriveProManager* manager = nullptr;
};

void ExpectZone(OE::Vector2 zone, OE::Vector2 expected, const char* which)
{
    EXPECT_FLOAT_EQ(zone.x, expected.x) << which;
    EXPECT_FLOAT_EQ(zone.y, expected.y) << which;
}

}  // namespace TouchDriveProTests

using TouchDriveProTests::ExpectZone;
using TouchDriveProTests::TouchDrivePro;

TEST_F(TouchDrivePro, StartAppliesTheSchemeThenPublishesTheDefaultZones)
{
    FillControls();
    auto* set = reinterpret_cast<Racing::TouchControlSet*>(manager);
    EXPECT_EQ(managerObject->GetComponent(TypeOf<Racing::TouchControlSet>()), manager);
    EXPECT_EQ(managerObject->GetComponent(TypeOf<Racing::TouchControlSetPro>()), manager);
    EXPECT_TRUE(set->get_reportsActive());
    EXPECT_TRUE(set->get_pedalsShown());
    EXPECT_EQ(set->get_tiltSensitivity(), 5.0f);
    // Must be set before Start, which applies whatever scheme the field holds.
    manager->scheme = 1;
    manager->Awake();
    manager->Start();
    EXPECT_TRUE(set->get_steerByButtons());
    EXPECT_TRUE(set->get_throttleOnly());
    EXPECT_FALSE(set->get_steerByTilt());
    EXPECT_EQ(set->get_controls()->get_Count(), 13);
    // Kind 0 is the steering wheel in control7, as in the plain manager.
    EXPECT_EQ(set->GetControl(0), manager->control7);
    // Scheme 1 steers by buttons and has throttle only: control1 is the throttle, control3 and
    // control4 steer, and the brake and wheel are hidden.
    EXPECT_EQ(std::vector<bool>({Shown(1), Shown(2), Shown(3), Shown(4), Shown(5), Shown(6), Shown(7)}),
              std::vector<bool>({true, false, true, true, false, false, false}));
    ExpectZone(manager->zoneA, {0.51f, 1.0f}, "A");
    // Start writes the default zones after it has applied the scheme, so the scheme's own zones
    // hold only once ApplyScheme is called later.
    ExpectZone(manager->zoneB, {0.0f, 0.49f}, "B: the default, not the scheme's");
}

TEST_F(TouchDrivePro, SchemeOneHundredHidesTheDrivingControlsAndUnknownSchemesAreOnlyStored)
{
    FillControls();
    manager->Awake();
    manager->Start();  // scheme 20
    const OE::Vector3 throttleAt = PlaceOf(1);
    EXPECT_NEAR(throttleAt.x, 0.84f, 1e-6f);
    EXPECT_NEAR(throttleAt.z, 100.0f, 1e-6f) << "the width rides in z";
    // Hiding does not touch the transforms, so the throttle keeps the place that scheme 20 gave
    // it.
    manager->ApplyScheme(100);
    for (int32_t number = 1; number <= 7; ++number)
        EXPECT_FALSE(Shown(number)) << number;
    EXPECT_EQ(PlaceOf(1).x, throttleAt.x) << "nothing moves";

    // Gives a known state to compare with: the wheel is shown and steers, control3 is hidden. The
    // unknown scheme 15 must then change the number and nothing else.
    manager->ApplyScheme(23);
    const OE::Vector2 zoneA = manager->zoneA;
    manager->ApplyScheme(15);
    EXPECT_EQ(manager->scheme, 15);
    EXPECT_TRUE(Shown(7)) << "left as scheme 23 showed it";
    EXPECT_FALSE(Shown(3));
    EXPECT_TRUE(reinterpret_cast<Racing::TouchControlSet*>(manager)->get_steerByWheel());
    ExpectZone(manager->zoneA, zoneA, "A");
}

TEST_F(TouchDrivePro, MirroringSwapsTheZonesAndPlacesControlsFromTheOtherEdge)
{
    FillControls();
    manager->Awake();
    manager->Start();
    struct Case {
        int32_t scheme;
        bool mirrored;
        OE::Vector2 zoneA;
        OE::Vector2 zoneB;
    };
    // Scheme 21 has one zone on each side, and mirroring swaps them. Schemes 0, 1 and 22 have two
    // equal zones: the whole width, one side, or none.
    const Case cases[] = {
        {21, false, {0.51f, 1.0f}, {-0.1f, 0.49f}},
        {21, true, {-0.1f, 0.49f}, {0.51f, 1.0f}},
        {1, true, {-0.1f, 0.49f}, {-0.1f, 0.49f}},
        {0, true, {-0.1f, 1.0f}, {-0.1f, 1.0f}},
        {22, true, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        // The flag moves nothing by itself; it takes effect in the ApplyScheme call that follows.
        manager->mirrored = c.mirrored;
        manager->ApplyScheme(c.scheme);
        const std::string which = std::to_string(c.scheme) + (c.mirrored ? " mirrored" : "");
        ExpectZone(manager->zoneA, c.zoneA, which.c_str());
        ExpectZone(manager->zoneB, c.zoneB, which.c_str());
    }
    // Scheme 22 mirrored: the throttle (entry 1, 100 px at x = 0.84) and the
    // steer buttons, whose entries swap.
    EXPECT_NEAR(PlaceOf(1).x, 0.06234375f, 1e-6f);
    // Mirroring alone would put the left steer button to the right of the other. Because the
    // entries swap as well, control3 lands at about 0.739 and control4 at 0.832, still in
    // left-to-right order.
    EXPECT_FLOAT_EQ(PlaceOf(3).x, 1.0f - 0.163f - 100.0f / 1024.0f);
    EXPECT_FLOAT_EQ(PlaceOf(4).x, 1.0f - 0.07f - 100.0f / 1024.0f);
    // Mirroring acts on x alone.
    EXPECT_FLOAT_EQ(PlaceOf(1).y, 0.08f);

    // This manager has had neither Awake nor Update, so ApplyScheme has to get the screen width
    // itself before it can turn pixels into a fraction. It shares control1, so PlaceOf still reads
    // the right control.
    auto* early = Add<TouchDriveProManager>(NewObject("Early"));
    early->control1 = manager->control1;
    early->mirrored = true;
    early->ApplyScheme(20);
    EXPECT_NEAR(PlaceOf(1).x, 0.06234375f, 1e-6f) << "placed before its first frame";
}

TEST_F(TouchDrivePro, ASchemeRefusesAPedalSlotThatHoldsNoButton)
{
    FillControls();
    // A wheel is a control but not a button, so it cannot serve as a pedal.
    manager->control2 = manager->control7;
    manager->Awake();
    EXPECT_NE(RaisedBy([&] { manager->ApplyScheme(20); }).find("System.InvalidCastException"), std::string::npos);
    // The cast is made before any control is shown or hidden, so a refused scheme does not leave
    // the layout half applied.
    EXPECT_TRUE(Shown(7)) << "nothing was changed";
}

TEST_F(TouchDrivePro, AToggleFlipsOncePerTouchAndShowsItsTexture)
{
    auto* toggle = Add<TouchToggleButton>(Textured("Toggle", {100, 100}, {100, 100}));
    // The toggle turns this on by itself; without it a held finger would flip the state on every
    // frame.
    EXPECT_TRUE(toggle->oneShot);
    toggle->onTexture = OE::Texture2D::New(4, 4);
    toggle->offTexture = OE::Texture2D::New(4, 4);
    manager->Awake();
    auto frame = [&](const std::vector<Finger>& fingers) {
        SetFingers(fingers);
        manager->Update();
        toggle->Update();
        return std::make_pair(toggle->Pressed(), toggle->Toggled());
    };
    const std::vector<Finger> held{{1, {150, 150}, TrackedTouch::kStationary}};
    using Seen = std::pair<bool, bool>;
    std::vector<Seen> seen;
    for (int i = 0; i < 3; ++i)
        seen.push_back(frame(held));
    // Compared while the toggle is on, through the native texture that is really drawn.
    EXPECT_EQ(NativeOf(toggle->texture)->GetTexture(), toggle->onTexture->nativeObject);
    // As with a one-shot button, one empty frame ends the slot and the next arms the toggle again.
    // The on state survives both.
    seen.push_back(frame({}));
    seen.push_back(frame({}));
    seen.push_back(frame(held));
    // The first value is true in the frame of the flip; the second keeps the new state until the
    // next touch.
    EXPECT_EQ(seen, (std::vector<Seen>{{true, true}, {false, true}, {false, true}, {false, true}, {false, true},
                                        {true, false}}));
    EXPECT_EQ(NativeOf(toggle->texture)->GetTexture(), toggle->offTexture->nativeObject);
}

TEST_F(TouchDrivePro, WithInputOffTheSlotsKeepTheirValues)
{
    manager->Awake();
    SetFingers({{4, {10, 20}, TrackedTouch::kMoved}});
    manager->Update();
    // The finger is gone afterwards, but with input off the slot is neither ended nor cleared, so
    // the last touch stays as it was.
    manager->inputEnabled = false;
    SetFingers({});
    manager->Update();
    manager->Update();
    TrackedTouch* slot = (*manager->touches)[0];
    EXPECT_EQ(slot->fingerId, 4);
    EXPECT_EQ(slot->phase, TrackedTouch::kMoved);
    EXPECT_EQ(slot->position.y, 20.0f);
    EXPECT_EQ(manager->screenWidth, 1024.0f) << "the screen size still follows";
}

TEST_F(TouchDrivePro, ADemoButtonStartsLoadingItsScene)
{
    auto* menu = Add<Racing::TouchDriveDemoMenu>(NewObject("Menu"));
    menu->Start();
    EXPECT_EQ(menu->screenWidth, 1024.0f);
    // The fourth button of the row, in the group at (1024 / 5 - 100, 300).
    const OE::Vector2 onFourth{1024.0f / 5 - 100 + 480 + 75, 300 + 75};
    ConsoleCapture console;
    // A GUI click needs both events over the same button, so the position is the same in both
    // passes.
    for (int64_t type : {int64_t{GUIInputEvent::kMouseDown}, int64_t{GUIInputEvent::kMouseUp}})
        Pass([&] { menu->OnGUI(); }, type, onFourth);
    EXPECT_TRUE(menu->loading);
    EXPECT_NE(ConsoleCapture::Text().find(Racing::TouchDriveDemoMenu::kDemoScenes[3]), std::string::npos)
        << "the fourth scene was asked for (the test data has none)";
}

TEST_F(TouchDrivePro, TheLayoutOverlayLabelsEachShownEntryWithItsClampedPlace)
{
    manager->Awake();
    auto lastLabel = [&] {
        // Drawing a label leaves its text in the shared scratch content. Clearing it first makes
        // sure that the text read afterwards comes from this pass.
        OE::GUIContent::ClearScratchContents();
        Pass([&] { manager->OnGUI(); }, GUIInputEvent::kRepaint);
        ScriptString* text = OE::GUIContent::s_Text->m_Text;
        return text == nullptr ? std::string() : ScriptString::ToUtf8(text);
    };
    EXPECT_EQ(lastLabel(), "") << "off by default";
    manager->showLayoutOverlay = true;
    // The scratch content holds just the last label drawn, so hiding entry 11 makes entry 10 the
    // one to be read.
    manager->entry11.shown = false;
    // Beyond the right edge on purpose: the label must show the clamped x=1, not 3.
    manager->entry10.rect.x = 3.0f;
    EXPECT_EQ(lastLabel(), "Extra 1 x=1 y=0.517");
}
