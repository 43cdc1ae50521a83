/*
 * Awake marks the object to survive scene loads, and each level-loaded message then runs the
 * stored callback, whichever level it was. The callback is not cleared after a run, so it fires
 * again on every later load until set_callback replaces it or sets null.
 */
#include "Scripts/FrontEnd/PersistentCallbackHost.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"

namespace FrontEnd {

void PersistentCallbackHost::Awake() { OrvaneEngine::Object::DontDestroyOnLoad(get_gameObject()); }

void PersistentCallbackHost::OnLevelWasLoaded(int32_t) { RunCallback(); }

void PersistentCallbackHost::RunCallback()
{
    if (callback != nullptr)
        callback->Invoke();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PersistentCallbackHost::Callback, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
ORVANE_SCRIPT_CLASS(FrontEnd::PersistentCallbackHost, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(callback),
                    METHOD(set_callback), METHOD(Awake), METHOD(OnLevelWasLoaded), METHOD(RunCallback));
