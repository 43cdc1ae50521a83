#pragma once

#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The race scene's driving input: the steering value and the throttle and
// brake flags the player's car and the chase camera read every frame.
// (Reading the on-screen buttons and the tilt comes with the front end.)
class TouchTiltInput : public SceneSingleton<TouchTiltInput> {
public:
    // -1 (left) .. 1 (right).
    float steer = 0.0f;
    bool throttle = false;
    bool brake = false;
};

}  // namespace FrontEnd
