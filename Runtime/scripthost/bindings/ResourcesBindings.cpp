#include "Runtime/scripthost/bindings/ResourcesBindings.h"

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

bool IsOrDerivesFrom(ScriptClass* klass, ScriptClass* requested)
{
    return klass == requested || ScriptApi::ClassIsSubclassOf(klass, requested);
}

ScriptObject* Resources_GetBuiltinResource(ScriptObject* type, ScriptString* path)
{
    ScriptApi::CheckNotNull(type);
    return GetBuiltinResourceForScript(type, ScriptStringToUtf8(path));
}

}  // namespace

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
    if (wrapper == nullptr || !IsOrDerivesFrom(ScriptApi::ObjectClass(wrapper), requested))
        return nullptr;
    return wrapper;
}

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Resources::GetBuiltinResource", &Resources_GetBuiltinResource);
