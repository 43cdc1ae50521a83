#pragma once

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/utility/CoreString.h"

// An animation clip's rotation curve: the path of the transform it drives and
// its keys over rotations.
struct QuaternionCurve {
    CoreString path;
    AnimationCurveQuat curve;
};
