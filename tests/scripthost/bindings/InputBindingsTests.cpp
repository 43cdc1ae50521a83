// orvane-test: engine-api
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/player/PlayerHost.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Input.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Input;
using OrvaneEngine::TouchPhase;

// Each call makes a new string object, so a name lookup that passes must have compared the
// characters and not the reference.
ScriptString* Str(const char* text) { return ScriptString::NewUtf8(text); }

// The raw position is half a unit away from the position, so mixing up the two would show. The
// fixed delta and tap count are the values the touch test expects back.
TouchRecord MakeTouch(int32_t id, Vector2f position, int32_t phase)
{
    TouchRecord touch;
    touch.id = id;
    touch.position = position;
    touch.rawPosition = {position.x + 0.5f, position.y + 0.5f};
    touch.deltaPosition = {1.0f, -2.0f};
    touch.deltaTime = 0.016f;
    touch.tapCount = 2;
    touch.phase = phase;
    return touch;
}

// A snapshot of frame 5 holding the records, each after a slot that scripts
// do not see: one free, one last updated in an earlier frame.
void TakeSnapshot(const std::vector<TouchRecord>& records)
{
    constexpr uint32_t kFrame = 5;
    // Only the address is used, to mark a slot as occupied. Being static, it stays valid after the
    // function returns.
    static int finger = 0;
    std::vector<TouchSlot> slots;
    for (const TouchRecord& record : records) {
        // A default slot with no touch attached, which counts as free.
        slots.emplace_back();
        TouchSlot earlier;
        earlier.touch = &finger;
        // Occupied, but last updated in frame 4 while the snapshot is taken for frame 5, so it
        // must be skipped.
        earlier.frame = kFrame - 1;
        earlier.phase = kTouchEnded;
        slots.push_back(earlier);
        TouchSlot slot;
        // Copies only the record part of the slot; the touch pointer and the frame belong to the
        // slot itself and are set separately.
        static_cast<TouchRecord&>(slot) = record;
        slot.touch = &finger;
        slot.frame = kFrame;
        slots.push_back(slot);
    }
    // Two records make six slots, of which scripts may see two, in the order given.
    GetTouchSnapshot().Take(slots.data(), static_cast<int32_t>(slots.size()), kFrame);
}

// Scripts read the frame's input through the engine's registered functions:
// an input manager in slot 1 (with a clock in slot 7 for the axes) and the
// platform layer's touch snapshot.
class InputBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();

        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        // Registering replaces the manager left in the slot by the previous test, so key states do
        // not carry over.
        SetManagerSlot(kInputManagerSlot, input);
        clock = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, clock);
    }

    // The axes evaluated as the player loop does at the start of a frame.
    void Process()
    {
        // The clock has to move first: smoothed axes change with elapsed time, so without this
        // step GetAxis could stay at 0 with a key held down.
        clock->SetTime(clock->GetCurTime() + 0.02f);
        input->ProcessInput();
    }

    InputManager* input = nullptr;
    TimeManager* clock = nullptr;
};

}  // namespace

TEST_F(InputBindings, KeyCodesOutsideTheKeyRangeRaiseAndNoKeyIsNeverPressed)
{
    using Query = bool (*)(OrvaneEngine::KeyCode);
    // GetKeyDown also has an overload that takes a name, so the cast picks the one for key codes.
    const Query queries[] = {&Input::GetKey, static_cast<Query>(&Input::GetKeyDown), &Input::GetKeyUp};
    for (Query query : queries)
    {
        // None is a valid code that reads as not pressed. It must not raise as the codes outside
        // the range do.
        EXPECT_FALSE(query(OrvaneEngine::KeyCode::None));
        EXPECT_FALSE(query(OrvaneEngine::KeyCode::Joystick11Button19));  // the last key code is a key
        // Ties the script enumeration to the engine's count, which makes kKeyCodeCount the first
        // code that is refused.
        EXPECT_EQ(static_cast<int32_t>(OrvaneEngine::KeyCode::Joystick11Button19), kKeyCodeCount - 1);
        // Values outside the enumeration pass to the engine as they are.
        for (int32_t code : {kKeyCodeCount, -1, INT_MIN, INT_MAX})
            EXPECT_EQ(RaisedBy([&] { query(static_cast<OrvaneEngine::KeyCode>(code)); }),
                      "OrvaneEngine.OrvaneException:Invalid KeyCode enum.")
                << code;
    }
}

