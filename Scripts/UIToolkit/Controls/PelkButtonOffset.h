#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

// Moves a target (its own transform by default) on hover and press: its local position
// tweens over `duration`, eased in and out, towards the rest + field for
// the state, from the rest value captured once at the first Start. Disabling
// snaps the target back to rest. Main thread only.
class PelkButtonOffset : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Offset";

    // ---- Fields, in scene-data order ----
    Transform* target = nullptr;
    Vector3 hoverOffset{0.0f, 0.0f, 0.0f};
    Vector3 pressedOffset{2.0f, -2.0f, 0.0f};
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
    OrvaneEngine::Vector3 Combined(Vector3 value);
    // Starts the tween towards the value.
    void TweenTo(OrvaneEngine::Vector3 value);

    OrvaneEngine::Vector3 restPosition;
    bool started = false;
};

}  // namespace Pelk
