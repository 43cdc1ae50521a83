/*
 * Feeds touches, motion samples and notifications through PlayerApi as the host would and checks
 * what the player side sees. Touch events go into a table first; PollInput() turns them into the
 * frame's snapshot, the input manager derives mouse state from that, and EndFrame() closes the
 * frame. Tests must keep that order, because a touch is invisible before the poll. Acceleration
 * samples and notifications take another path: they can come from other threads and are readable
 * without a poll. The notification tests share one process-wide store, so each relies on what the
 * ones before it left there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Platform/UIKit/ReceivedNotifications.h"
#include "Platform/UIKit/TouchEvent.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerRuntime.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

Vector3f LastAcceleration() { return GetDeviceMotionReadings().GetLastAcceleration(); }

// Copies the snapshot, so the result stays valid after a later poll replaces the frame's touches.
std::vector<TouchRecord> FrameTouches()
{
    const TouchSnapshot& snapshot = GetTouchSnapshot();
    std::vector<TouchRecord> records(static_cast<size_t>(snapshot.GetFrameTouchCount()));
    for (int32_t i = 0; i < snapshot.GetFrameTouchCount(); ++i)
        snapshot.GetFrameTouch(i, records[static_cast<size_t>(i)]);
    return records;
}

// The host's side of a frame: touch events arrive, then the input poll, the
// input manager's frame and its end-of-frame upkeep. The screen is 256 x 128
// pixels, so a main-view point (x, y) is the pixel (x, 128 - y).
class PlayerInputBridges : public InputManagerTest {
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        // The same size as the viewSize in OneTouch(), so a view point maps to a pixel with no
        // scaling, just a flipped y.
        GetHeadlessScreen().SetSurfaceSize(256, 128);
        // The process's touch tables start empty for every test.
        InitInputTables();
    }

    // Builds an event with a single finger. The number becomes an opaque identity that is compared
    // and not dereferenced; the same number in a later event means the same finger. The location
    // also serves as the previous location, so the event itself carries no movement.
    static TouchEvent OneTouch(uintptr_t finger, int32_t phase, Vector2f at)
    {
        TouchEvent event;
        event.viewSize = {256, 128};
        PlatformTouch touch;
        touch.identity = reinterpret_cast<const void*>(finger);
        touch.phase = phase;
        touch.tapCount = 1;
        touch.location = at;
        touch.previousLocation = at;
        event.touches.push_back(touch);
        // Lists the finger among those the view still knows. A finger that goes unreported is
        // taken as cancelled, as the input source test below shows.
        event.allTouches.push_back(touch.identity);
        return event;
    }

    // The poll must come first, since Process() works on the touches it has put into the snapshot.
    void PlayerFrame()
    {
        PlayerApi::PollInput();
        Process(1.0f / 60.0f);
    }

    // Separate from PlayerFrame() so that tests can look at key-down and key-up states, which last
    // for one frame, before the upkeep ends them.
    void EndFrame() { input->InputEndFrame(); }

    // Its address stands for the main view; it is never given a touch mode.
    int mainView = 0;
};

TEST_F(PlayerInputBridges, ATouchReachesTheNextFrameAndPressesTheMouse)
{
    // The queue is global, and leftovers from an earlier test would upset the exact count of two
    // events below.
    GetGUIInputEventQueue().Clear();
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchBegan, {64, 32}));
    // Nothing reaches the frame's touches before the poll.
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);

    PlayerFrame();
    std::vector<TouchRecord> touches = FrameTouches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].id, 0);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    // The y axis flips: view point (64, 32) on a screen 128 high becomes pixel (64, 128 - 32) =
    // (64, 96).
    EXPECT_EQ(touches[0].position, Vector2f(64, 96));
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(0)));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(64, 96));
    // The GUI sees the mouse arrive and press, at the touch's point.
    GUIInputEventQueue& gui = GetGUIInputEventQueue();
    ASSERT_EQ(gui.GetCount(), 2);
    EXPECT_EQ(gui.GetEvent(0).type, GUIInputEvent::kMouseMove);
    EXPECT_EQ(gui.GetEvent(1).type, GUIInputEvent::kMouseDown);
    // GUI positions keep the top-down y, so this event says 32 where the input manager says 96.
    EXPECT_EQ(gui.GetEvent(1).mousePosition, Vector2f(64, 32));
    gui.Clear();
    EndFrame();

    // An ended touch is still shown for one frame, with its final phase and the mouse release, and
    // is gone in the frame after that.
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchEnded, {64, 32}));
    PlayerFrame();
    touches = FrameTouches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchEnded);
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(0)));
    EndFrame();

    PlayerFrame();
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);
}

TEST_F(PlayerInputBridges, AnIgnoredViewsTouchesNeverArrive)
{
    int banner = 0;
    // Mode 0 ignores the view, so its events are dropped on arrival and press no mouse button
    // either.
    PlayerApi::SetViewTouchMode(&banner, 0);
    PlayerApi::TouchesChanged(&banner, OneTouch(1, kTouchBegan, {10, 10}));
    PlayerFrame();
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);
    EXPECT_FALSE(input->GetKey(MouseButtonKeyCode(0)));
    EndFrame();

    // Once forgotten, the view's touches count again.
    PlayerApi::ResetViewTouchMode(&banner);
    // A new finger begins here, so the result doesn't hang on what became of finger 1 while the
    // view was ignored.
    PlayerApi::TouchesChanged(&banner, OneTouch(2, kTouchBegan, {10, 10}));
    PlayerFrame();
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 1);
}

TEST_F(PlayerInputBridges, TheHostsInputSourceFeedsFingersWithStableIdsAndPhases)
{
    HeadlessInputSource source;
    using Touch = HeadlessInputSource::Touch;
    // The touches to report in one frame and the records expected after its poll. The list is run
    // in order, and each step depends on the fingers the former ones left down.
    struct Step {
        std::vector<Touch> touches;
        std::vector<TouchRecord> seen;  // id, position, phase
    };
    auto seen = [](int32_t id, Vector2f position, int32_t phase) {
        TouchRecord record;
        record.id = id;
        record.position = position;
        record.phase = phase;
        return record;
    };
    // In the second frame finger 7 stays put and is stationary, while finger 8 goes from x 20 to
    // 25 and has moved. Once both are gone, finger 9 gets id 0 again: ids are the lowest free
    // numbers, not the host's own.
    const Step steps[] = {
        {{{{10, 10}, true, 7}, {{20, 20}, true, 8}}, {seen(0, {10, 10}, kTouchBegan), seen(1, {20, 20}, kTouchBegan)}},
        {{{{10, 10}, true, 7}, {{25, 20}, true, 8}}, {seen(0, {10, 10}, kTouchStationary), seen(1, {25, 20}, kTouchMoved)}},
        // Finger 7 lifts; finger 8 is no longer reported at all: cancelled.
        {{{{10, 10}, false, 7}}, {seen(0, {10, 10}, kTouchEnded), seen(1, {25, 20}, kTouchCancelled)}},
        // A touch that begins and ends before a frame shows both phases.
        {{{{30, 40}, false, 9}}, {seen(0, {30, 40}, kTouchBegan)}},
        {{}, {seen(0, {30, 40}, kTouchEnded)}},
        {{}, {}},
    };
    int frame = 0;
    for (const Step& step : steps) {
        source.SetTouches(step.touches);
        // The source's positions come back unflipped, (10, 10) as (10, 10), unlike the view points
        // of OneTouch(), which would give y 118. The time grows by 0.1 per frame.
        source.SendTouchEvents(&mainView, 0.1 * frame);
        PlayerFrame();
        const std::vector<TouchRecord> touches = FrameTouches();
        // Fatal on purpose, as the loop below indexes both lists with the same counter.
        ASSERT_EQ(touches.size(), step.seen.size()) << "frame " << frame;
        for (size_t i = 0; i < touches.size(); ++i) {
            EXPECT_EQ(touches[i].id, step.seen[i].id) << "frame " << frame;
            EXPECT_EQ(touches[i].position, step.seen[i].position) << "frame " << frame;
            EXPECT_EQ(touches[i].phase, step.seen[i].phase) << "frame " << frame;
        }
        EndFrame();
        ++frame;
    }
}

TEST_F(PlayerInputBridges, TheHostsTouchesDriveTheMouse)
{
    HeadlessInputSource source;
    // Two fingers press buttons 0 and 1, and the mouse sits at their midpoint: ((100 + 120) / 2,
    // (50 + 70) / 2) = (110, 60).
    source.SetTouches({{{100, 50}}, {{120, 70}}});
    source.SendTouchEvents(&mainView, 0.0);
    PlayerFrame();
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(0)));
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKeyCode(1)));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(110, 60));
    EndFrame();

    // The lifted finger still counts in its last frame. The midpoint of (100, 50) and (140, 70) is
    // (120, 60), hence a delta of (10, 0). One finger remains, so button 1 goes up and button 0
    // stays held.
    source.SetTouches({{{100, 50}, false}, {{140, 70}}});
    source.SendTouchEvents(&mainView, 0.1);
    PlayerFrame();
    EXPECT_TRUE(input->GetKey(MouseButtonKeyCode(0)));
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKeyCode(1)));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(10, 0));
}

TEST_F(PlayerInputBridges, TheLastAccelerometerSampleHoldsAcrossFramesAndClearingForgetsAllInput)
{
    std::thread sensorQueue([] {
        PlayerApi::AddAccelerationSample(0.5f, 0, -1, 1.0);
        PlayerApi::AddAccelerationSample(0.25f, 0.5f, -1, 1.1);
    });
    sensorQueue.join();
    EXPECT_EQ(LastAcceleration(), Vector3f(0.25f, 0.5f, -1));
    PlayerFrame();
    // A frame without samples keeps the last reading.
    PlayerFrame();
    EXPECT_EQ(LastAcceleration(), Vector3f(0.25f, 0.5f, -1));

    // Clearing drops the frame's touches, the fingers in the table and the
    // samples not yet polled.
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchBegan, {10, 10}));
    PlayerFrame();
    ASSERT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 1);
    // This sample and the move after it are left unpolled, so the clearing meets data at each
    // stage: snapshot, table and pending samples.
    PlayerApi::AddAccelerationSample(1, 1, 1, 1.2);
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchMoved, {12, 10}));
    ShutdownInput();
    EXPECT_EQ(LastAcceleration(), Vector3f());
    EXPECT_TRUE(GetDeviceMotionReadings().GetAccelerationSamples().empty());
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);
    // Polling again proves that the pending move was dropped too and doesn't bring the forgotten
    // finger back.
    PlayerFrame();
    EXPECT_EQ(LastAcceleration(), Vector3f());
    EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);
}

TEST_F(PlayerInputBridges, APausedPlayerPollsNothingButKeepsTheTouchesForLater)
{
    // Pause changes count once the build settings are loaded.
    SetManagerSlot(kBuildSettingsSlot, static_cast<BuildSettings*>(Object::CreateByClassID(
                                           ClassIDs::BuildSettings, 0, MemoryLabel::BaseObject,
                                           ObjectCreationMode::Register)));
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchBegan, {64, 32}));
    PlayerFrame();
    EndFrame();

    SetPlayerPause(1);
    // Makes sure the pause took effect; otherwise the checks below would fail for a misleading
    // reason.
    ASSERT_NE(GetPlayerPause(), 0);
    PlayerApi::AddAccelerationSample(0, 1, 0, 1.0);
    PlayerApi::TouchesChanged(&mainView, OneTouch(1, kTouchMoved, {96, 32}));
    // Calls the poll alone, since it is what has to do nothing while paused.
    PlayerApi::PollInput();
    // Scripts keep seeing the last snapshot.
    std::vector<TouchRecord> touches = FrameTouches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    EXPECT_EQ(touches[0].position, Vector2f(64, 96));
    // Samples reach the last acceleration without a poll.
    EXPECT_EQ(LastAcceleration(), Vector3f(0, 1, 0));

    SetPlayerPause(0);
    // The move from before the pause ended is now delivered: (96, 32) becomes pixel (96, 96), with
    // the phase moved and not began.
    PlayerFrame();
    touches = FrameTouches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchMoved);
    EXPECT_EQ(touches[0].position, Vector2f(96, 96));
}

// Stores the badge number a second time as text in the user info, so a test can tell whether
// number and dictionary still belong together.
NotificationRecord Notification(int32_t badge, const char* body)
{
    NotificationRecord record;
    record.alertBody = body;
    record.badge = badge;
    record.userInfo.push_back({"index", PrintfToString("%d", badge)});
    return record;
}

TEST(PlayerNotificationBridges, NotificationsFromAnotherThreadArriveOnceInOrder)
{
    using Kind = ReceivedNotifications::Kind;
    constexpr int32_t kEach = 300;
    std::thread application([] {
        for (int32_t i = 0; i < kEach; ++i) {
            PlayerApi::DidReceiveLocalNotification(Notification(i, "local"));
            PlayerApi::DidReceiveRemoteNotification(Notification(i, "remote"));
        }
    });
    ReceivedNotifications& received = GetReceivedNotifications();
    std::vector<NotificationRecord> local;
    std::vector<NotificationRecord> remote;
    // Drains while the other thread is still adding, so Take() has to hand over each record
    // exactly once. The loop ends when both kinds have reached 300.
    while (local.size() < static_cast<size_t>(kEach) || remote.size() < static_cast<size_t>(kEach)) {
        for (NotificationRecord& record : received.Take(Kind::Local))
            local.push_back(std::move(record));
        for (NotificationRecord& record : received.Take(Kind::Remote))
            remote.push_back(std::move(record));
    }
    // Must precede the fatal assertions: returning from the test with a joinable thread would
    // terminate the process.
    application.join();
    ASSERT_EQ(local.size(), static_cast<size_t>(kEach));
    ASSERT_EQ(remote.size(), static_cast<size_t>(kEach));
    for (int32_t i = 0; i < kEach; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Order is checked within each kind; how local and remote ones interleave is left open.
        ASSERT_EQ(local[at].badge, i);
        ASSERT_EQ(local[at].alertBody, "local");
        ASSERT_EQ(remote[at].badge, i);
        ASSERT_EQ(remote[at].alertBody, "remote");
        ASSERT_EQ(remote[at].userInfo.at(0).second, PrintfToString("%d", i));
    }
    EXPECT_EQ(received.Count(Kind::Local), 0u);
    EXPECT_EQ(received.Count(Kind::Remote), 0u);
}

TEST(PlayerNotificationBridges, QueuedNotificationsAreCopiesThatStayUntilCleared)
{
    using Kind = ReceivedNotifications::Kind;
    NotificationRecord sent = Notification(3, "Hi");
    sent.showView = false;
    PlayerApi::DidReceiveRemoteNotification(sent);
    // Edits the sender's record after the call, which must not reach the queued one.
    sent.alertBody = "changed after sending";
    sent.userInfo.clear();

    ReceivedNotifications& received = GetReceivedNotifications();
    // Read() leaves the queue as it is, unlike Take(), so the second pass finds the same record.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<NotificationRecord> read = received.Read(Kind::Remote);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].alertBody, "Hi");
        EXPECT_FALSE(read[0].showView);
        ASSERT_EQ(read[0].userInfo.size(), 1u);
        EXPECT_EQ(read[0].userInfo[0].first, "index");
    }
    EXPECT_EQ(received.Count(Kind::Local), 0u);
    // Clears one kind only; the local queue has its own contents.
    received.Clear(Kind::Remote);
    EXPECT_TRUE(received.Read(Kind::Remote).empty());
}

TEST(PlayerNotificationBridges, DeviceTokenAndRegistrationErrorAreKept)
{
    ReceivedNotifications& received = GetReceivedNotifications();
    // Holds only while no earlier test in the process has registered a token or reported an error.
    EXPECT_TRUE(received.GetDeviceToken().empty());
    EXPECT_EQ(received.GetRegistrationError(), "");

    uint8_t token[] = {0xde, 0xad, 0xbe, 0xef};
    PlayerApi::DidRegisterForRemoteNotifications(token, sizeof token);
    // Changing the buffer afterwards shows that the bytes were copied during the call.
    token[0] = 0;
    EXPECT_EQ(received.GetDeviceToken(), (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));
    const uint8_t shorter[] = {1, 2};
    // A shorter token replaces the former one completely; the old third and fourth bytes must not
    // survive.
    PlayerApi::DidRegisterForRemoteNotifications(shorter, sizeof shorter);
    EXPECT_EQ(received.GetDeviceToken(), (std::vector<uint8_t>{1, 2}));

    struct Case {
        const char* description;
        const char* stored;
    };
    // A null description must not reach a string constructor, so a fixed text is stored in its
    // place.
    for (const Case& c : {Case{"The network is down", "The network is down"}, Case{nullptr, "unknown error"},
                          Case{"", "unknown error"}}) {
        PlayerApi::DidFailToRegisterForRemoteNotifications(c.description);
        EXPECT_EQ(received.GetRegistrationError(), c.stored);
    }
}

}  // namespace
