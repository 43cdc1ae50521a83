#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A fixed camera view on a car model (bonnet, bumper, rear): its transform
// gives the camera's world position and rotation while the view is in use.
class CameraPosition : public OrvaneEngine::ScriptBehaviour {
public:
    // The camera's field of view in degrees while this view is in use.
    float fieldOfView = 60.0f;
    // The view used while looking back.
    bool isRearView = false;
};

}  // namespace Racing
