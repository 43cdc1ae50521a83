#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/PointerBackedObject.h"

namespace OrvaneEngine {

// One clip's playback state of a legacy Animation, reached by the pointer to
// the engine's state (which the animation owns). Once the animation drops
// the state, every member raises "System"."NullReferenceException" "GetRef".
class AnimationState : public PointerBackedObject {
public:
    // Seconds since the state started.
    float get_time();
    void set_time(float value);
    // The factor the state's time advances by.
    float get_speed();
    void set_speed(float value);
    // The clip's length in seconds.
    float get_length();
    ScriptString* get_name();
};

}  // namespace OrvaneEngine
