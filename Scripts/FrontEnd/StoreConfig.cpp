/*
 * Sends the store hook's name to the native popup service and registers the class for script
 * reflection, including the methods inherited from PersistentSingleton.
 */
#include "Scripts/FrontEnd/StoreConfig.h"

#include "Platform/NativeServices/NativePopupService.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void StoreConfig::CallNativeHook() { NativePopupServiceInUse().RunOperation(kNativeHookName); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::StoreConfig, OrvaneEngine::ScriptBehaviour, FIELD(storePlatform), FIELD(storeText),
                    FIELD(debugBuild), METHOD(Awake), METHOD(OnDestroy), METHOD(get_Instance),
                    METHOD(CallNativeHook));
