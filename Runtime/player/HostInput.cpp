#include "Runtime/player/HostInput.h"

#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TouchTable.h"

void PollMotionSensors()
{
    const auto samples = GetDeviceMotionReadings().TakeAccelerationSamples();
    if (!samples.empty())
        GetMotionSensors().SetAcceleration(samples.back().acceleration);
}

void TakeTouchSnapshot()
{
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    GetTouchTable().SnapshotAtFrameStart(GetTouchSnapshot(), input);
}

void ClearHostInput()
{
    GetTouchTable().Clear();
    GetTouchSnapshot().Take({});
    GetDeviceMotionReadings().TakeAccelerationSamples();
    GetMotionSensors().SetAcceleration(Vector3f());
}
