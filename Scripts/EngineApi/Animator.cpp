#include "Scripts/EngineApi/Animator.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void Animator::SetTrigger(ScriptString* name)
{
    static ScriptCallable<void(Animator*, ScriptString*)> call(
        "OrvaneEngine.Animator::SetTriggerString(System.String)");
    call(this, name);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Animator, OrvaneEngine::Behaviour, METHOD(SetTrigger));
