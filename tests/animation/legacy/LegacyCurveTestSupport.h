#pragma once

#include "Runtime/animation/clip/ClipCurves.h"

namespace LegacyCurveTestSupport {

// A two-key position curve over (0, 1) moving x from `from` to `to`.
inline AnimationCurveVec3 LineX(float from, float to)
{
    AnimationCurveVec3 curve;
    curve.GetKeys().push_back({0.0f, Vector3f(from, 0, 0)});
    curve.GetKeys().push_back({1.0f, Vector3f(to, 0, 0)});
    return curve;
}

}  // namespace LegacyCurveTestSupport
