#include "Scripts/FrontEnd/StoreConfig.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::StoreConfig, OrvaneEngine::ScriptBehaviour, FIELD(storePlatform), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(get_Instance));
