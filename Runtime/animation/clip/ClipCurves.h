#pragma once

#include <cstdint>

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class ScriptAsset;

// The keyed curves of an animation clip besides rotations (QuaternionCurve):
// each names what it drives by transform path and, for component and script
// properties, by attribute, class and script.

// Local positions or scales of the transform at path.
struct Vector3Curve {
    CoreString path;
    AnimationCurveVec3 curve;
};

// A float property of a component (classID) or a script field (script).
struct FloatCurve {
    CoreString path;
    CoreString attribute;
    int32_t classID = 0;
    PPtr<ScriptAsset> script;
    AnimationCurve curve;
};

// An object-reference key: from time on the property holds value.
struct PPtrKeyframe {
    float time = 0.0f;
    PPtr<Object> value;
};

// An object-reference property; its keys are held, never interpolated.
struct PPtrCurve {
    CoreString path;
    CoreString attribute;
    int32_t classID = 0;
    PPtr<ScriptAsset> script;
    LabeledArray<PPtrKeyframe> curve{LabelAllocator<PPtrKeyframe>(MemoryLabel::DynamicArray)};
};
