#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/FrontEnd/LookAtSelf.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

// Turns a LookAtSelf rig by dragging: while a touch holds it the drag turns
// it directly; let go, it keeps turning in the last clear drag direction,
// the drag's spin decaying by damping a frame towards the idle drift of
// idleSpeed.x a frame, with a slow height wobble of amplitude idleSpeed.y.
// Per frame, not scaled by frame time.
class OrbitDragController : public OrvaneEngine::ScriptBehaviour {
public:
    LookAtSelf* rig = nullptr;
    OrvaneEngine::Vector2 dragFactor{0.08f, 0.005f};
    float reserved = 0.1f;
    float damping = 0.96f;
    float inertia = 0.03f;
    OrvaneEngine::Vector2 idleSpeed{0.1f, 0.002f};
    bool pressed = false;
    Pelk::UICamera::PointerState* touch = nullptr;
    OrvaneEngine::Vector2 lastPosition;
    float spinX = 0.0f;
    float spinY = 0.0f;
    float direction = 1.0f;
    float time = 0.0f;

    // The toolkit's press message: a press takes the event camera's current touch.
    void OnPress(bool isPressed);
    void Update();

private:
    void Drag();
    void Drift();
};

}  // namespace FrontEnd
