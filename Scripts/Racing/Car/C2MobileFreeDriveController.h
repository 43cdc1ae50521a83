#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Car/C2CarController.h"

namespace Racing {

class ChaseCamera;
class TouchControl;
class TouchControlSet;

// Free driving from the on-screen touch controls of a touch drive manager
// and from the accelerometer. Controls are read by index of the manager's
// control list (kWheel .. kCameraOption); a missing one is not pressed.
//
// Pedals: with autoAccelerate the car drives by itself and the brake control
// brakes (in reverse: the brake control drives and the car brakes by
// itself); otherwise the throttle and brake controls, swapped in reverse.
// Steering: the on-screen wheel when there is one and useSteeringWheel, else
// the tilt (linear, or through tiltCurve), else the left and right controls.
//
// Without a manager the start step logs a warning (no object under either
// name) or an error (the object under the first name carries none), and
// every frame update fails with a null-reference error.
class C2MobileFreeDriveController : public C2CarController {
public:
    // ---- Settings ----
    bool digitalInputsSetting = true;
    bool smoothSteeringSetting = false;
    bool autoAccelerate = false;
    bool useTilt = false;
    bool invertTilt = false;
    bool tiltOnXAxis = false;
    bool useSteeringWheel = true;
    float tiltSensitivity = 1.0f;
    bool useTiltCurve = false;
    OrvaneEngine::AnimationCurve* tiltCurve = nullptr;

    // ---- Found at start ----
    OrvaneEngine::GameObject* managerObject = nullptr;
    TouchControlSet* touchManager = nullptr;
    ChaseCamera* chaseCamera = nullptr;

    // The control list's roles.
    static constexpr int32_t kWheel = 0;
    static constexpr int32_t kThrottle = 1;
    static constexpr int32_t kBrake = 2;
    static constexpr int32_t kSteerLeft = 3;
    static constexpr int32_t kSteerRight = 4;
    static constexpr int32_t kShiftUp = 5;
    static constexpr int32_t kShiftDown = 6;
    static constexpr int32_t kCameraView = 7;
    static constexpr int32_t kCameraOption = 8;

    static constexpr const char* kManagerObjectName = "TouchDriveManager";
    static constexpr const char* kProManagerObjectName = "TouchDriveProManager";
    static constexpr const char* kNoManagerObject = "No touch drive manager object was found";
    static constexpr const char* kNoManager = "The touch drive manager object carries no touch drive manager";

    void Start();
    void Update();
    // The steering the tilt gives for an accelerometer reading, in -1 .. 1.
    float TiltSteer(OrvaneEngine::Vector3 acceleration);

private:
    ORVANE_SCRIPT_ACCESS;

    void ReadManagerSettings();
    void ReadPedals();
    float SteerValue();
    void ReadShiftAndCamera();
    // The control at the index as a touch control; null when missing.
    TouchControl* Control(int32_t index);
    bool Pressed(int32_t index);
};

}  // namespace Racing