TEST_F(InputBindings, KeysFollowTheFrameByCodeAndByName)
{
    const int32_t code = KeyNameToCode("a");
    const OrvaneEngine::KeyCode a = OrvaneEngine::KeyCode::A;
    // The script enumeration and the engine's name table must agree on the number, since the code
    // is passed on without translation.
    EXPECT_EQ(static_cast<int32_t>(a), code);
    input->SetKeyState(code, true);
    EXPECT_TRUE(Input::GetKey(a));
    EXPECT_TRUE(Input::GetKeyDown(a));
    EXPECT_TRUE(Input::GetKeyDown(Str("a")));
    EXPECT_FALSE(Input::GetKeyUp(a));

    // Ending the frame clears the pressed-this-frame state but not the held state, so GetKey stays
    // true and GetKeyDown turns false for both the code and the name.
    input->InputEndFrame();
    EXPECT_TRUE(Input::GetKey(a));
    EXPECT_FALSE(Input::GetKeyDown(a));
    EXPECT_FALSE(Input::GetKeyDown(Str("a")));

    input->SetKeyState(code, false);
    EXPECT_FALSE(Input::GetKey(a));
    // The release is visible at once, within the same frame in which it was reported.
    EXPECT_TRUE(Input::GetKeyUp(a));

    // Names are matched exactly: the capital letter and the leading space make "A" and " a"
    // unknown, although "a" is a key.
    for (const char* unknown : {"foo", "A", " a", ""})
        EXPECT_EQ(RaisedBy([&] { Input::GetKeyDown(Str(unknown)); }),
                  std::string("OrvaneEngine.OrvaneException:Input Key named: ") + unknown + " is unknown");
    // A null name behaves like an empty one, hence the two spaces in the message.
    EXPECT_EQ(RaisedBy([&] { Input::GetKeyDown(static_cast<ScriptString*>(nullptr)); }),
              "OrvaneEngine.OrvaneException:Input Key named:  is unknown");
}

