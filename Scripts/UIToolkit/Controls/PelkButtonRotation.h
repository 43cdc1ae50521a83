#pragma once

#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

// Turns a target (its own transform by default) on hover and press: its local rotation
// tweens over `duration`, eased in and out, towards the rest rotation then the Euler angles (degrees) for
// the state, from the rest value captured once at the first Start. Disabling
// snaps the target back to rest. Main thread only.
class PelkButtonRotation : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Rotation";

    // ---- Fields, in scene-data order ----
    Transform* target = nullptr;
    Vector3 hoverEuler{0.0f, 0.0f, 0.0f};
    Vector3 pressedEuler{0.0f, 0.0f, 0.0f};
    float duration = 0.2f;

    // ---- Engine and event-camera messages ----
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);

private:
    ORVANE_SCRIPT_ACCESS;

    // The target's value for a hover or pressed field.
    OrvaneEngine::Quaternion Combined(Vector3 value);
    // Starts the tween towards the value.
    void TweenTo(OrvaneEngine::Quaternion value);

    OrvaneEngine::Quaternion restRotation;
    bool started = false;
};

}  // namespace Pelk
