/*
 * Registers the singleton's script class, including the Awake and OnDestroy inherited from
 * PersistentSingleton.
 */
#include "Scripts/FrontEnd/PersistentHolder.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::PersistentHolder, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance));