TEST_F(InputBindings, AxesAndButtonsComeFromTheInputManager)
{
    // The keys are set before Process because the axis values are worked out there.
    input->SetKeyState(KeyNameToCode("right"), true);
    input->SetKeyState(KeyNameToCode("space"), true);
    Process();
    // The raw axis jumps straight to 1, while the smoothed one is only known to have left 0, so it
    // is compared with the manager's own value.
    EXPECT_EQ(Input::GetAxisRaw(Str("Horizontal")), 1.0f);
    EXPECT_EQ(Input::GetAxis(Str("Horizontal")), input->GetAxis("Horizontal"));
    EXPECT_GT(Input::GetAxis(Str("Horizontal")), 0.0f);
    EXPECT_TRUE(Input::GetButtonDown(Str("Jump")));
    EXPECT_FALSE(Input::GetButtonUp(Str("Jump")));
    // An unknown axis or button reads as 0 or false, whereas an unknown key name raises.
    EXPECT_EQ(Input::GetAxis(Str("no such axis")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(Str("no such button")));

    input->InputEndFrame();
    // No Process follows this release, yet GetButtonUp sees it: buttons read the key state
    // directly.
    input->SetKeyState(KeyNameToCode("space"), false);
    EXPECT_FALSE(Input::GetButtonDown(Str("Jump")));
    EXPECT_TRUE(Input::GetButtonUp(Str("Jump")));
}

TEST_F(InputBindings, NobodyIsAtTheControlsUntilTheHostSaysSo)
{
    EXPECT_FALSE(Input::get_personAtControls());
    input->SetPersonAtControls(true);
    EXPECT_TRUE(Input::get_personAtControls());
}

TEST_F(InputBindings, TheMouseIsEmulatedFromTouches)
{
    HeadlessInputSource touches;
    // Each entry is a position and whether the finger is down.
    touches.SetTouches({{{10.0f, 20.0f}, true}});
    touches.TouchesToMouse(*input);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the frame the first touch begins
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    const OrvaneEngine::Vector3 position = Input::get_mousePosition();
    EXPECT_EQ(position.x, 10.0f);
    EXPECT_EQ(position.y, 20.0f);
    EXPECT_EQ(position.z, 0.0f);

    // Without ending the frame, the button would still count as newly pressed in the next check.
    input->InputEndFrame();
    touches.SetTouches({{{12.0f, 20.0f}, true}});
    touches.TouchesToMouse(*input);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    input->InputEndFrame();
    // The same position with the finger lifted, which turns into a button release.
    touches.SetTouches({{{12.0f, 20.0f}, false}});
    touches.TouchesToMouse(*input);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Buttons without a key code read as not pressed; nothing is raised.
    input->SetKeyState(MouseButtonKeyCode(6), true);
    EXPECT_TRUE(Input::GetMouseButton(6));
    // With "a" held, the third value below is the button number whose sum with the first mouse
    // code lands on that key. A lookup without a range check would report it as pressed.
    input->SetKeyState(KeyNameToCode("a"), true);
    for (int32_t button : {7, -1, 'a' - kFirstMouseButtonKeyCode, INT_MIN, INT_MAX})
    {
        EXPECT_FALSE(Input::GetMouseButton(button)) << button;
        EXPECT_FALSE(Input::GetMouseButtonDown(button)) << button;
        EXPECT_FALSE(Input::GetMouseButtonUp(button)) << button;
    }

    input->SetScrollDelta({0.5f, -3.0f});
    const OrvaneEngine::Vector3 scroll = Input::get_mouseScrollDelta();
    EXPECT_EQ(scroll.x, 0.5f);
    EXPECT_EQ(scroll.y, -3.0f);
    EXPECT_EQ(scroll.z, 0.0f);
}

TEST_F(InputBindings, TouchesAreTheFramesSnapshotRecordForRecord)
{
    // With no touches the count is 0 and the array is empty but not null, while asking for a
    // single touch raises.
    EXPECT_EQ(Input::get_touchCount(), 0);
    EXPECT_EQ(Input::get_allTouches()->Count(), 0);
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(0); }), "OrvaneEngine.OrvaneException:Index out of bounds.");

    // The two touches differ in id, position and phase, so an exchanged order would be noticed.
    // Phase 3 is the one scripts know as Ended.
    const std::vector<TouchRecord> records = {MakeTouch(7, {1.0f, 2.0f}, 0), MakeTouch(9, {30.0f, 40.0f}, 3)};
    TakeSnapshot(records);
    ASSERT_EQ(Input::get_touchCount(), 2);
    Array<OrvaneEngine::Touch>* all = Input::get_allTouches();
    ASSERT_EQ(all->Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const OrvaneEngine::Touch touch = Input::GetTouch(i);
        // Every byte of the record, the phase included, reaches the script.
        EXPECT_EQ(std::memcmp(&touch, &records[i], sizeof(TouchRecord)), 0);
        EXPECT_EQ(std::memcmp(&(*all)[i], &records[i], sizeof(TouchRecord)), 0);
        EXPECT_EQ(touch.get_touchId(), records[i].id);
        EXPECT_EQ(touch.get_position().x, records[i].position.x);
        EXPECT_EQ(touch.get_positionDelta().y, -2.0f);
        EXPECT_EQ(touch.get_tapTotal(), 2);
    }
    EXPECT_EQ(Input::GetTouch(1).get_phase(), TouchPhase::Ended);

    // With two touches, 2 is the first index past the end. The extreme values guard against
    // overflow in the range check.
    for (int32_t index : {2, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(RaisedBy([&] { Input::GetTouch(index); }), "OrvaneEngine.OrvaneException:Index out of bounds.")
            << index;
}

TEST_F(InputBindings, SensorsTextAndCompositionState)
{
    GetDeviceMotionReadings().AddAccelerationSample({0.25f, -1.0f, 0.5f}, 1.0);
    const OrvaneEngine::Vector3 acceleration = Input::get_acceleration();
    EXPECT_EQ(acceleration.x, 0.25f);
    EXPECT_EQ(acceleration.y, -1.0f);
    EXPECT_EQ(acceleration.z, 0.5f);

    // The setting reaches the host's main view.
    struct ViewHost : PlayerHost {
        // Keeps each call in order, so the test can tell a dropped call from a repeated one.
        void SetMultipleTouchEnabled(bool enabled) override { settings.push_back(enabled); }
        std::vector<bool> settings;
    } host;
    // Made before a host is set, so it has nowhere to go. That is why two settings are expected
    // after three calls.
    Input::set_multiTouchEnabled(true);
    SetPlayerHost(&host);
    Input::set_multiTouchEnabled(true);
    Input::set_multiTouchEnabled(false);
    // The host is a local object, so it has to be unregistered before it goes out of scope.
    SetPlayerHost(nullptr);
    EXPECT_EQ(host.settings, (std::vector<bool>{true, false})) << "nothing without a host";

    Input::set_imeCompositionMode(OrvaneEngine::IMECompositionMode::Off);
    // The mode is handed to the engine as its number; Off is 2.
    EXPECT_EQ(input->GetIMECompositionMode(), 2);
    Input::set_compositionCursorPos(OrvaneEngine::Vector2(3.0f, 4.0f));
    EXPECT_EQ(input->GetCompositionCursorPos(), Vector2f(3.0f, 4.0f));

    // Strings come back as new, empty script strings when nothing was typed.
    ScriptString* typed = Input::get_inputString();
    // Scripts may use the result without a null check, so even with nothing typed it must be a
    // real string.
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Length(), 0);
    ScriptString* composition = Input::get_compositionString();
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->Length(), 0);
}
