#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/TouchTable.h"
#include "Runtime/player/TouchViewSets.h"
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

// The screen is 256 x 128 pixels and the main view covers it, so a main-view
// point (x, y) is the pixel (x, 128 - y).
class TouchTableTest : public ::testing::Test {
protected:
    void SetUp() override { GetHeadlessScreen().SetSurfaceSize(256, 128); }

    void Send(const std::vector<Event>& events, const void* view = nullptr, Vector2f origin = {},
              Vector2f size = {256, 128})
    {
        TouchEvent event;
        event.viewOrigin = origin;
        event.viewSize = size;
        for (const Event& e : events) {
            PlatformTouch touch;
            touch.identity = reinterpret_cast<const void*>(e.finger);
            touch.phase = e.phase;
            touch.tapCount = 1;
            touch.timestamp = e.time;
            touch.location = e.at;
            touch.previousLocation = e.from;
            event.touches.push_back(touch);
        }
        table.ProcessTouchEvent(view == nullptr ? &mainView : view, event, views);
    }

    std::vector<TouchRecord> Frame(InputManager* input = nullptr)
    {
        table.SnapshotAtFrameStart(snapshot, input);
        std::vector<TouchRecord> records(static_cast<size_t>(snapshot.TouchCount()));
        for (int32_t i = 0; i < snapshot.TouchCount(); ++i)
            EXPECT_TRUE(snapshot.GetTouchRecord(i, records[static_cast<size_t>(i)]));
        return records;
    }

    static void ExpectSeen(const std::vector<TouchRecord>& records, const std::vector<Seen>& expected, int frame)
    {
        ASSERT_EQ(records.size(), expected.size()) << "frame " << frame;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(records[i].touchId, expected[i].id) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].phase, expected[i].phase) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].position, expected[i].position) << "frame " << frame << " touch " << i;
            EXPECT_EQ(records[i].positionDelta, expected[i].delta) << "frame " << frame << " touch " << i;
        }
    }

    int mainView = 0;
    TouchViewSets views;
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
        table = fresh;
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
    EXPECT_EQ(seen.back().touchId, TouchTable::kSlotCount - 1);

    Send({{5, kTouchEnded, {1, 1}, {1, 1}}});
    Frame();
    Send({{TouchTable::kSlotCount + 1, kTouchBegan, {7, 1}, {7, 1}}});
    seen = Frame();
    ASSERT_EQ(seen.size(), static_cast<size_t>(TouchTable::kSlotCount));
    EXPECT_EQ(seen[4].touchId, 4);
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
    };
    const Case cases[] = {
        {"main view, top left corner", &mainView, {}, {256, 128}, {0, 0}, {0, 128}},
        {"main view, bottom right corner", &mainView, {}, {256, 128}, {256, 128}, {256, 0}},
        // Another view is measured in the main view, from where it lies in it.
        {"plain subview", &subview, {50, 20}, {20, 20}, {10, 10}, {60, 98}},
        // An own-coordinates view stretches its bounds over the screen.
        {"own-coordinates view", &banner, {50, 20}, {40, 10}, {10, 5}, {64, 64}},
        // A view without an extent has no point to divide by: the origin.
        {"own-coordinates view without extent", &banner, {50, 20}, {0, 0}, {10, 5}, {0, 0}},
    };
    uintptr_t finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send({{finger++, kTouchBegan, c.at, c.at}}, c.view, c.origin, c.size);
        const std::vector<TouchRecord> seen = Frame();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].position, c.position);
        EXPECT_EQ(seen[0].rawPosition, c.at);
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
    EXPECT_EQ(seen[0].touchId, 0);
}

TEST_F(TouchTableTest, TimeDeltaAddsUpTheFingersEventsAndNeverRunsBackwards)
{
    Send({{1, kTouchBegan, {10, 10}, {10, 10}, 2.0}});
    EXPECT_EQ(Frame()[0].timeDelta, 0.0f);
    Send({{1, kTouchMoved, {11, 10}, {10, 10}, 2.25}, {1, kTouchMoved, {12, 10}, {11, 10}, 2.5}});
    const TouchRecord moved = Frame()[0];
    EXPECT_EQ(moved.timeDelta, 0.5f);
    EXPECT_EQ(moved.tapTotal, 1);
    // A platform timestamp earlier than the last one adds nothing.
    Send({{1, kTouchMoved, {13, 10}, {12, 10}, 1.0}});
    EXPECT_EQ(Frame()[0].timeDelta, 0.0f);
}

class TouchTableMouse : public InputManagerTest {
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        GetHeadlessScreen().SetSurfaceSize(256, 128);
    }

    void Send(uintptr_t finger, int32_t phase, Vector2f at)
    {
        TouchEvent event;
        event.viewSize = {256, 128};
        PlatformTouch touch;
        touch.identity = reinterpret_cast<const void*>(finger);
        touch.phase = phase;
        touch.location = at;
        touch.previousLocation = at;
        event.touches.push_back(touch);
        table.ProcessTouchEvent(&mainView, event, views);
    }

    void FrameStart()
    {
        input->InputEndFrame();
        table.SnapshotAtFrameStart(snapshot, input);
        Process(1.0f / 60.0f);
    }

    int mainView = 0;
    TouchViewSets views;
    TouchTable table;
    TouchSnapshot snapshot;
};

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
