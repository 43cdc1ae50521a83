/*
 * Forwards both members of the bundle-making request to engine functions named by signature text,
 * with the request itself as first argument; the script side keeps no state of its own.
 */
#include "Scripts/EngineApi/AssetBundleCreateRequest.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    // Built when the first call gets here and reused afterwards.
    static ScriptCallable<AssetBundle*(AssetBundleCreateRequest*)> call(
        "OrvaneEngine.AssetBundleCreateRequest::get_assetBundle()");
    return call(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    static ScriptCallable<void(AssetBundleCreateRequest*)> call(
        "OrvaneEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
    call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AssetBundleCreateRequest, OrvaneEngine::AsyncOperation, METHOD(get_assetBundle),
                    METHOD(DisableCompatibilityChecks));
