/*
 * Answers the engine's questions about script components by forwarding them to the component, its
 * script asset, the scripting manager or ScriptApi. Component arguments first pass through
 * AsScriptComponent and asset arguments through DynamicCastToScriptAsset, so an object of the
 * wrong kind gets a fallback answer instead of a bad cast. Methods that need the scripting manager
 * look it up on each call and give null, or append nothing, while there is none. Two of them, for
 * required components and for the class that forbids duplicates, get their answers by running
 * static script methods.
 */
#include "Runtime/scripthost/ScriptHostComponentFacts.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

ScriptBehaviour* AsScriptComponent(Object* object)
{
    // The class test is what makes the static_cast below valid. Null and objects of other classes
    // both become null, which callers turn into their fallback answer.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::ScriptBehaviour))
        return nullptr;
    return static_cast<ScriptBehaviour*>(object);
}

// Calls a static helper method of the engine's script side with a class's
// type object; the result is what the method returned.
ScriptObject* CallWithTypeObject(ScriptMethod* method, ScriptClass* klass)
{
    if (method == nullptr || klass == nullptr)
        return nullptr;
    // The type object is the method's one argument; the null passed below as the target fits a
    // static method.
    void* arguments[] = {ScriptApi::ClassTypeObject(klass)};
    ScriptObject* exception = nullptr;
    ScriptObject* result = ScriptApi::RuntimeInvoke(method, nullptr, arguments, &exception);
    // An exception thrown by the helper is dropped, so callers cannot tell a failed call from one
    // that returned null.
    return exception == nullptr ? result : nullptr;
}

}  // namespace

int32_t ScriptHostComponentFacts::ExecutionOrder(Object* scriptComponent)
{
    ScriptBehaviour* component = AsScriptComponent(scriptComponent);
    // The component stores its script as an instance ID, so the asset is resolved on each call. An
    // ID that leads to no script asset gives order 0.
    ScriptAsset* script =
        component == nullptr ? nullptr
                             : DynamicCastToScriptAsset(Object::ResolveInstanceIDAnyThread(component->GetScriptInstanceID()));
    return script == nullptr ? 0 : script->GetExecutionOrder();
}

ScriptClass* ScriptHostComponentFacts::ScriptClassOf(Object* scriptComponent)
{
    ScriptBehaviour* component = AsScriptComponent(scriptComponent);
    return component == nullptr ? nullptr : component->GetScriptClass();
}

ScriptClass* ScriptHostComponentFacts::ScriptClassForClassID(ClassID classID)
{
    ScriptingManager* manager = FindScriptingManager();
    return manager == nullptr ? nullptr : manager->WrapperClassForClassID(classID);
}

ScriptClass* ScriptHostComponentFacts::ScriptBehaviourClass()
{
    ScriptingManager* manager = FindScriptingManager();
    return manager == nullptr ? nullptr : manager->GetCommonClasses().scriptBehaviour;
}

ScriptClass* ScriptHostComponentFacts::ScriptClassFromTypeObject(ScriptObject* type)
{
    return ScriptApi::ClassFromTypeObject(type);
}

bool ScriptHostComponentFacts::ClassIsSubclassOf(ScriptClass* klass, ScriptClass* base)
{
    // Null on either side answers false without reaching ScriptApi.
    return klass != nullptr && base != nullptr && ScriptApi::ClassIsSubclassOf(klass, base);
}

const char* ScriptHostComponentFacts::ClassName(ScriptClass* klass)
{
    return klass == nullptr ? "" : ScriptApi::ClassName(klass);
}

const char* ScriptHostComponentFacts::ClassNamespace(ScriptClass* klass)
{
    return klass == nullptr ? "" : ScriptApi::ClassNamespace(klass);
}

Object* ScriptHostComponentFacts::FindScriptAssetByClass(ScriptClass* klass)
{
    ScriptingManager* manager = FindScriptingManager();
    return manager == nullptr ? nullptr : manager->FindScriptAssetByClass(klass);
}

