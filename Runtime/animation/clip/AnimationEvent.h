#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class AnimationState;

// A point on a clip's timeline at which the scripts of the animated game
// object get the function "functionName" called, with at most one argument
// taken from the fields below. Serialized as "AnimationEvent": "time",
// "functionName", "data", "objectReferenceParameter", "floatParameter",
// "intParameter", "messageOptions" (firingState is runtime only).
struct AnimationEvent {
    float time = 0.0f;
    CoreString functionName;
    // The string argument (scripts see it as data and as stringParameter).
    CoreString data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    // The integer argument, also used for enumeration arguments.
    int32_t intParameter = 0;
    // A SendMessageOptions value: stored, never consulted when firing.
    int32_t messageOptions = 0;
    // The legacy state whose walk fires the event, only while its function runs.
    AnimationState* firingState = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
};
