#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

// Scales a target (its own transform by default) on hover and press: its local scale
// tweens over `duration`, eased in and out, towards the rest × field per axis for
// the state, from the rest value captured once at the first Start. Disabling
// snaps the target back to rest. Main thread only.
class PelkButtonScale : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Scale";

    // ---- Fields, in scene-data order ----
    Transform* target = nullptr;
    Vector3 hoverScale{1.1f, 1.1f, 1.1f};
    Vector3 pressedScale{1.05f, 1.05f, 1.05f};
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

    OrvaneEngine::Vector3 restScale;
    bool started = false;
};

}  // namespace Pelk
