#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/TouchMouseEmulation.h"
#include "Runtime/player/TouchTable.h"
#include "Runtime/player/TouchViewSets.h"
#include "core/memory/LogCapture.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

// One finger's event; fingers are told apart by number.
struct Event {
    uintptr_t finger;
    int32_t phase;
    Vector2f at;
    Vector2f from;
    double time = 0.0;
};

// What a frame reports of one touch.
struct Seen {
    int32_t id;
    int32_t phase;
    Vector2f position;
    Vector2f delta;
};

const void* Finger(uintptr_t finger)
{
    return reinterpret_cast<const void*>(finger);
}

// A platform that reports its touches faithfully: an event's full set holds
// the fingers down before it and those it carries.
struct FaithfulPlatform {
    TouchEvent MakeEvent(const std::vector<Event>& events, Vector2f origin, Vector2f size)
    {
        TouchEvent event;
        event.viewOrigin = origin;
        event.viewSize = size;
        std::set<uintptr_t> all = down;
        for (const Event& e : events) {
            PlatformTouch touch;
            touch.identity = Finger(e.finger);
            touch.phase = e.phase;
            touch.tapCount = 1;
            touch.timestamp = e.time;
            touch.location = e.at;
            touch.previousLocation = e.from;
            event.touches.push_back(touch);
            all.insert(e.finger);
            if (IsTouchEndPhase(e.phase))
                down.erase(e.finger);
            else
                down.insert(e.finger);
        }
        for (uintptr_t finger : all)
            event.allTouches.push_back(Finger(finger));
        return event;
    }

    std::set<uintptr_t> down;
};

// The screen is 256 x 128 pixels and the main view covers it, so a main-view
// point (x, y) is the pixel (x, 128 - y).
class TouchTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetHeadlessScreen().SetSurfaceSize(256, 128);
        table.RestartFrames();
    }

    void Send(const std::vector<Event>& events, const void* view = nullptr, Vector2f origin = {},
              Vector2f size = {256, 128})
    {
        table.ProcessTouchEvents(view == nullptr ? &mainView : view, platform.MakeEvent(events, origin, size), views);
    }

    std::vector<TouchRecord> Frame()
    {
        table.SettleIntoSnapshot(snapshot);
        std::vector<TouchRecord> records(static_cast<size_t>(snapshot.GetFrameTouchCount()));
        for (int32_t i = 0; i < snapshot.GetFrameTouchCount(); ++i)
            EXPECT_TRUE(snapshot.GetFrameTouch(i, records[static_cast<size_t>(i)]));
        return records;
    }

    static void ExpectSeen(const std::vector<TouchRecord>& records, const std::vector<Seen>& expected, int frame)
    {
        ASSERT_EQ(records.size(), expected.size()) << "frame " << frame;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(records[i].id, expected[i].id) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].phase, expected[i].phase) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].position, expected[i].position) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].deltaPosition, expected[i].delta) << "frame " << frame << " touch " << i;
        }
    }

    int mainView = 0;
    TouchViewSets views;
    FaithfulPlatform platform;
    TouchTable table;
    TouchSnapshot snapshot;
};

// Events between two frame starts, then what the frame reports.
struct FrameStep {
    std::vector<Event> events;
    std::vector<Seen> seen;
};

struct PhaseCase {
    const char* name;
    std::vector<FrameStep> frames;
};

