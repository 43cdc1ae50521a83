#include "Scripts/EngineApi/AnimationState.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

float AnimationState::get_time()
{
    static ScriptCallable<float(AnimationState*)> call("OrvaneEngine.AnimationState::get_time()");
    return call(this);
}

void AnimationState::set_time(float value)
{
    static ScriptCallable<void(AnimationState*, float)> call("OrvaneEngine.AnimationState::set_time(System.Single)");
    call(this, value);
}

float AnimationState::get_speed()
{
    static ScriptCallable<float(AnimationState*)> call("OrvaneEngine.AnimationState::get_speed()");
    return call(this);
}

void AnimationState::set_speed(float value)
{
    static ScriptCallable<void(AnimationState*, float)> call("OrvaneEngine.AnimationState::set_speed(System.Single)");
    call(this, value);
}

float AnimationState::get_length()
{
    static ScriptCallable<float(AnimationState*)> call("OrvaneEngine.AnimationState::get_length()");
    return call(this);
}

ScriptString* AnimationState::get_name()
{
    static ScriptCallable<ScriptString*(AnimationState*)> call("OrvaneEngine.AnimationState::get_name()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationState, OrvaneEngine::PointerBackedObject, METHOD(get_time),
                    METHOD(set_time), METHOD(get_speed), METHOD(set_speed), METHOD(get_length), METHOD(get_name));
