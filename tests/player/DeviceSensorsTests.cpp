/*
 * Tests the player's device input by feeding simulated hardware events in and reading the
 * engine-side state back. Accelerometer samples pass through the motion sensors, which turn them
 * to the content orientation, into the shared DeviceMotionReadings; headings and fixes pass
 * through the location manager's delegate into the LocationRecord. Controllers get their state
 * written directly and show it as joystick axes and keys after a poll. Much of this state is
 * global to the process, so the tests reset it or allow for what earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Platform/CoreLocation/LocationManager.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/System/LocationRecord.h"
#include "Platform/UIKit/GameControllers.h"
#include "Platform/UIKit/LocationServiceDelegate.h"
#include "Platform/UIKit/MotionSensors.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/GameControllerInput.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerBridges.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

DeviceMotionReadings& Readings() { return GetDeviceMotionReadings(); }

// Compares component by component, so the sign counts: q and -q are the same rotation but don't
// match here.
void ExpectQuaternion(const Quaternionf& actual, const Quaternionf& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

// The sensors restarted with the accelerometer frequency; the samples go to
// the engine's readings.
void RestartMotionSensors(int frequency)
{
    // The stop has to come first: a start while a manager exists changes nothing, so the new
    // frequency would be ignored.
    StopMotionSensors();
    StartMotionSensors(frequency, &PlayerApi::AddAccelerationSample);
}

class SensorOrientation : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Orientation and compensation are global; left as a test set them, they would turn the
        // samples of later tests.
        StopMotionSensors();
        SetContentOrientation(1);
        SetCompensateSensors(true);
    }
};

}  // namespace

TEST_F(SensorOrientation, ReadingsTurnIntoTheContentOrientation)
{
    // The sine and cosine of 45 degrees, the half angle of a quarter turn about z.
    constexpr float h = 0.70710677f;
    // One orientation and what the same raw input must become under it. Orientation 3 maps (x, y)
    // to (-y, x), so (1, 0) gives (0, 1), and adds 90 degrees to the heading: 10 becomes 100.
    // Orientation 4 maps to (y, -x) and adds 270. The last row shows that nothing turns while
    // compensation is off.
    struct Case {
        int orientation;
        bool compensate;
        Vector3f acceleration;
        float heading;
        Quaternionf attitude;
    };
    // An acceleration of (1, 0, 0) with z 0.5, a heading of 10 degrees with
    // the raw field (1, 0, 0.5), the identity attitude.
    const Case cases[] = {
        {1, true, {1, 0, 0.5f}, 10, {0, 0, 0, 1}},
        {2, true, {-1, 0, 0.5f}, 190, {0, 0, 1, 0}},
        {3, true, {0, 1, 0.5f}, 100, {0, 0, h, -h}},
        {4, true, {0, -1, 0.5f}, 280, {0, 0, -h, -h}},
        {3, false, {1, 0, 0.5f}, 10, {0, 0, 0, 1}},
    };
    // No updates run at frequency 0, so the samples passed by hand below are the only ones and no
    // other thread overwrites the reading.
    RestartMotionSensors(0);
    LocationServiceDelegate& delegate = GetLocationServiceDelegate();
    for (const Case& c : cases) {
        const std::string what = "orientation " + std::to_string(c.orientation) + (c.compensate ? "" : " uncompensated");
        SetContentOrientation(c.orientation);
        SetCompensateSensors(c.compensate);

        OnAccelerometerSample(AccelerometerData{1, 0, 0.5, 2.0});
        EXPECT_EQ(Readings().GetLastAcceleration(), c.acceleration) << what;

        cl::Heading heading;
        heading.magneticHeading = 10;
        heading.trueHeading = 10;
        heading.x = 1;
        heading.z = 0.5;
        heading.timestamp = 1.5e9;
        cl::GetLocationManager().DeliverHeading(heading);
        const LocationRecord::Heading& stored = GetLocationRecord().lastHeading;
        EXPECT_FLOAT_EQ(stored.magneticHeading, c.heading) << what;
        EXPECT_FLOAT_EQ(stored.trueHeading, c.heading) << what;
        // The raw field equals the raw acceleration and turns the same way, so one expected vector
        // serves both.
        EXPECT_EQ(Vector3f(stored.x, stored.y, stored.z), c.acceleration) << what;
        EXPECT_EQ(stored.timestamp, 1.5e9) << what;

        // With an identity attitude as input, the result is the orientation's correction itself.
        ExpectQuaternion(ReadMotionSensors().attitude, c.attitude, what);
    }
    EXPECT_EQ(delegate.HeadingStatus(), LocationServiceDelegate::kRunning);
    // The correction multiplies on the right: a quarter turn about z, upside down.
    ExpectQuaternion(CompensateAttitude({0, 0, h, h}, 2), {0, 0, h, -h}, "quarter turn");
}

TEST(AccelerationSamples, AFrameListsAtMost120AndTheLastAccelerationFollowsEverySample)
{
    // Ends the frame earlier tests may have filled; their samples would otherwise count towards
    // the 120.
    Readings().AdvanceInputFrame();
    // Samples 0.25 s apart; the last, i = 129, has the time 10 + 32.25 = 42.25.
    for (int i = 0; i < 130; ++i)
        PlayerApi::AddAccelerationSample(static_cast<float>(i), 0, -1, 10.0 + 0.25 * i);
    auto samples = Readings().GetAccelerationSamples();
    ASSERT_EQ(samples.size(), DeviceMotionReadings::kMaxSamplesPerFrame);
    // The first 120 samples are kept and the later ones dropped from the list, though they still
    // update the last acceleration.
    EXPECT_EQ(samples[119].acceleration.x, 119.0f);
    EXPECT_FLOAT_EQ(samples[119].deltaTime, 0.25f);
    EXPECT_EQ(Readings().GetLastAcceleration(), Vector3f(129, 0, -1));

    // The next frame's first sample starts a new list; its delta time runs
    // from the last sample of the frame before.
    Readings().AdvanceInputFrame();
    // The time is 42.75, so the delta from the dropped sample 129 is 0.5. Measured from the last
    // listed sample, 119 at 39.75, it would be 3.
    PlayerApi::AddAccelerationSample(7, 0, -1, 10.0 + 0.25 * 129 + 0.5);
    samples = Readings().GetAccelerationSamples();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].acceleration, Vector3f(7, 0, -1));
    EXPECT_FLOAT_EQ(samples[0].deltaTime, 0.5f);
}

TEST_F(SensorOrientation, TheQueueDeliversAtTheFrequencyUnderTheInputLockAndNothingStartsAtZero)
{
    // Without an accelerometer nothing starts.
    RestartMotionSensors(1000);
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());

    // With an accelerometer present, the refusals of 0 and -5 below come from the frequency alone.
    InstallSimulatedAccelerometer();
    RestartMotionSensors(0);
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());
    RestartMotionSensors(-5);
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());
    // A manager that already exists starts nothing new.
    StartMotionSensors(1000, &PlayerApi::AddAccelerationSample);
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());

    // Clearing also resets the last acceleration, so the wait below can't end on an old reading.
    Readings().ClearAccelerationSamples();
    SetSimulatedAcceleration(0.5, -1, 0.25);
    RestartMotionSensors(1000);
    ASSERT_TRUE(AreAccelerometerUpdatesRunning());
    EXPECT_FALSE(IsGyroAvailable());

    // The main thread turns the content and runs frames while samples arrive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Samples taken before this call may still arrive unturned, so the loop waits for the turned
    // value: (0.5, -1, 0.25) becomes (1, 0.5, 0.25). The deadline makes a missing sample a failure
    // instead of a hang.
    SetContentOrientation(3);
    while (Readings().GetLastAcceleration() != Vector3f(1, 0.5f, 0.25f) && std::chrono::steady_clock::now() < deadline) {
        Readings().AdvanceInputFrame();
        // The limit has to hold while the queue adds samples between the frames.
        ASSERT_LE(Readings().GetAccelerationSamples().size(), DeviceMotionReadings::kMaxSamplesPerFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Readings().GetLastAcceleration(), Vector3f(1, 0.5f, 0.25f));

    StopMotionSensors();
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());
    // Cleared only after the stop, or a late sample could refill the reading. The 20 ms pause
    // spans about 20 periods at 1000 Hz, enough for a queue still running to show itself.
    Readings().ClearAccelerationSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Readings().GetLastAcceleration(), Vector3f()) << "no sample after the stop";
}

TEST(LocationService, FixesAndErrorsSetTheStatusesAndTheRecord)
{
    LocationServiceDelegate& delegate = GetLocationServiceDelegate();
    cl::LocationManager& manager = cl::GetLocationManager();
    ASSERT_EQ(manager.Delegate(), &delegate);
    // The heading status isn't known here, as a heading delivered by an earlier test may have
    // changed it.
    EXPECT_EQ(delegate.LocationStatus(), LocationServiceDelegate::kStopped);
    EXPECT_EQ(delegate.DesiredAccuracy(), 1000.0f);
    EXPECT_EQ(delegate.DistanceFilter(), 500.0f);
    EXPECT_FALSE(delegate.ShouldDisplayHeadingCalibration(manager));

    // A float holds these coordinates exactly, so the checks below can compare without a
    // tolerance.
    manager.DeliverLocation(cl::Location{1.7e9, 48.5, -2.25, 120.5, 5, 8});
    EXPECT_EQ(delegate.LocationStatus(), LocationServiceDelegate::kRunning);
    const LocationRecord::Location& fix = GetLocationRecord().lastLocation;
    EXPECT_EQ(fix.timestamp, 1.7e9);
    EXPECT_EQ(fix.latitude, 48.5f);
    EXPECT_EQ(fix.longitude, -2.25f);
    EXPECT_EQ(fix.altitude, 120.5f);
    EXPECT_EQ(fix.horizontalAccuracy, 5.0f);
    EXPECT_EQ(fix.verticalAccuracy, 8.0f);

    // One error fails both services, but the fix after it brings back only the location status.
    manager.DeliverError(1);
    EXPECT_EQ(delegate.LocationStatus(), LocationServiceDelegate::kFailed);
    EXPECT_EQ(delegate.HeadingStatus(), LocationServiceDelegate::kFailed);
    manager.DeliverLocation(cl::Location{1.7e9 + 1, 48.5, -2.25, 120.5, 5, 8});
    EXPECT_EQ(delegate.LocationStatus(), LocationServiceDelegate::kRunning);
    EXPECT_EQ(delegate.HeadingStatus(), LocationServiceDelegate::kFailed);
}

namespace {

// Controllers stay connected for the process; each test connects its own.
class GameControllers : public InputManagerTest {
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        gc::InstallFramework();
        LoadGameControllerFramework();
    }

    // The new controller's index.
    static int Connect(bool extended)
    {
        gc::FindControllerClass()->Connect(extended);
        // A new controller goes to the end of the list. Indices count from 0 and joystick numbers
        // from 1, so controller 0 is joystick 1.
        return static_cast<int>(gc::FindControllerClass()->Controllers().size()) - 1;
    }

    static gc::Controller& At(int index) { return *gc::FindControllerClass()->Controllers().at(static_cast<size_t>(index)); }

    bool Held(int joystick, int button) const
    {
        return input->GetKey(KeyNameToCode("joystick " + std::to_string(joystick) + " button " + std::to_string(button)));
    }
    // The previous frame ends, the next one polls the controllers.
    void NextFrame()
    {
        input->InputEndFrame();
        PollGameControllers();
    }

    // A key name without a joystick number stands for the button on any joystick.
    bool HeldByAny(int button) const { return input->GetKey(KeyNameToCode("joystick button " + std::to_string(button))); }
};

}  // namespace

TEST_F(GameControllers, ProfilesGiveAxesAndButtonsAndTheStandardOneNeverTheTriggers)
{
    const int extended = Connect(true);
    const int standard = Connect(false);
    gc::ExtendedGamepad& pad = *At(extended).GetExtendedGamepad();
    pad.leftThumbstick.xAxis.value = 0.5f;
    pad.leftThumbstick.yAxis.value = 0.25f;
    pad.rightThumbstick.xAxis.value = -1;
    pad.rightThumbstick.yAxis.value = -0.75f;
    pad.leftTrigger.pressed = true;
    pad.rightTrigger.pressed = true;
    pad.buttonY.pressed = true;
    ASSERT_EQ(At(standard).GetExtendedGamepad(), nullptr);
    gc::Gamepad& basic = *At(standard).GetGamepad();
    basic.dpad.xAxis.value = 1;
    basic.dpad.yAxis.value = 1;
    basic.dpad.left.pressed = true;
    basic.buttonX.pressed = true;
    basic.rightShoulder.pressed = true;

    PollGameControllers();
    const int j = extended + 1, k = standard + 1;
    EXPECT_EQ(input->GetJoystickAxis(j, 0), 0.5f);
    // The y axes are negated: 0.25 on the stick reads as -0.25. The standard profile's d-pad feeds
    // axes 0 and 1 under the same rule.
    EXPECT_EQ(input->GetJoystickAxis(j, 1), -0.25f);
    EXPECT_EQ(input->GetJoystickAxis(j, 2), -1.0f);
    EXPECT_EQ(input->GetJoystickAxis(j, 3), 0.75f);
    EXPECT_TRUE(Held(j, 10) && Held(j, 11) && Held(j, 12));
    EXPECT_FALSE(Held(j, 14) || Held(j, 13) || Held(j, 15) || Held(j, 4));

    EXPECT_EQ(input->GetJoystickAxis(k, 0), 1.0f);
    EXPECT_EQ(input->GetJoystickAxis(k, 1), -1.0f);
    EXPECT_TRUE(Held(k, 7) && Held(k, 15) && Held(k, 9));
    EXPECT_FALSE(Held(k, 10) || Held(k, 11) || Held(k, 4) || Held(k, 8));
    // The standard controller, polled after the extended one, leaves the
    // any-joystick trigger keys as that one set them.
    EXPECT_TRUE(HeldByAny(10) && HeldByAny(11));
    EXPECT_TRUE(At(extended).HasPauseHandler() && At(standard).HasPauseHandler());
}

TEST_F(GameControllers, APausePressIsOneFrameOfButtonZeroAndTwoPressesCancel)
{
    // Earlier tests' controllers are still connected, so this only tops the list up to five,
    // whichever tests ran before.
    while (gc::FindControllerClass()->Controllers().size() < 5)
        Connect(true);
    NextFrame();  // installs the pause handlers

    At(0).PressPause();
    // The poll turns the pending press into button 0, and the next poll releases it without any
    // release event.
    NextFrame();
    EXPECT_TRUE(Held(1, 0));
    NextFrame();
    EXPECT_FALSE(Held(1, 0));

    // Both presses fall between two polls and toggle the same flag, on and then off, so the poll
    // finds nothing pending.
    At(0).PressPause();
    At(0).PressPause();
    NextFrame();
    EXPECT_FALSE(Held(1, 0));

    // The fifth controller has no pause flag.
    At(4).PressPause();
    NextFrame();
    EXPECT_FALSE(Held(5, 0));
    // The fifth controller's press must not show up on the first joystick either.
    EXPECT_FALSE(Held(1, 0));
}
