// The script-callable functions behind the script-side asset bundles: the
// bundle a creation request made, turning its compatibility checks off, and
// loading an object out of a bundle by name and script type.
#include <string>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/AssetBundleCreateOperation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

template <>
struct ScriptBindingClassID<AssetBundle> {
    static constexpr ClassID value = ClassIDs::AssetBundle;
};

namespace {

// The request is a pointer holder of its operation.
AssetBundleCreateOperation& CreateOperation(ScriptObject* self)
{
    return *static_cast<AssetBundleCreateOperation*>(PointerHolderGetRef(self));
}

ScriptObject* AssetBundleCreateRequest_get_assetBundle(ScriptObject* self)
{
    return ObjectToScriptWrapper(CreateOperation(self).GetAssetBundle().Resolve());
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptObject* self)
{
    CreateOperation(self).DisableCompatibilityChecks();
}

ScriptObject* AssetBundle_Load(ScriptObject* self, ScriptString* name, ScriptObject* type)
{
    AssetBundle* bundle = ScriptWrapperToObjectChecked<AssetBundle>(self);
    ScriptApi::CheckNotNull(type);
    const std::string text = ScriptStringToUtf8(name);
    return bundle->Load(CoreString(text.data(), text.size()), ScriptApi::ClassFromTypeObject(type));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AssetBundleCreateRequest::get_assetBundle",
                       &AssetBundleCreateRequest_get_assetBundle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                       &AssetBundleCreateRequest_DisableCompatibilityChecks);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AssetBundle::Load", &AssetBundle_Load);
