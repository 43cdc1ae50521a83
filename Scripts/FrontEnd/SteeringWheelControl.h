#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

// An on-screen steering wheel: a touch grabs it and turns it by moving around
// the wheel's centre; the wheel follows the touch's angle (in degrees,
// counter-clockwise positive) within half a turn either way, re-anchoring
// the grab at the stops, and springs back by 0.88 a frame once released
// (per frame, not scaled by frame time). Steering runs from -1 (wheel at
// +180) to 1 while held and is 0 when released.
//
// A touch angle that is not a finite number (a camera that cannot project
// the wheel) releases the wheel and raises "System"."ArgumentException"
// naming the object, the wheel's rotation unchanged.
class SteeringWheelControl : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Camera* uiCamera = nullptr;
    bool pressed = false;
    float grabOffset = 0.0f;
    float angle = 0.0f;
    Pelk::UICamera::PointerState* touch = nullptr;

    float GetSteering();
    void Release() { pressed = false; }
    void ReleaseWheel() { pressed = false; }

    // ---- Engine and toolkit messages ----
    void Start();
    // A press takes the event camera's current touch; a release lets go.
    void OnPress(bool isPressed);
    void Update();
    // Releases, so a wheel hidden while held does not stay held.
    void OnDisable() { ReleaseWheel(); }

private:
    static constexpr float kRadiansToDegrees = 57.29578f;
    static constexpr float kReturnFactor = 0.88f;
    static constexpr float kStop = 180.0f;

    // The angle of the wheel's screen position as seen from the touch, degrees.
    float TouchAngle();
    // The wheel's z Euler angle minus the touch angle.
    float GrabOffsetNow();
};

}  // namespace FrontEnd
