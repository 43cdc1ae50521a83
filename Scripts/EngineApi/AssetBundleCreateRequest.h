#pragma once

#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/AssetBundle.h"

namespace OrvaneEngine {

// The making of an asset bundle from bytes, as an AsyncOperation: yielding it
// waits until the bundle is made.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    // The bundle made; null until it is.
    AssetBundle* get_assetBundle();
    // The bundle will be taken without checking its scripts, classes and run
    // time against the player's.
    void DisableCompatibilityChecks();
};

}  // namespace OrvaneEngine
