#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The pivot of an orbiting camera rig: the target (the camera) always faces
// this object; Rotate turns the pivot's yaw and moves the target's height
// within [minHeight, maxHeight].
class LookAtSelf : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Component* target = nullptr;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    float speed = 1.0f;

    void Update();
    // Turns speed * dx degrees of yaw and lowers the target by speed * dy.
    void Rotate(float dx, float dy);

private:
    void FaceSelf();
};

}  // namespace FrontEnd
