#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The argument of "OnAnimatorMoveBuiltin": an animator's root motion of one
// frame. The first rigid body that applies it sets `applied`.
struct RootMotionRecord {
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};  // the new absolute rotation
    float gravityWeight = 0.0f;
    uint8_t applied = 0;
};