Object* ScriptHostComponentFacts::FindScriptAssetByClassName(const char* name)
{
    ScriptingManager* manager = FindScriptingManager();
    return manager == nullptr ? nullptr : manager->FindScriptAssetByClassName(name);
}

Object* ScriptHostComponentFacts::CreateScriptAssetForClass(ScriptClass* klass)
{
    // The leading :: picks the global function; without it the name would mean this member, which
    // would call itself without end.
    return klass == nullptr ? nullptr : ::CreateScriptAssetForClass(klass);
}

ScriptClass* ScriptHostComponentFacts::ScriptAssetClass(Object* asset)
{
    ScriptAsset* script = DynamicCastToScriptAsset(asset);
    return script == nullptr ? nullptr : script->GetClass();
}

int32_t ScriptHostComponentFacts::ScriptAssetClassStatus(Object* asset)
{
    ScriptAsset* script = DynamicCastToScriptAsset(asset);
    // An object that is no script asset must not report 0, since 0 means the class can be added as
    // a component. The base class default is 0, so the two differ here.
    return script == nullptr ? -7 : script->GetScriptType();
}

bool ScriptHostComponentFacts::ScriptAssetIsEditorScript(Object* asset)
{
    ScriptAsset* script = DynamicCastToScriptAsset(asset);
    return script != nullptr && script->IsEditorScript();
}

const char* ScriptHostComponentFacts::ScriptAssetClassName(Object* asset)
{
    ScriptAsset* script = DynamicCastToScriptAsset(asset);
    return script == nullptr ? "" : script->GetScriptClassName().c_str();
}

ScriptClass* ScriptHostComponentFacts::ParentClassDisallowingMultipleInclusion(ScriptClass* klass)
{
    ScriptingManager* manager = FindScriptingManager();
    if (manager == nullptr)
        return nullptr;
    // The helper returns a type object, which is turned into its class below. A null klass or a
    // throwing helper leaves type null.
    ScriptObject* type =
        CallWithTypeObject(manager->GetCommonClasses().getParentTypeDisallowingMultipleInclusion, klass);
    return ScriptApi::ClassFromTypeObject(type);
}

void ScriptHostComponentFacts::RequiredComponentClasses(ScriptClass* klass, LabeledArray<ScriptClass*>& out)
{
    ScriptingManager* manager = FindScriptingManager();
    if (manager == nullptr)
        return;
    // CallWithTypeObject returns the array as a plain ScriptObject, hence the cast back to an
    // array.
    auto* types = reinterpret_cast<ScriptArray*>(
        CallWithTypeObject(manager->GetCommonClasses().getRequiredComponents, klass));
    // Classes are appended in the order the helper lists them, after whatever out already holds,
    // with no filtering of duplicates.
    const int count = ScriptApi::ArrayLength(types);
    for (int i = 0; i < count; ++i)
        out.push_back(ScriptApi::ClassFromTypeObject(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(types, i))));
}

void ScriptHostComponentFacts::AssignScript(Object* scriptComponent, Object* asset, ScriptClass* klass)
{
    ScriptBehaviour* component = AsScriptComponent(scriptComponent);
    if (component == nullptr)
        return;
    // The asset takes precedence, and klass is then ignored. Without an asset, klass goes to
    // SetClass as it is, even when null.
    if (asset != nullptr)
        component->SetScript(asset->GetInstanceID(), nullptr);
    else
        component->SetClass(klass, nullptr);
}

bool ScriptHostComponentFacts::IsBeingDestroyed(Object* scriptComponent)
{
    ScriptBehaviour* component = AsScriptComponent(scriptComponent);
    // Anything that is not a script component counts as not being destroyed.
    return component != nullptr && component->IsDestroyInProgress();
}

void ScriptHostComponentFacts::CopyScriptFrom(Object* newComponent, Object* source)
{
    ScriptBehaviour* clone = AsScriptComponent(newComponent);
    ScriptBehaviour* original = AsScriptComponent(source);
    // Both objects must be script components; otherwise the new component is left as it was.
    if (clone != nullptr && original != nullptr)
        clone->CopyScriptFrom(*original);
}
