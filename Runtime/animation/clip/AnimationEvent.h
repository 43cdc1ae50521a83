#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class AnimationState;
class Component;
class ScriptObject;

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

// Calls the event's function on every script component of the target's game
// object that has it (in component order, the list re-read before each step
// so that components added by a call are reached too), with the argument its
// one parameter asks for: none, "floatParameter", "intParameter" (also for
// enumerations), "data", a script AnimationEvent bound to this very record
// while the call runs, or the script object of "objectReferenceParameter".
// Components whose function takes anything else get an error logged and no
// call. While a function runs, objects can only be destroyed in the deferred
// way and the record's firingState is `state`; an enumerator it returns runs
// as a coroutine of its component. False, calling nothing, when the game
// object is not active in its hierarchy. Main thread only.
bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& target);

// The record a script AnimationEvent object holds (the first field after the
// script object header); null when it holds none. `scriptEvent` is not null.
AnimationEvent* GetScriptEventRecord(ScriptObject* scriptEvent);
void SetScriptEventRecord(ScriptObject* scriptEvent, AnimationEvent* record);
