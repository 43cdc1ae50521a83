#pragma once

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/FrontEnd/PressState.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The race scene's driving input: from the on-screen buttons (each with a
// PressState) or the device's tilt it makes the steering value and the
// throttle and brake flags the player's car and the chase camera read every
// frame. It shows exactly the buttons of the options' layout:
//
//   buttons  auto   pedals    shown
//   yes      no     any       left, right, accel, brake
//   yes      yes    any       left, rightAuto, brakeAuto
//   no       no     standard  accel, brakeTilt
//   no       no     alt       accelAlt, brakeTiltAlt
//   no       yes    standard  brakeAuto
//   no       yes    alt       brakeAutoAlt
//
// An unset button field raises a null-reference error in Refresh and
// Update (nothing written that frame); an unset curve does so under tilt
// steering. Main thread only.
class TouchTiltInput : public SceneSingleton<TouchTiltInput> {
public:
    // ---- Fields, in scene-data order ----
    PressState* leftButton = nullptr;
    PressState* rightButton = nullptr;
    PressState* rightButtonAuto = nullptr;
    PressState* accelButton = nullptr;
    PressState* accelButtonAlt = nullptr;
    PressState* brakeButton = nullptr;
    PressState* brakeButtonAuto = nullptr;
    PressState* brakeButtonTilt = nullptr;
    PressState* brakeButtonTiltAlt = nullptr;
    PressState* brakeButtonAutoAlt = nullptr;
    // Copies of the saved options, taken by Refresh.
    bool steerWithButtons = true;
    bool autoAccelerate = false;
    // True: the standard pedals.
    bool pedalLayout = false;
    // -1 (left) .. 1 (right).
    float steer = 0.0f;
    bool throttle = false;
    bool brake = false;
    // Tilt magnitude to steering magnitude.
    OrvaneEngine::AnimationCurve* tiltCurve = nullptr;

    // Hides every button, copies the saved options and shows their layout.
    void Refresh();
    // Deactivates the ten buttons' objects, in field order.
    void HideAllButtons();
    // The curve at |accelerometer x|, times 2 * sensitivity + 1, clamped to
    // [-1, 1], with the sign of x.
    float TiltSteer();

    // ---- Engine messages ----
    void Start();
    void Update();
    // Sent when the options change: Refresh.
    void OnOptionsChanged();
};

}  // namespace FrontEnd