TEST_F(TouchTableTest, FramesReportEachFingersPhaseAndMovement)
{
    const PhaseCase cases[] = {
        {"held, moved, released",
         {{{{1, kTouchBegan, {10, 118}, {10, 118}}}, {{0, kTouchBegan, {10, 10}, {}}}},
          {{}, {{0, kTouchStationary, {10, 10}, {}}}},
          {{{1, kTouchMoved, {15, 108}, {10, 118}}, {1, kTouchMoved, {20, 98}, {15, 108}}}, {{0, kTouchMoved, {20, 30}, {10, 20}}}},
          {{{1, kTouchEnded, {20, 98}, {20, 98}}}, {{0, kTouchEnded, {20, 30}, {}}}},
          {{}, {}}}},
        {"began and ended between two frames",
         {{{{1, kTouchBegan, {10, 118}, {10, 118}}, {1, kTouchEnded, {12, 118}, {10, 118}}}, {{0, kTouchBegan, {12, 10}, {2, 0}}}},
          {{}, {{0, kTouchEnded, {12, 10}, {}}}},
          {{}, {}}}},
        {"moved then stationary in one frame stays moved",
         {{{{1, kTouchBegan, {10, 118}, {10, 118}}}, {{0, kTouchBegan, {10, 10}, {}}}},
          {{{1, kTouchMoved, {11, 118}, {10, 118}}, {1, kTouchStationary, {11, 118}, {11, 118}}},
           {{0, kTouchMoved, {11, 10}, {1, 0}}}}}},
        {"stationary after began in one frame stays began",
         {{{{1, kTouchBegan, {10, 118}, {10, 118}}, {1, kTouchStationary, {10, 118}, {10, 118}}}, {{0, kTouchBegan, {10, 10}, {}}}}}},
        {"cancelled is reported once",
         {{{{1, kTouchBegan, {10, 118}, {10, 118}}}, {{0, kTouchBegan, {10, 10}, {}}}},
          {{{1, kTouchCancelled, {10, 118}, {10, 118}}}, {{0, kTouchCancelled, {10, 10}, {}}}},
          {{}, {}}}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TouchTable fresh;
        fresh.RestartFrames();
        table = fresh;
        platform = FaithfulPlatform();
        int frame = 0;
        for (const FrameStep& step : c.frames) {
            if (!step.events.empty())
                Send(step.events);
            ExpectSeen(Frame(), step.seen, frame++);
        }
    }
}

TEST_F(TouchTableTest, NewFingersTakeTheLowestFreeSlot)
{
    Send({{1, kTouchBegan, {10, 118}, {10, 118}}, {2, kTouchBegan, {20, 118}, {20, 118}}});
    ExpectSeen(Frame(), {{0, kTouchBegan, {10, 10}, {}}, {1, kTouchBegan, {20, 10}, {}}}, 0);

    // Finger 1 ends; in the same frame a new finger arrives with the address
    // of the one that ended: it is a new touch and takes a slot of its own.
    Send({{1, kTouchEnded, {10, 118}, {10, 118}}});
    Send({{1, kTouchBegan, {30, 118}, {30, 118}}});
    ExpectSeen(Frame(), {{0, kTouchEnded, {10, 10}, {}}, {1, kTouchStationary, {20, 10}, {}}, {2, kTouchBegan, {30, 10}, {}}}, 1);

    // Slot 0 is free again once its end was reported.
    Send({{3, kTouchBegan, {40, 118}, {40, 118}}});
    ExpectSeen(Frame(),
               {{0, kTouchBegan, {40, 10}, {}}, {1, kTouchStationary, {20, 10}, {}}, {2, kTouchStationary, {30, 10}, {}}}, 2);
}

TEST_F(TouchTableTest, FingersBeyondTheLastSlotWaitForAFreeOne)
{
    std::vector<Event> began;
    for (uintptr_t finger = 1; finger <= TouchTable::kSlotCount + 1; ++finger)
        began.push_back({finger, kTouchBegan, {1, 1}, {1, 1}});
    Send(began);
    std::vector<TouchRecord> seen = Frame();
    ASSERT_EQ(seen.size(), static_cast<size_t>(TouchTable::kSlotCount));
    EXPECT_EQ(seen.back().id, TouchTable::kSlotCount - 1);

    Send({{5, kTouchEnded, {1, 1}, {1, 1}}});
    Frame();
    Send({{TouchTable::kSlotCount + 1, kTouchBegan, {7, 1}, {7, 1}}});
    seen = Frame();
    ASSERT_EQ(seen.size(), static_cast<size_t>(TouchTable::kSlotCount));
    EXPECT_EQ(seen[4].id, 4);
    EXPECT_EQ(seen[4].phase, kTouchBegan);
    EXPECT_EQ(seen[4].position, Vector2f(7, 127));
}

TEST_F(TouchTableTest, ViewsDecideHowTouchesAreMeasured)
{
    int banner = 0;
    int subview = 0;
    int overlay = 0;
    views.SetViewTouchMode(&banner, 1);
    views.SetViewTouchMode(&overlay, 0);
    struct Case {
        const char* name;
        const void* view;
        Vector2f origin;
        Vector2f size;
        Vector2f at;
        Vector2f position;
        Vector2f raw;
    };
    const Case cases[] = {
        {"main view, top left corner", &mainView, {}, {256, 128}, {0, 0}, {0, 128}, {0, 0}},
        {"main view, bottom right corner", &mainView, {}, {256, 128}, {256, 128}, {256, 0}, {256, 128}},
        // Another view is measured in the main view, from where it lies in it.
        {"plain subview", &subview, {50, 20}, {20, 20}, {10, 10}, {60, 98}, {60, 30}},
        // An own-coordinates view stretches its bounds over the screen.
        {"own-coordinates view", &banner, {50, 20}, {40, 10}, {10, 5}, {64, 64}, {10, 5}},
        // A view without an extent has no point to divide by: the origin.
        {"own-coordinates view without extent", &banner, {50, 20}, {0, 0}, {10, 5}, {0, 0}, {10, 5}},
    };
    uintptr_t finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send({{finger++, kTouchBegan, c.at, c.at}}, c.view, c.origin, c.size);
        const std::vector<TouchRecord> seen = Frame();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].position, c.position);
        EXPECT_EQ(seen[0].rawPosition, c.raw);
        Send({{finger - 1, kTouchEnded, c.at, c.at}}, c.view, c.origin, c.size);
        Frame();
    }

    // An ignored view's touches never arrive and hold no slot.
    Send({{99, kTouchBegan, {5, 5}, {5, 5}}}, &overlay);
    EXPECT_TRUE(Frame().empty());
    Send({{99, kTouchEnded, {5, 5}, {5, 5}}}, &overlay);
    Send({{100, kTouchBegan, {5, 5}, {5, 5}}});
    const std::vector<TouchRecord> seen = Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 0);
}

