#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"

class DataBuilder;

// A generic muscle clip: dense curves sampled frame by frame and constant
// curves, each driving what its binding names (dense curves first).
struct MuscleClipDescription {
    float sampleRate = 30.0f;
    float beginTime = 0.0f;
    // denseCurves[curve][frame]; every curve has the same number of frames.
    std::vector<std::vector<float>> denseCurves;
    std::vector<float> constantCurves;
    // One per curve; missing ones are left default.
    std::vector<GenericBinding> bindings;
    std::vector<PPtr<Object>> pptrCurveMapping;
    float startTime = 0.0f;
    float stopTime = 1.0f;
};

// What the data builder puts into an animation clip asset.
struct AnimationClipDescription {
    std::vector<QuaternionCurve> rotationCurves;
    std::vector<Vector3Curve> positionCurves;
    std::vector<Vector3Curve> scaleCurves;
    std::vector<FloatCurve> floatCurves;
    std::vector<PPtrCurve> pptrCurves;
    std::vector<AnimationEvent> events;
    float sampleRate = 60.0f;
    int32_t wrapMode = 0;
    // Rotation curves stored packed.
    bool compressed = false;
    // With a muscle clip the clip is an animator clip (type 2).
    bool hasMuscleClip = false;
    MuscleClipDescription muscleClip;
};

// Curves by path from keys (times with their values; slopes zero).
QuaternionCurve MakeRotationCurve(const char* path, const std::vector<std::pair<float, Quaternionf>>& keys);
Vector3Curve MakeVector3Curve(const char* path, const std::vector<std::pair<float, Vector3f>>& keys);
FloatCurve MakeFloatCurve(const char* path, const char* attribute, ClassID classID,
                          const std::vector<std::pair<float, float>>& keys);
PPtrCurve MakePPtrCurve(const char* path, const char* attribute, ClassID classID,
                        const std::vector<std::pair<float, InstanceID>>& keys);
AnimationEvent MakeAnimationEvent(float time, const char* functionName, const char* data = "");

// Gives the clip everything described. A muscle clip is made in the clip's
// arena by reading back its own written form, so "m_MuscleClipSize" is
// exactly the bytes reading it takes there. False when the constant cannot
// be made.
bool DescribeAnimationClip(AnimationClip& clip, const AnimationClipDescription& description);

// A named clip asset in the file, as described; null when the muscle clip
// cannot be made.
AnimationClip* AddAnimationClip(DataBuilder& builder, const std::string& fileName, const char* name,
                                const AnimationClipDescription& description);

// A clip of every curve kind, with events and a muscle clip of two dense and
// two constant curves and their bindings (tests and fuzz seeds).
AnimationClipDescription EveryKindClipDescription(bool compressed);
