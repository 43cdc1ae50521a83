/*
 * Asks the engine for a component's enabled and active state and passes changes of the enabled
 * flag to it; no copy of the state is kept here.
 */
#include "Scripts/EngineApi/Behaviour.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

bool Behaviour::get_enabled()
{
    static ScriptCallable<int32_t(Behaviour*)> call("OrvaneEngine.Behaviour::get_enabled()");
    return call(this) != 0;
}

void Behaviour::set_enabled(bool value)
{
    static ScriptCallable<void(Behaviour*, int32_t)> call("OrvaneEngine.Behaviour::set_enabled(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    // A separate engine query, because get_enabled alone says nothing about the game object's
    // state.
    static ScriptCallable<int32_t(Behaviour*)> call("OrvaneEngine.Behaviour::get_isActiveAndEnabled()");
    return call(this) != 0;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component, METHOD(get_enabled), METHOD(set_enabled),
                    METHOD(get_isActiveAndEnabled));
