#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

// Turns the garage's car by touch: while held, horizontal drag motion turns
// it (dragFactor degrees a pixel); let go, it turns idleSpeed degrees a frame
// plus what is left of the drag's motion, which decays by damping every
// frame. Per frame, not scaled by frame time.
class CarTurntable : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Transform* target = nullptr;
    float dragFactor = 0.1f;
    bool pressed = false;
    Pelk::UICamera::PointerState* touch = nullptr;
    OrvaneEngine::Vector2 lastTouchPosition;
    float spin = 0.0f;
    float idleSpeed = 0.6f;
    float damping = 0.96f;
    float spinFactor = 0.03f;

    // The toolkit's press message: a press takes the event camera's current touch.
    void OnPress(bool isPressed);
    void Update();
};

}  // namespace FrontEnd