TEST_F(TouchTableTest, TimeDeltaAddsUpTheFingersEventsAndNeverRunsBackwards)
{
    Send({{1, kTouchBegan, {10, 10}, {10, 10}, 2.0}});
    EXPECT_EQ(Frame()[0].deltaTime, 0.0f);
    Send({{1, kTouchMoved, {11, 10}, {10, 10}, 2.25}, {1, kTouchMoved, {12, 10}, {11, 10}, 2.5}});
    const TouchRecord moved = Frame()[0];
    EXPECT_EQ(moved.deltaTime, 0.5f);
    EXPECT_EQ(moved.tapCount, 1);
    // A platform timestamp earlier than the last one adds nothing.
    Send({{1, kTouchMoved, {13, 10}, {12, 10}, 1.0}});
    EXPECT_EQ(Frame()[0].deltaTime, 0.0f);
}

TEST_F(TouchTableTest, AFingerMissingFromTheEventsFullSetIsCancelledAsStale)
{
    LogCapture log;
    Send({{1, kTouchBegan, {10, 118}, {10, 118}}, {2, kTouchBegan, {20, 118}, {20, 118}}});
    Frame();
    // The platform loses finger 2 without ending it.
    platform.down.erase(2);
    Send({{1, kTouchMoved, {12, 118}, {10, 118}}});
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Stale touch detected!");
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    // The cancelled finger had no event of its own: the frame does not show it.
    ExpectSeen(Frame(), {{0, kTouchMoved, {12, 10}, {2, 0}}}, 1);
    EXPECT_EQ(snapshot.CountActiveTouches(), 1);
    // The cancelled slot is free for the next finger.
    Send({{3, kTouchBegan, {30, 118}, {30, 118}}});
    ExpectSeen(Frame(), {{0, kTouchStationary, {12, 10}, {}}, {1, kTouchBegan, {30, 10}, {}}}, 2);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
}

