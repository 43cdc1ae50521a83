/*
 * Ties a script curve object to its engine curve, which Init makes and Cleanup gives back. Both
 * ways of creating a curve go through Init, and the finalizer through Cleanup, so the engine curve
 * lives as long as its script object unless Cleanup is called sooner. Reading and evaluating keys
 * is left to the engine.
 */
#include "Scripts/EngineApi/AnimationCurve.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"

namespace OrvaneEngine {

AnimationCurve::AnimationCurve() { Init(nullptr); }

AnimationCurve* AnimationCurve::New(Array<Keyframe>* keys)
{
    AnimationCurve* curve = NewScriptObject<AnimationCurve>();
    // Init works on an existing object, so allocation has to come first.
    curve->Init(keys);
    return curve;
}

void AnimationCurve::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        // Cleanup raises if the engine curve is already gone, for instance after an explicit
        // Cleanup; the catch ends that case quietly. Other exception types are not caught.
        Cleanup();
    }
    catch (const ScriptException&)
    {
    }
}

void AnimationCurve::Init(Array<Keyframe>* keys)
{
    static ScriptCallable<void(AnimationCurve*, Array<Keyframe>*)> call(
        "OrvaneEngine.AnimationCurve::Init(OrvaneEngine.Keyframe[])");
    call(this, keys);
}

void AnimationCurve::Cleanup()
{
    static ScriptCallable<void(AnimationCurve*)> call("OrvaneEngine.AnimationCurve::Cleanup()");
    call(this);
}

float AnimationCurve::Evaluate(float time)
{
    static ScriptCallable<float(AnimationCurve*, float)> call("OrvaneEngine.AnimationCurve::Evaluate(System.Single)");
    return call(this, time);
}

Array<Keyframe>* AnimationCurve::GetKeys()
{
    static ScriptCallable<Array<Keyframe>*(AnimationCurve*)> call("OrvaneEngine.AnimationCurve::GetKeys()");
    return call(this);
}

Array<Keyframe>* AnimationCurve::get_keys() { return GetKeys(); }

Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    static ScriptCallable<Keyframe(AnimationCurve*, int32_t)> call(
        "OrvaneEngine.AnimationCurve::GetKey_Internal(System.Int32)");
    return call(this, index);
}

// There is no range check here; a bad index is rejected by the engine call.
Keyframe AnimationCurve::get_Item(int32_t index) { return GetKey_Internal(index); }

int32_t AnimationCurve::get_length()
{
    static ScriptCallable<int32_t(AnimationCurve*)> call("OrvaneEngine.AnimationCurve::get_length()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationCurve, System::Object, PRIVATE_FIELD(m_Ptr),
                    METHOD(Evaluate), METHOD(get_keys), METHOD(get_Item), METHOD(get_length));
