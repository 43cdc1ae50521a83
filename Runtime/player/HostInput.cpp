#include "Runtime/player/HostInput.h"

#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/TouchMouseEmulation.h"
#include "Runtime/player/TouchTable.h"

namespace {

TouchMouseEmulation& MouseEmulation()
{
    static TouchMouseEmulation emulation;
    return emulation;
}

// The queued samples are dropped and the latest acceleration is zero.
void ClearAccelerationSamples()
{
    GetDeviceMotionReadings().TakeAccelerationSamples();
    GetMotionSensors().SetAcceleration(Vector3f());
}

}  // namespace

void PollMotionSensors()
{
    const auto samples = GetDeviceMotionReadings().TakeAccelerationSamples();
    if (!samples.empty())
        GetMotionSensors().SetAcceleration(samples.back().acceleration);
}

void SnapshotTouchesAtFrameStart()
{
    TouchSnapshot& snapshot = GetTouchSnapshot();
    GetTouchTable().SettleIntoSnapshot(snapshot);
    if (auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot)))
        MouseEmulation().EmulateMouseFromTouches(*input, snapshot);
    // Game controllers: PollGameControllers() goes here, after the touches.
}

void InitInputTables()
{
    GetTouchTable().RestartFrames();
    ClearTouchTables();
    ClearAccelerationSamples();
}

void ClearTouchTables()
{
    GetTouchTable().Clear();
    GetTouchSnapshot().Clear();
}

void ShutdownInput()
{
    ClearTouchTables();
    ClearAccelerationSamples();
}

void SetMultiTouchEnabled(bool enabled)
{
    if (PlayerHost* host = PlayerHostInstance())
        host->SetMultipleTouchEnabled(enabled);
}