TEST_F(TouchTableTest, OnlyFingersThatStillWaitForAnEventCanBeStale)
{
    LogCapture log;
    // Finger 1 began and ended in this frame: its end is pending, so it is
    // not stale when the next event no longer holds it.
    Send({{1, kTouchBegan, {10, 118}, {10, 118}}, {1, kTouchEnded, {10, 118}, {10, 118}}});
    Send({{2, kTouchBegan, {20, 118}, {20, 118}}});
    EXPECT_TRUE(LogCapture::Entries().empty());
    ExpectSeen(Frame(), {{0, kTouchBegan, {10, 10}, {}}, {1, kTouchBegan, {20, 10}, {}}}, 0);

    // An event with an empty full set cancels every finger still held.
    TouchEvent empty;
    table.ProcessTouchEvents(&mainView, empty, views);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
    table.SettleIntoSnapshot(snapshot);
    EXPECT_EQ(snapshot.CountActiveTouches(), 0);
}

// The mouse and the GUI's mouse events follow the touches through the touch
// table and the frame's snapshot.
class TouchTableMouse : public InputManagerTest {
protected:
    static constexpr float kFar = std::numeric_limits<float>::max();

    void SetUp() override
    {
        InputManagerTest::SetUp();
        GetHeadlessScreen().SetSurfaceSize(256, 128);
        GetGUIInputEventQueue().Clear();
        table.RestartFrames();
    }

    void Send(uintptr_t finger, int32_t phase, Vector2f at, int32_t tapCount = 1)
    {
        Event e{finger, phase, at, at};
        TouchEvent event = platform.MakeEvent({e}, {}, {256, 128});
        event.touches[0].tapCount = tapCount;
        table.ProcessTouchEvents(&mainView, event, views);
    }

    // A frame start (after the previous frame's input ended), then the axes.
    // The GUI events it posted are returned.
    std::vector<GUIInputEvent> FrameStart()
    {
        input->InputEndFrame();
        GetGUIInputEventQueue().Clear();
        table.SettleIntoSnapshot(snapshot);
        emulation.EmulateMouseFromTouches(*input, snapshot);
        Process(1.0f / 60.0f);
        std::vector<GUIInputEvent> events;
        GUIInputEvent event;
        while (GetGUIInputEventQueue().PopEvent(event))
            events.push_back(event);
        return events;
    }

    struct Posted {
        int64_t type;
        int32_t button;
        Vector2f at;
    };

    static void ExpectPosted(const std::vector<GUIInputEvent>& events, const std::vector<Posted>& expected)
    {
        ASSERT_EQ(events.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(events[i].type, expected[i].type) << "event " << i;
            EXPECT_EQ(events[i].button, expected[i].button) << "event " << i;
            EXPECT_EQ(events[i].mousePosition, expected[i].at) << "event " << i;
        }
    }

    int mainView = 0;
    TouchViewSets views;
    FaithfulPlatform platform;
    TouchTable table;
    TouchSnapshot snapshot;
    TouchMouseEmulation emulation;
};

