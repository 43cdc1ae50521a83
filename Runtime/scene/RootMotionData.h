#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The animator's root motion of one step: the payload of
// "OnAnimatorMoveBuiltin" (kind 100006). The first receiver that applies it
// sets `consumed`.
struct RootMotionData {
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 1.0f;
    uint8_t consumed = 0;
};
