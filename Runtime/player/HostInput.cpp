/*
 * Carries motion sensor and touch state into the player at the start of a frame, and empties the
 * touch tables and acceleration samples at start-up and shutdown. The touch path runs from the
 * live table through the snapshot to the mouse emulation, so the table must be settled before the
 * emulation reads it. Start-up differs from shutdown in that it also restarts the table's frame
 * count.
 */
#include "Runtime/player/HostInput.h"

#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/GameControllerInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/TouchMouseEmulation.h"
#include "Runtime/player/TouchTable.h"

namespace {

// One instance, created on first use and shared by all frames.
TouchMouseEmulation& MouseEmulation()
{
    static TouchMouseEmulation emulation;
    return emulation;
}

}  // namespace

void PollMotionSensors()
{
    GetDeviceMotionReadings().AdvanceInputFrame();
    // A single read supplies all five values, so they are passed on as one set.
    const MotionReadings readings = ReadMotionSensors();
    const Vector3f& rate = readings.rotationRate;
    PlayerApi::SetGyroRotationRate(rate.x, rate.y, rate.z);
    const Vector3f& unbiased = readings.rotationRateUnbiased;
    PlayerApi::SetRotationRateUnbiased(unbiased.x, unbiased.y, unbiased.z);
    const Vector3f& user = readings.userAcceleration;
    PlayerApi::SetUserAcceleration(user.x, user.y, user.z);
    const Vector3f& gravity = readings.gravity;
    PlayerApi::SetGravity(gravity.x, gravity.y, gravity.z);
    const Quaternionf& attitude = readings.attitude;
    PlayerApi::SetAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void SnapshotTouchesAtFrameStart()
{
    TouchSnapshot& snapshot = GetTouchSnapshot();
    GetTouchTable().SettleIntoSnapshot(snapshot);
    // Without an input manager only the emulation is skipped; the snapshot is still taken and the
    // controllers are polled.
    if (auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot)))
        MouseEmulation().EmulateMouseFromTouches(*input, snapshot);
    PollGameControllers();
}

void InitInputTables()
{
    GetTouchTable().RestartFrames();
    ClearTouchTables();
    GetDeviceMotionReadings().ClearAccelerationSamples();
}

void ClearTouchTables()
{
    GetTouchTable().Clear();
    GetTouchSnapshot().Clear();
}

void ShutdownInput()
{
    ClearTouchTables();
    GetDeviceMotionReadings().ClearAccelerationSamples();
}

void SetMultiTouchEnabled(bool enabled)
{
    // Without a host the flag is dropped, not remembered for later.
    if (PlayerHost* host = PlayerHostInstance())
        host->SetMultipleTouchEnabled(enabled);
}
