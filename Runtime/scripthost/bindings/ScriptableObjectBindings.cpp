// The script-callable functions behind the script-side ScriptableObject:
// binding an object made with `new`, and making new ones by class name or type.
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

void ScriptableObject_Internal_CreateScriptableObject(ScriptObject* self) { CreateScriptableObjectForWrapper(self); }

ScriptObject* ScriptableObject_CreateInstance(ScriptString* className)
{
    return CreateScriptableObjectByName(ScriptStringToUtf8(className));
}

ScriptObject* ScriptableObject_CreateInstanceFromType(ScriptObject* type) { return CreateScriptableObjectFromType(type); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptableObject::Internal_CreateScriptableObject",
                       &ScriptableObject_Internal_CreateScriptableObject);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptableObject::CreateInstanceFromType", &ScriptableObject_CreateInstanceFromType);
