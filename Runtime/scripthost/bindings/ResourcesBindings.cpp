// The script-callable functions behind the script-side Resources: loading an
// asset by its resources path, finding every loaded object of a type, the
// built-in resources, and unloading an asset from memory.
#include "Runtime/scripthost/bindings/ResourcesBindings.h"

#include <string_view>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

// The equality test comes first, so an exact match does not depend on whether the subclass test
// counts a class as its own subclass.
bool IsOrDerivesFrom(ScriptClass* klass, ScriptClass* requested)
{
    return klass == requested || ScriptApi::ClassIsSubclassOf(klass, requested);
}

// The path's UTF-8 form lowered (A-Z only) in one pass, so that the path
// lookup needs no copy of its own; null gives "".
CoreString LowerCaseResourcePath(ScriptString* path)
{
    if (path == nullptr)
        return CoreString();
    const std::u16string_view units = path->View();
    // Three bytes per UTF-16 unit is the worst case: a single unit needs at most 3 and a surrogate
    // pair 4 for its two units. "Ab" reserves 6 bytes and is then cut to the 2 written.
    CoreString text(units.size() * 3, '\0');
    text.resize(ScriptString::EncodeUtf8(units.data(), units.size(), reinterpret_cast<unsigned char*>(text.data())));
    // Working byte by byte is correct for UTF-8, because the bytes of a multi-byte character lie
    // outside the ASCII range and never match A-Z.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

ScriptObject* Resources_Load(ScriptString* path, ScriptObject* type)
{
    ScriptApi::CheckNotNull(type);
    return LoadResourceForScript(LowerCaseResourcePath(path), type);
}

ScriptArray* Resources_FindObjectsOfTypeAll(ScriptObject* type) { return FindObjectsOfTypeForScript(type, 2); }

ScriptObject* Resources_GetBuiltinResource(ScriptObject* type, ScriptString* path)
{
    ScriptApi::CheckNotNull(type);
    // Unlike in Resources_Load, the name keeps its case. A null path becomes "" and so raises the
    // "Invalid path" exception.
    return GetBuiltinResourceForScript(type, ScriptStringToUtf8(path));
}

void Resources_UnloadAsset(ScriptObject* asset) { UnloadAssetFromScript(ScriptWrapperToObject<Object>(asset)); }

}  // namespace

ScriptObject* LoadResourceForScript(const CoreString& path, ScriptObject* type)
{
    ScriptClass* requested = ScriptApi::ClassFromTypeObject(type);
    ResourceManager* resources = ResourceManagerInstance();
    if (requested == nullptr || resources == nullptr)
        return nullptr;
    // One path can hold several entries; they are tried in the range's order and the first match
    // wins.
    const ResourceManager::Range entries = resources->FindPath(path);
    for (auto entry = entries.first; entry != entries.second; ++entry)
    {
        Object* asset = entry->second.Resolve();
        if (asset == nullptr)
            continue;
        resources->PreloadDependencies(asset->GetInstanceID());
        ScriptObject* wrapper = ObjectToScriptWrapper(asset);
        if (wrapper != nullptr && IsOrDerivesFrom(ScriptApi::ObjectClass(wrapper), requested))
            return wrapper;
        // Reached when the asset's own wrapper does not fit. Asking for a Renderer where a game
        // object is stored fails the test above and is answered here with its component; asking
        // for the GameObject type has already returned.
        if (GameObject* gameObject = DynamicCastToGameObject(asset))
            if (ScriptObject* component = GetComponentOfClass(*gameObject, requested))
                return component;
    }
    return nullptr;
}

ScriptObject* GetBuiltinResourceForScript(ScriptObject* type, const std::string& name)
{
    if (name.empty())
        ScriptApi::RaiseArgumentException("Invalid path");
    ScriptClass* requested = ScriptApi::ClassFromTypeObject(type);
    if (requested == nullptr)
        return nullptr;
    const ClassID classID = ScriptClassToNativeClassID(requested);
    Object* resource = BuiltinResourcesInstance().Get(classID, name.c_str());
    ScriptObject* wrapper = ObjectToScriptWrapper(resource);
    // The lookup went by engine class, which can be broader than the script type requested, so the
    // wrapper's own class is compared as well. The null test also covers a resource that was not
    // found.
    if (wrapper == nullptr || !IsOrDerivesFrom(ScriptApi::ObjectClass(wrapper), requested))
        return nullptr;
    return wrapper;
}

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Resources::Load", &Resources_Load);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Resources::FindObjectsOfTypeAll", &Resources_FindObjectsOfTypeAll);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Resources::GetBuiltinResource", &Resources_GetBuiltinResource);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Resources::UnloadAsset", &Resources_UnloadAsset);
