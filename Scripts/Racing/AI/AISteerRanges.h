#pragma once

#include "ScriptRuntime/ScriptObject.h"

namespace Racing {

// A range of steering gains: a random gain in [low, high] is drawn per use.
class AISteerRange : public ScriptObject {
public:
    float low = 0.0f;
    float high = 0.0f;
};

// The advanced AI racer's steering gains by frame rate: at most 30, at most
// 45, at most 60 and above 60 frames per second.
class AISteerRanges : public ScriptObject {
public:
    AISteerRange* upTo30 = nullptr;
    AISteerRange* upTo45 = nullptr;
    AISteerRange* upTo60 = nullptr;
    AISteerRange* above60 = nullptr;

    AISteerRanges();

    // The range for the frame rate (a missing one raises
    // "System"."NullReferenceException").
    AISteerRange* ForFrameRate(float framesPerSecond);
};

}  // namespace Racing
