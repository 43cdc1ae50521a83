#pragma once

namespace OrvaneEngine {

// A damped spring pulling towards a target position, laid out as the
// engine's stored "JointSpring".
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

}  // namespace OrvaneEngine
