/*
 * Registers this root's script class with the inherited singleton methods.
 */
#include "Scripts/FrontEnd/PersistentRoot.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::PersistentRoot, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance));
