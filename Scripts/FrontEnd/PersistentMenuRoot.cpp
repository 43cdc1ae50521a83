/*
 * Registers the menu root's script class with its inherited singleton methods.
 */
#include "Scripts/FrontEnd/PersistentMenuRoot.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::PersistentMenuRoot, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance));
