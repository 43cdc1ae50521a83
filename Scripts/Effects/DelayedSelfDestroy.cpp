/*
 * Schedules a call by name at start, which later frees the children if asked and destroys the game
 * object.
 */
#include "Scripts/Effects/DelayedSelfDestroy.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// The string must stay equal to the method name registered below, because Invoke finds the method
// by name.
void DelayedSelfDestroy::Start() { Invoke(ScriptString::NewUtf8("DestroySelf"), delaySeconds); }

void DelayedSelfDestroy::DestroySelf()
{
    // Destroying an object takes its children along, so detaching has to come first.
    if (detachChildrenFirst)
        get_transform()->DetachChildren();
    OrvaneEngine::Object::DestroyObject(get_gameObject());
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::DelayedSelfDestroy, OrvaneEngine::ScriptBehaviour, FIELD(delaySeconds),
                    FIELD(detachChildrenFirst), METHOD(Start), METHOD(DestroySelf), METHOD(Main));
