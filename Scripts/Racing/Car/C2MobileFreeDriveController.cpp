/*
 * Turns touch controls and device tilt into pedal, steering, gear and camera inputs for the
 * player's car. Start looks up the touch manager and the chase camera once. Each Update then
 * copies the manager's settings, works out pedals and steering, passes on shift and camera
 * requests, and ends with DriveStep, which therefore sees this frame's inputs. The settings come
 * first because autoAccelerate and the tilt options decide how the rest of the frame is read.
 * Buttons and the wheel are reached through Control, by their place in the manager's list.
 */
#include "Scripts/Racing/Car/C2MobileFreeDriveController.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Input/TouchControl.h"
#include "Scripts/Racing/Input/TouchControlSet.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

float SignOf(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

}  // namespace

void C2MobileFreeDriveController::Start()
{
    managerObject = OrvaneEngine::GameObject::Find(Text(kManagerObjectName));
    const bool underFirstName = Exists(managerObject);
    if (!underFirstName)
        managerObject = OrvaneEngine::GameObject::Find(Text(kProManagerObjectName));
    if (!Exists(managerObject))
        LogWarning(kNoManagerObject);
    else
    {
        OrvaneEngine::Component* found = managerObject->GetComponent(ScriptCasts::TypeOf<TouchControlSet>());
        touchManager = Exists(found) ? reinterpret_cast<TouchControlSet*>(found) : nullptr;
        if (touchManager == nullptr && underFirstName)
            OrvaneEngine::Debug::LogErrorMessage(Text(kNoManager));
    }
    chaseCamera = OrvaneEngine::Object::FindFirstObjectOfType<ChaseCamera>();
    FindComponents();
    OrvaneEngine::Input::set_multiTouchEnabled(true);
}

void C2MobileFreeDriveController::Update()
{
    ReadManagerSettings();
    ReadPedals();
    targetSteer = SteerValue();
    ReadShiftAndCamera();
    DriveStep();
}

void C2MobileFreeDriveController::ReadManagerSettings()
{
    TouchControlSet* manager = Required(touchManager);
    // The manager's values replace this component's own only while it reports active; otherwise
    // the last copied or configured values stay in force.
    if (manager->get_reportsActive())
    {
        autoAccelerate = manager->get_autoAccelerate();
        tiltOnXAxis = manager->get_tiltOnXAxis();
        invertTilt = manager->get_invertTilt();
        tiltSensitivity = manager->get_tiltSensitivity();
    }
    // Copied on every frame, so a setting changed at run time reaches the drive step of the next
    // update.
    digitalInputs = digitalInputsSetting;
    smoothSteering = smoothSteeringSetting;
}

void C2MobileFreeDriveController::ReadPedals()
{
    // Gear 0 does not count as forward, so it takes the same swapped mapping as reverse.
    const bool forward = Required(engine)->gear >= 1;
    if (autoAccelerate)
    {
        // The car drives by itself; the brake control is the only pedal.
        const bool brakeHeld = Pressed(kBrake);
        // With the brake control released, gear 1 gives throttle on and brake off, and gear -1
        // gives throttle off and brake on; holding the control flips both.
        throttlePressed = forward ? !brakeHeld : brakeHeld;
        brakePressed = forward ? brakeHeld : !brakeHeld;
        return;
    }
    const bool throttleHeld = Pressed(kThrottle);
    const bool brakeHeld = Pressed(kBrake);
    throttlePressed = forward ? throttleHeld : brakeHeld;
    brakePressed = forward ? brakeHeld : throttleHeld;
}

// The first source that is enabled wins and sources are not mixed: a wheel at rest still keeps the
// tilt and the buttons from being read.
float C2MobileFreeDriveController::SteerValue()
{
    if (TouchControl* wheel = Control(kWheel); wheel != nullptr && useSteeringWheel)
        return wheel->WheelValue();
    if (useTilt)
        return TiltSteer(OrvaneEngine::Input::get_acceleration());
    // Left is tested first, so holding both buttons steers left.
    if (Pressed(kSteerLeft))
        return -1.0f;
    return Pressed(kSteerRight) ? 1.0f : 0.0f;
}

float C2MobileFreeDriveController::TiltSteer(OrvaneEngine::Vector3 acceleration)
{
    const float tilt = tiltOnXAxis ? acceleration.x : acceleration.y;
    if (!useTiltCurve)
    {
        // With sensitivity 1 a tilt of 0.6 steers 0.3; with sensitivity 4 the product is 1.2 and
        // is held to 1.
        const float linear = std::clamp(tilt * tiltSensitivity * 0.5f, -1.0f, 1.0f);
        return invertTilt ? -linear : linear;
    }
    OrvaneEngine::AnimationCurve* curve = Required(tiltCurve);
    // Sideways tilt answers the same to either side: the curve is drawn for
    // its size only.
    if (tiltOnXAxis && !invertTilt)
        return std::clamp(curve->Evaluate(std::fabs(tilt)), -1.0f, 1.0f) * SignOf(tilt);
    // Here the curve receives the signed tilt, so its part below zero matters too. tiltSensitivity
    // has no effect on either curve case.
    const float curved = std::clamp(curve->Evaluate(tilt), -1.0f, 1.0f);
    return invertTilt ? -curved : curved;
}

void C2MobileFreeDriveController::ReadShiftAndCamera()
{
    // The engine ignores a request while a shift is under way.
    if (Pressed(kShiftUp))
        Required(engine)->ShiftUp();
    if (Pressed(kShiftDown))
        Required(engine)->ShiftDown();
    if (Pressed(kCameraView))
        Required(chaseCamera)->RequestViewChange();
    if (Pressed(kCameraOption))
        Required(chaseCamera)->lookBackOnce = true;
}

TouchControl* C2MobileFreeDriveController::Control(int32_t index)
{
    TouchControlSet::ControlList* controls = Required(touchManager)->get_controls();
    // A short list is accepted: with five entries, kShiftUp (5) and everything after it simply
    // read as missing.
    if (controls == nullptr || index >= controls->get_Count())
        return nullptr;
    auto* control = ScriptCasts::TestCast<TouchControl>((*controls)[index]);
    return Exists(control) ? control : nullptr;
}

bool C2MobileFreeDriveController::Pressed(int32_t index)
{
    TouchControl* control = Control(index);
    return control != nullptr && control->Pressed();
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::C2MobileFreeDriveController, Racing::C2CarController, FIELD(digitalInputsSetting),
                    FIELD(smoothSteeringSetting), FIELD(autoAccelerate), FIELD(useTilt), FIELD(invertTilt),
                    FIELD(tiltOnXAxis), FIELD(useSteeringWheel), FIELD(tiltSensitivity), FIELD(useTiltCurve),
                    FIELD(tiltCurve), FIELD(managerObject, System::NonSerializedAttribute),
                    FIELD(touchManager, System::NonSerializedAttribute),
                    FIELD(chaseCamera, System::NonSerializedAttribute), METHOD(Start), METHOD(Update));
