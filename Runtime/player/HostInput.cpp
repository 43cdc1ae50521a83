#include "Runtime/player/HostInput.h"

#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/DeviceMotionReadings.h"
#include "Runtime/player/GameControllerInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/TouchTable.h"

void PollMotionSensors()
{
    GetDeviceMotionReadings().AdvanceInputFrame();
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

void TakeTouchSnapshot()
{
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    GetTouchTable().SnapshotAtFrameStart(GetTouchSnapshot(), input);
    PollGameControllers();
}

void ClearHostInput()
{
    GetTouchTable().Clear();
    GetTouchSnapshot().Take({});
    GetDeviceMotionReadings().ClearAccelerationSamples();
}
