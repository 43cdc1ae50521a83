#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The animator's root motion of one step: the payload of
// "OnAnimatorMoveBuiltin" (kind 100006), read by the rigid bodies (3D and 2D)
// and the character controller. A receiver that moved the object itself
// sets `didApply`; the animator then leaves the transform alone.
struct RootMotionData {
    Vector3f deltaPosition;      // world-space displacement of this step
    Quaternionf targetRotation;  // the avatar root's new world rotation
    float gravityWeight = 0.0f;
    uint8_t didApply = 0;
};
