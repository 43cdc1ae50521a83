#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {
class PelkSpriteBase;
}

namespace FrontEnd {

// A knob the player turns with a finger around its centre, within one full
// turn: angles run from 0 down to -360 when clockwise, else up to 360. The
// knob's z rotation shows the angle, a filled sprite the value, and while it
// is held changeMessage goes to changeTarget every frame with the dial as
// argument (a receiver is required). Past either end the knob stops and the
// grab is re-based, so turning back moves it at once.
//
// A pointer angle that is not a finite number (a camera that cannot project
// the knob) releases the dial and raises "System"."ArgumentException" naming
// the object, the knob unchanged.
class RotaryDial : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Camera* dialCamera = nullptr;
    bool clockwise = true;
    OrvaneEngine::Component* knob = nullptr;
    Pelk::PelkSpriteBase* fillSprite = nullptr;
    OrvaneEngine::GameObject* changeTarget = nullptr;
    ScriptString* changeMessage = nullptr;
    bool pressed = false;
    float grabOffset = 0.0f;
    float angle = 0.0f;
    Pelk::UICamera::PointerState* touch = nullptr;
    float minAngle = 0.0f;
    float maxAngle = -360.0f;

    // angle = the point t of the range (not clamped); shown at the next update.
    void SetValue(float t);
    float GetValue();
    // The angle of the touch as seen from the knob's screen position, degrees.
    float PointerAngle();

    // ---- Engine and toolkit messages ----
    void Start();
    void OnPress(bool isPressed);
    void Update();

private:
    static constexpr float kRadiansToDegrees = 57.29578f;
    static constexpr float kFullTurn = 360.0f;

    // Turns the knob after the held touch.
    void Follow();
    bool BeyondMin() const { return clockwise ? angle > minAngle : angle < minAngle; }
    bool BeyondMax() const { return clockwise ? angle < maxAngle : angle > maxAngle; }
};

}  // namespace FrontEnd
