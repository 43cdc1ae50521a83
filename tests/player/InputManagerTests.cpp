/*
 * Drives an InputManager the way a player loop would: a test sets key, mouse and joystick state,
 * runs a processing step with a chosen frame time, then reads back axes, buttons and keys. Process
 * leaves the frame open, so its movement and key edges can still be read; InputEndFrame or Frame
 * closes it and clears them. Axis(i) addresses the axis list by position, so tests that use
 * indices such as 0, 9 and 10 depend on the order of the default axes. Expected key axis values
 * follow from frame time multiplied by a rate per second.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Runtime/core/objects/ClassRegistry.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

// At the default rate of 3 per second a key axis moves 3 / 60 = 0.05 in a frame of this length,
// the step that the keyboard tests expect.
constexpr float kFrame = 1.0f / 60.0f;

// ---- Registration and defaults ----

TEST_F(InputManagerTest, RegisteredAsTheGlobalManagerOfSlotOne)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::InputManager), "InputManager");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::InputManager), ClassIDs::GlobalGameManager);
    EXPECT_EQ(input->GetClassID(), ClassIDs::InputManager);
    EXPECT_EQ(&InputManagerInstance(), input);
    EXPECT_STREQ(input->GetName(), "InputManager");
}

// The lookup before the clean-up proves the names were there; without it, a 0 afterwards could
// also mean that they were never built.
TEST_F(InputManagerTest, ClassCleanUpFreesTheKeyNames)
{
    EXPECT_EQ(KeyNameToCode("space"), 32);
    CallClassCleanupCallbacks();
    EXPECT_EQ(KeyNameToCode("space"), 0);
}

// Expected settings of one default axis. Buttons are given by key name, and an empty name stands
// for code 0, no button.
struct DefaultAxisRow {
    const char* name;
    // 0 is driven by keys, 1 by the mouse, 2 by a joystick.
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    // Rate per second at which a released key axis returns to zero. With 1000, a single 1/60 s
    // frame covers the whole way.
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    // Which input a mouse or joystick axis reads. For the mouse rows, 0 and 1 are the pointer's x
    // and y movement and 2 is the vertical scroll.
    int32_t axis;
};

// Names repeat on purpose: "Horizontal" is both the key axis at 0 and the joystick axis at 9, and
// a query by name covers both. Moving a row shifts the indices that other tests pass to Axis.
TEST_F(InputManagerTest, StartsWithTheEighteenDefaultAxes)
{
    const DefaultAxisRow rows[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
        {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
        {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
    };
    // Must stop the test on failure, because the loop below indexes the axes by row and would run
    // past the end of a shorter list.
    ASSERT_EQ(input->GetAxes().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const DefaultAxisRow& row = rows[i];
        const InputAxis& axis = Axis(i);
        EXPECT_EQ(axis.m_Name, row.name);
        EXPECT_EQ(axis.descriptiveName, "");
        EXPECT_EQ(axis.descriptiveNegativeName, "");
        EXPECT_EQ(axis.type, row.type);
        EXPECT_EQ(KeyCodeToName(axis.positiveButton), row.positive);
        EXPECT_EQ(KeyCodeToName(axis.negativeButton), row.negative);
        EXPECT_EQ(KeyCodeToName(axis.altPositiveButton), row.altPositive);
        EXPECT_EQ(KeyCodeToName(axis.altNegativeButton), row.altNegative);
        EXPECT_FLOAT_EQ(axis.gravity, row.gravity);
        EXPECT_FLOAT_EQ(axis.dead, row.dead);
        EXPECT_FLOAT_EQ(axis.sensitivity, row.sensitivity);
        EXPECT_EQ(axis.snap, row.snap);
        EXPECT_EQ(axis.invert, row.invert);
        EXPECT_EQ(axis.axis, row.axis);
        EXPECT_EQ(axis.joyNum, 0);
        EXPECT_EQ(axis.GetValue(), 0.0f);
    }
    EXPECT_TRUE(input->GetEmulateMouseFromTouches());
    EXPECT_FALSE(input->GetQuitRequested());
    EXPECT_EQ(input->GetIMECompositionMode(), 0);
    EXPECT_EQ(input->GetMousePosition(), Vector2f());
}

// Starting from a single custom axis separates replacing from appending: a Reset that only added
// the defaults would leave 19 axes.
TEST_F(InputManagerTest, ResetRestoresTheDefaultAxes)
{
    input->GetAxes().clear();
    input->GetAxes().emplace_back("Custom");
    input->Reset();
    ASSERT_EQ(input->GetAxes().size(), 18u);
    EXPECT_EQ(Axis(0).m_Name, "Horizontal");
    EXPECT_EQ(Axis(17).m_Name, "Cancel");
}

// ---- Keyboard axes ----

TEST_F(InputManagerTest, KeyAxisRisesAtItsSensitivityAndFallsBackToExactlyZero)
{
    Press("right");
    float previous = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop even if the axis never reaches 1.
    while (Axis(0).GetValue() < 1.0f && frames < 100)
    {
        Frame(kFrame);
        ++frames;
        EXPECT_NEAR(Axis(0).GetValue() - previous, 0.05f, 1e-4f) << frames;
        // The raw value ignores the ramp and shows the full direction from the first frame on.
        EXPECT_EQ(Axis(0).GetValueRaw(), 1.0f);
        previous = Axis(0).GetValue();
    }
    // Twenty steps of 0.05 make 1, so the bound leaves one frame to spare.
    EXPECT_LE(frames, 21);
    // Holding the key for five more frames would carry an unclamped value to 1.25.
    for (int i = 0; i < 5; ++i)
        Frame(kFrame);
    EXPECT_EQ(Axis(0).GetValue(), 1.0f);
    EXPECT_EQ(input->GetAxis("Horizontal"), 1.0f);

    Release("right");
    frames = 0;
    while (Axis(0).GetValue() > 0.0f && frames < 100)
    {
        Frame(kFrame);
        ++frames;
        EXPECT_NEAR(previous - Axis(0).GetValue(), 0.05f, 1e-4f) << frames;
        EXPECT_EQ(Axis(0).GetValueRaw(), 0.0f);
        previous = Axis(0).GetValue();
    }
    EXPECT_LE(frames, 21);
    // One more frame at rest shows that the fall stops at zero rather than going on to -0.05.
    Frame(kFrame);
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
}

// Twelve frames of 0.05 bring the axis to 0.6. With snap on, pressing the other direction drops
// that to zero at once instead of ramping down through 0.55, and the move to the negative side
// starts one frame later.
TEST_F(InputManagerTest, SnapJumpsToZeroWhenTheOppositeDirectionIsPressed)
{
    Press("right");
    for (int i = 0; i < 12; ++i)
        Frame(kFrame);
    EXPECT_NEAR(Axis(0).GetValue(), 0.6f, 1e-4f);

    Release("right");
    // "right" went down in an earlier frame, so its release takes effect at once. If it still
    // counted as held, both directions would cancel out and the raw value would be 0 instead of
    // -1.
    Press("left");
    // Process without the end of the frame lets the test see the very frame in which the snap
    // happens.
    Process(kFrame);
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
    EXPECT_EQ(Axis(0).GetValueRaw(), -1.0f);
    input->InputEndFrame();
    Frame(kFrame);
    EXPECT_NEAR(Axis(0).GetValue(), -0.05f, 1e-6f);
}

// Uses the alternative buttons, which drive the axis just like the main ones. With both directions
// held the raw value is 0, yet the smoothed value neither falls by gravity nor snaps: it stays at
// about 0.2.
TEST_F(InputManagerTest, BothDirectionsHeldFreezeTheValue)
{
    Press("d");
    for (int i = 0; i < 4; ++i)
        Frame(kFrame);
    // Kept as a variable because the later comparison is exact, and four float steps need not add
    // up to the literal 0.2.
    const float frozen = Axis(0).GetValue();
    Press("a");
    for (int i = 0; i < 4; ++i)
        Frame(kFrame);
    EXPECT_EQ(Axis(0).GetValue(), frozen);
    EXPECT_EQ(Axis(0).GetValueRaw(), 0.0f);
}

TEST_F(InputManagerTest, KeyAxesStandStillWhenTheTimeScaleIsZero)
{
    clock->SetTimeScale(0.0f);
    clock->AdvanceFrame();
    clock->AdvanceFrame();
    // Makes sure the clock really delivers a zero delta; otherwise the axis would move for reasons
    // unrelated to the key handling.
    ASSERT_EQ(clock->GetDeltaTime(), 0.0f);
    Press("up");
    for (int i = 0; i < 3; ++i)
    {
        // Calls ProcessInput directly so that the zero delta comes from the time scale and not
        // from a frame time given by the test.
        input->ProcessInput();
        clock->AdvanceFrame();
    }
    EXPECT_EQ(Axis(1).GetValue(), 0.0f);
    EXPECT_EQ(Axis(1).GetValueRaw(), 1.0f);

    Frame(kFrame);
    Release("up");
    // Gravity is scaled by time too: the key is up, but a frame of zero length leaves the 0.05
    // reached before.
    Frame(0.0f);
    EXPECT_NEAR(Axis(1).GetValue(), 0.05f, 1e-6f);
}

// ---- Joystick axes ----

struct DeadZoneCase {
    float dead;
    float input;
    float expected;
};

// Input inside the zone gives 0, and the rest is rescaled to run from 0 to 1 with its sign kept:
// for 0.595 with a zone of 0.19, (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5. The edge
// itself, 0.19, still gives 0, and 1.4 is limited to 1.
TEST_F(InputManagerTest, JoystickAxisAppliesItsDeadZone)
{
    const DeadZoneCase cases[] = {
        {0.19f, 0.1f, 0.0f},   {0.19f, 0.595f, 0.5f}, {0.19f, 1.4f, 1.0f},  {0.19f, -1.4f, -1.0f},
        {0.19f, 0.19f, 0.0f},  {0.19f, -0.19f, 0.0f}, {0.19f, -0.595f, -0.5f}, {0.19f, 1.0f, 1.0f},
        {0.19f, 0.0f, 0.0f},   {0.0f, 0.25f, 0.25f},  {0.0f, -1.0f, -1.0f},
        // A zone of 1 or more leaves only full deflection outside it.
        {1.0f, 1.0f, 1.0f},    {1.0f, -1.0f, -1.0f},  {1.0f, 0.99f, 0.0f},  {1.0f, 1.5f, 1.0f},
        {2.0f, 1.0f, 0.0f},    {2.0f, -1.0f, 0.0f},   {2.0f, 1.01f, 1.0f},  {2.0f, -3.0f, -1.0f},
    };
    for (const DeadZoneCase& c : cases)
    {
        Axis(9).dead = c.dead;
        // Axis 9 listens to joystick 0, which Process fills from the numbered joysticks, so a
        // value set on joystick 1 arrives there.
        input->SetJoystickAxis(1, 0, c.input);
        Process(kFrame);
        const float value = Axis(9).GetValue();
        // A zone of 1 makes the divisor 1 - 1 = 0, and full deflection would then compute 0 / 0.
        EXPECT_FALSE(std::isnan(value)) << c.dead << " " << c.input;
        EXPECT_NEAR(value, c.expected, 1e-6f) << "dead " << c.dead << " input " << c.input;
        // Joystick axes are not smoothed over time, so the raw value already has the dead zone
        // applied.
        EXPECT_EQ(Axis(9).GetValueRaw(), value);
    }
}

// The inversion has to start from the device value in each frame. Negating the stored result
// instead would alternate between -0.5 and 0.5, which a single frame would not reveal.
TEST_F(InputManagerTest, InvertedJoystickAxisStaysStableOverFrames)
{
    input->SetJoystickAxis(3, 1, 0.595f);
    for (int i = 0; i < 3; ++i)
    {
        Process(kFrame);
        EXPECT_NEAR(Axis(10).GetValue(), -0.5f, 1e-6f);
        EXPECT_NEAR(input->GetAxis("Vertical"), -0.5f, 1e-6f);
    }
}

// Process rebuilds slot 0, so the 0.9 written there directly is lost and -0.8 wins over 0.3 by
// magnitude. On axis 4 the magnitudes are equal, and joystick 3 wins over joystick 4 because the
// first one found is kept.
TEST_F(InputManagerTest, JoystickZeroIsTheLargestMagnitudeOfTheOthers)
{
    input->SetJoystickAxis(0, 0, 0.9f);
    input->SetJoystickAxis(2, 0, 0.3f);
    input->SetJoystickAxis(5, 0, -0.8f);
    input->SetJoystickAxis(3, 4, 0.5f);
    input->SetJoystickAxis(4, 4, -0.5f);
    input->SetJoystickAxis(11, 19, -0.25f);
    Process(kFrame);
    EXPECT_EQ(input->GetJoystickAxis(0, 0), -0.8f);
    EXPECT_EQ(input->GetJoystickAxis(0, 4), 0.5f);
    EXPECT_EQ(input->GetJoystickAxis(0, 19), -0.25f);
    EXPECT_EQ(input->GetJoystickAxis(0, 7), 0.0f);
    EXPECT_EQ(input->GetJoystickAxis(2, 0), 0.3f);
}

TEST_F(InputManagerTest, JoystickIndicesOutsideTheTableAreIgnored)
{
    // Joysticks run from 0 to 11 and axes from 0 to 19, so 12 and 20 are the first values past the
    // ends.
    const int32_t bad[][2] = {{-1, 0}, {12, 0}, {0, -1}, {0, 20}, {INT_MAX, 0}, {1, INT_MIN}};
    for (const auto& at : bad)
    {
        input->SetJoystickAxis(at[0], at[1], 0.75f);
        EXPECT_EQ(input->GetJoystickAxis(at[0], at[1]), 0.0f) << at[0] << "," << at[1];
    }
    Process(kFrame);
    // Scans the whole table for a refused write that landed in another cell; in a flat layout, for
    // example, {0, 20} would be the cell of {1, 0}.
    for (int32_t joystick = 0; joystick < kJoystickCount; ++joystick)
        for (int32_t i = 0; i < InputManager::kJoystickAxisCount; ++i)
            EXPECT_EQ(input->GetJoystickAxis(joystick, i), 0.0f);
}

// ---- Axis queries ----

TEST_F(InputManagerTest, GetAxisTakesTheLargestMagnitudeAndTheFirstOnTies)
{
    InputManager::AxisList& axes = input->GetAxes();
    axes.clear();
    for (int32_t joystick : {1, 2})
    {
        InputAxis& axis = axes.emplace_back("Steer");
        axis.MakeJoystickAxis(0);
        // Without a dead zone the inputs arrive unchanged. With the 0.19 of the default joystick
        // axes, 0.5 would read as about 0.38.
        axis.dead = 0.0f;
        axis.joyNum = joystick;
    }
    input->SetJoystickAxis(1, 0, 0.5f);
    input->SetJoystickAxis(2, 0, -0.7f);
    Process(kFrame);
    EXPECT_FLOAT_EQ(input->GetAxis("Steer"), -0.7f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Steer"), -0.7f);

    // Both magnitudes are now 0.5, so the axis that comes first in the list decides the sign.
    input->SetJoystickAxis(2, 0, -0.5f);
    Process(kFrame);
    EXPECT_FLOAT_EQ(input->GetAxis("Steer"), 0.5f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Steer"), 0.5f);

    // Names match only exactly: case and trailing spaces count, and an unmatched name reads as 0.
    EXPECT_EQ(input->GetAxis("steer"), 0.0f);
    EXPECT_EQ(input->GetAxis("Steer "), 0.0f);
    EXPECT_EQ(input->GetAxis(""), 0.0f);
}

TEST_F(InputManagerTest, KeyAndJoystickAxesOfOneNameAreQueriedTogether)
{
    Press("right");
    // A quarter second at 3 per second gives 0.75, while the raw value is already 1.
    Process(0.25f);
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 0.75f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);

    input->SetJoystickAxis(1, 0, -1.4f);
    // Zero frame time holds the key axis at 0.75 while the joystick axis, which needs no time,
    // goes to -1 and wins by magnitude.
    Process(0.0f);
    EXPECT_EQ(input->GetAxis("Horizontal"), -1.0f);
    // Raw: the key axis's 1 comes first and the joystick's -1 does not exceed it.
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
}

// A mouse axis is the movement multiplied by its sensitivity of 0.1, with no frame time and no
// limit at 1: 25 gives 2.5. The raw value includes the sensitivity as well.
TEST_F(InputManagerTest, MouseAxesFollowTheMovementOfTheFrame)
{
    input->SetMouseDelta(Vector2f(25.0f, -10.0f));
    input->SetScrollDelta(Vector2f(4.0f, 2.0f));
    Process(kFrame);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 2.5f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Mouse X"), 2.5f);

    // Movement belongs to one frame. Ending the frame clears it, and the next Process brings the
    // axes back to zero.
    input->InputEndFrame();
    Process(kFrame);
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.0f);

    // Axis index 3 reads the horizontal scroll.
    Axis(8).axis = 3;
    input->SetScrollDelta(Vector2f(4.0f, 2.0f));
    Process(kFrame);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.4f);
}

// ---- Buttons ----

TEST_F(InputManagerTest, ButtonDownOnlyInTheFrameAButtonWentDown)
{
    struct Case {
        const char* axis;
        const char* key;
    };
    // Covers main and alternative buttons, a negative one ("a"), and a button found only in the
    // second axis of a name ("joystick button 0" for "Fire1").
    const Case cases[] = {
        {"Fire1", "mouse 0"}, {"Fire1", "joystick button 0"}, {"Fire1", "left ctrl"},
        {"Horizontal", "a"},  {"Submit", "space"},            {"Cancel", "joystick button 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.axis) + " / " + c.key);
        Press(c.key);
        // True before any processing step, so the answer comes from the key state and not from the
        // axis value.
        EXPECT_TRUE(input->GetButtonDown(c.axis));
        EXPECT_FALSE(input->GetButtonUp(c.axis));
        Frame(kFrame);
        // The key is still held here; only the edge has passed with the end of the frame.
        EXPECT_FALSE(input->GetButtonDown(c.axis));
        Release(c.key);
        EXPECT_TRUE(input->GetButtonUp(c.axis));
        Frame(kFrame);
        EXPECT_FALSE(input->GetButtonUp(c.axis));
    }
}

// Axis 6 is a mouse axis and axis 9 a joystick axis. A button stored in them is ignored, because
// only key axes take part in button queries. Unknown names give false or 0.
TEST_F(InputManagerTest, ButtonsOfMouseAndJoystickAxesNeverCount)
{
    Axis(6).positiveButton = KeyNameToCode("x");
    Axis(9).negativeButton = KeyNameToCode("y");
    Press("x");
    Press("y");
    EXPECT_FALSE(input->GetButtonDown("Mouse X"));
    EXPECT_FALSE(input->GetButtonDown("Horizontal"));
    EXPECT_FALSE(input->GetButtonDown("No such axis"));
    EXPECT_EQ(input->GetAxis("No such axis"), 0.0f);
    EXPECT_EQ(input->GetAxisRaw("No such axis"), 0.0f);
}

// A tap shorter than a frame must not get lost: the key reads as held until the frame ends, with
// both edges set, so the axis still sees it. "Jump" then reaches 1 in one step, as 1000 / 60 is
// far above the limit.
TEST_F(InputManagerTest, KeyPressedAndReleasedInOneFrameCountsForThatFrame)
{
    const int32_t space = KeyNameToCode("space");
    input->SetKeyState(space, true);
    input->SetKeyState(space, false);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    Process(kFrame);
    EXPECT_EQ(input->GetAxis("Jump"), 1.0f);
    input->InputEndFrame();
    EXPECT_FALSE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_FALSE(input->GetKeyUp(space));
}

TEST_F(InputManagerTest, RepeatedDownAndStrayUpChangeNothing)
{
    const int32_t w = KeyNameToCode("w");
    input->SetKeyState(w, false);
    EXPECT_FALSE(input->GetKeyUp(w));
    input->SetKeyState(w, true);
    // Clears the edge of the first press, so that a down edge seen afterwards could only come from
    // the repeated one.
    input->InputEndFrame();
    input->SetKeyState(w, true);
    EXPECT_TRUE(input->GetKey(w));
    EXPECT_FALSE(input->GetKeyDown(w));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreIgnoredAndReadAsUp)
{
    // Usable codes run from 1 to 569; 0 and 570 are the nearest ones outside.
    for (int32_t code : {0, -1, 570, 100000, INT_MAX, INT_MIN})
    {
        input->SetKeyState(code, true);
        EXPECT_FALSE(input->GetKey(code)) << code;
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
        input->SetKeyState(code, false);
        EXPECT_FALSE(input->GetKeyUp(code)) << code;
    }
    // Code 0 stands for "no button" in the axes: it never presses one.
    Process(kFrame);
    for (const InputAxis& axis : input->GetAxes())
        EXPECT_EQ(axis.GetValue(), 0.0f) << axis.m_Name;
    EXPECT_FALSE(input->GetButtonDown("Jump"));
}

TEST_F(InputManagerTest, MouseButtonsOutsideZeroToSixReadAsUp)
{
    // Button 7 would be code 323 + 7 = 330, which is this joystick button. Holding it exposes a
    // mouse query that runs over into the joystick codes.
    Press("joystick button 0");
    input->SetKeyState(MouseButtonKeyCode(2), true);
    EXPECT_TRUE(input->GetKey(MouseButtonKeyCode(2)));
    EXPECT_FALSE(input->GetKey(MouseButtonKeyCode(7)));
    EXPECT_FALSE(input->GetKeyDown(MouseButtonKeyCode(7)));
    input->SetKeyState(MouseButtonKeyCode(-1), true);
    EXPECT_FALSE(input->GetKey(MouseButtonKeyCode(-1)));
    EXPECT_FALSE(input->GetKey(KeyNameToCode("mouse 6")));
}

// ---- Reset and end of frame ----

TEST_F(InputManagerTest, ResetInputAxesClearsStateButKeepsThePointer)
{
    input->SetMousePosition(Vector2f(120.0f, 45.0f));
    input->SetMouseDelta(Vector2f(3.0f, 4.0f));
    input->SetScrollDelta(Vector2f(1.0f, 1.0f));
    input->SetJoystickAxis(2, 3, 0.5f);
    input->SetQuitRequested(true);
    Press("right");
    Process(0.1f);
    // Confirms there is something to clear; the zeros checked below would otherwise prove nothing.
    ASSERT_NE(input->GetAxis("Horizontal"), 0.0f);

    // CheckConsistency is the call that resets the input state here. The pointer position and the
    // quit request outlive it.
    input->CheckConsistency();
    EXPECT_EQ(input->GetMousePosition(), Vector2f(120.0f, 45.0f));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f());
    EXPECT_EQ(input->GetScrollDelta(), Vector2f());
    EXPECT_EQ(input->GetJoystickAxis(2, 3), 0.0f);
    EXPECT_FALSE(input->GetKey(KeyNameToCode("right")));
    EXPECT_FALSE(input->GetKeyDown(KeyNameToCode("right")));
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(input->GetQuitRequested());
}

}  // namespace
