#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The build's store settings, kept across levels; the values come from the
// scene object that carries it. The link components and the analytics read
// them through get_Instance.
class StoreConfig : public PersistentSingleton<StoreConfig> {
public:
    static constexpr const char* kObjectName = "StoreConfig";
    // The native-services operation CallNativeHook asks for.
    static constexpr const char* kNativeHookName = "storeConfigHook";

    // The store the build is made for (0 to 3). 3, 5 and 8 are the stores
    // that show the alternate objects of a StorePlatformToggle.
    int32_t storePlatform = 0;
    // A text of the store configuration; the front end does not read it.
    ScriptString* storeText = nullptr;
    // While set, the analytics report nothing.
    bool debugBuild = true;

    // Asks the native-services dispatcher for the store hook; there is no
    // native side here, so nothing happens beyond the request.
    static void CallNativeHook();
};

}  // namespace FrontEnd
