#include "Scripts/EngineApi/Animator.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

int32_t Animator::StringToHash(ScriptString* name)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Animator::StringToHash(System.String)");
    return call(name);
}

void Animator::SetBool(ScriptString* name, bool value)
{
    static ScriptCallable<void(Animator*, ScriptString*, int32_t)> call(
        "OrvaneEngine.Animator::SetBoolString(System.String,System.Boolean)");
    call(this, name, value ? 1 : 0);
}

void Animator::SetTrigger(ScriptString* name)
{
    static ScriptCallable<void(Animator*, ScriptString*)> call(
        "OrvaneEngine.Animator::SetTriggerString(System.String)");
    call(this, name);
}

void Animator::ResetTrigger(ScriptString* name)
{
    static ScriptCallable<void(Animator*, ScriptString*)> call(
        "OrvaneEngine.Animator::ResetTriggerString(System.String)");
    call(this, name);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer)
{
    static ScriptCallable<AnimatorStateInfo(Animator*, int32_t)> call(
        "OrvaneEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)");
    return call(this, layer);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    static ScriptCallable<void(Animator*, int32_t, int32_t, float)> call(
        "OrvaneEngine.Animator::Play(System.Int32,System.Int32,System.Single)");
    call(this, stateNameHash, layer, normalizedTime);
}

void Animator::Play(ScriptString* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

Object* Animator::get_runtimeAnimatorController()
{
    static ScriptCallable<Object*(Animator*)> call("OrvaneEngine.Animator::get_runtimeAnimatorController()");
    return call(this);
}

void Animator::Update(float deltaTime)
{
    static ScriptCallable<void(Animator*, float)> call("OrvaneEngine.Animator::Update(System.Single)");
    call(this, deltaTime);
}

}  // namespace OrvaneEngine

namespace {
using PlayByName = void(ScriptString*, int32_t, float);
using PlayByHash = void(int32_t, int32_t, float);
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::Animator, OrvaneEngine::Behaviour, METHOD(StringToHash), METHOD(SetBool),
                    METHOD(SetTrigger), METHOD(ResetTrigger), METHOD(GetCurrentAnimatorStateInfo),
                    METHOD_SIG(Play, PlayByName), METHOD_SIG(Play, PlayByHash),
                    METHOD(get_runtimeAnimatorController), METHOD(Update));