TEST_F(TouchTableMouse, AHeldMovingFingerPressesThenDrags)
{
    // GUI events have y down from the screen's top: the pixel (20, 108) is
    // the GUI point (20, 20).
    Send(1, kTouchBegan, {20, 20}, 2);
    std::vector<GUIInputEvent> events = FrameStart();
    ExpectPosted(events, {{GUIInputEvent::kMouseMove, 0, {20, 20}}, {GUIInputEvent::kMouseDown, 0, {20, 20}}});
    // The first average moves from (0, 0).
    EXPECT_EQ(events[0].delta, Vector2f(20, 108));
    EXPECT_EQ(events[1].pressure, 1.0f);
    EXPECT_EQ(events[1].clickCount, 2);

    Send(1, kTouchMoved, {30, 20}, 2);
    events = FrameStart();
    ExpectPosted(events, {{GUIInputEvent::kMouseDrag, 0, {30, 20}}});
    EXPECT_EQ(events[0].delta, Vector2f(10, 0));

    // Held still: nothing moves, nothing is posted.
    EXPECT_TRUE(FrameStart().empty());

    Send(1, kTouchEnded, {30, 20});
    ExpectPosted(FrameStart(),
                 {{GUIInputEvent::kMouseUp, 0, {30, 20}}, {GUIInputEvent::kMouseUp, 0, {kFar, kFar}}});
}

TEST_F(TouchTableMouse, LiftingTwoOfThreeFingersReleasesTheUpperButtons)
{
    Send(1, kTouchBegan, {10, 28});
    Send(2, kTouchBegan, {20, 28}, 3);
    Send(3, kTouchBegan, {30, 28});
    ExpectPosted(FrameStart(), {{GUIInputEvent::kMouseMove, 0, {20, 28}},
                                {GUIInputEvent::kMouseDown, 0, {20, 28}},
                                {GUIInputEvent::kMouseDown, 1, {20, 28}}});
    for (int32_t button = 0; button < 3; ++button)
        EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(button))) << button;

    Send(3, kTouchEnded, {30, 28});
    Send(2, kTouchEnded, {20, 28});
    const std::vector<GUIInputEvent> events = FrameStart();
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_TRUE(input->GetKeyUp(324));
    EXPECT_TRUE(input->GetKeyUp(325));
    // One release for button 1 (button 2 has no GUI events), then the mouse-up
    // far outside the screen.
    ExpectPosted(events, {{GUIInputEvent::kMouseUp, 1, {20, 28}}, {GUIInputEvent::kMouseUp, 0, {kFar, kFar}}});
    EXPECT_EQ(events[0].clickCount, 1) << "only the active touches count";
    EXPECT_EQ(events[1].pressure, 0.0f);
    EXPECT_EQ(events[1].clickCount, 0);
}

TEST_F(TouchTableMouse, TwoHeldFingersDragTheSecondButtonWithTheHighestTapCount)
{
    Send(1, kTouchBegan, {10, 28});
    Send(2, kTouchBegan, {30, 28}, 3);
    FrameStart();
    Send(1, kTouchMoved, {14, 28});
    Send(2, kTouchMoved, {34, 28}, 3);
    const std::vector<GUIInputEvent> events = FrameStart();
    ExpectPosted(events, {{GUIInputEvent::kMouseDrag, 1, {24, 28}}});
    EXPECT_EQ(events[0].clickCount, 3);
}

TEST_F(TouchTableMouse, FingersHoldTheMouseButtonsUntilTheirEndIsReported)
{
    Send(1, kTouchBegan, {20, 20});
    Send(2, kTouchBegan, {40, 40});
    FrameStart();
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(0)));
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(1)));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(30, 98));

    Send(2, kTouchEnded, {60, 40});
    FrameStart();
    EXPECT_TRUE(input->GetKey(MouseButtonKeyCode(0)));
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(1)));
    // The ended finger still counts for the position of the frame that reports it.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(40, 98));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(10, 0));

    Send(1, kTouchEnded, {20, 20});
    FrameStart();
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(0)));
    FrameStart();
    EXPECT_FALSE(input->GetKey(MouseButtonKeyCode(0)));
    // No touches: the mouse stays where the last one left it.
    EXPECT_EQ(input->GetMousePosition(), Vector2f(20, 108));
}

}  // namespace
