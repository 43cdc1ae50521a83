/*
 * Removes the component's whole game object during Start, so the other components on it go with
 * it.
 */
#include "Scripts/FrontEnd/SelfDestroy.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void SelfDestroy::Start() { OrvaneEngine::Object::DestroyImmediate(get_gameObject()); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SelfDestroy, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(Update),
                    METHOD(OnEnable));
