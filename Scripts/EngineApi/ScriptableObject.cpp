/*
 * Creates script data objects by handing the work to engine functions looked up by their full
 * signature text. Each wrapper keeps its ScriptCallable in a function-local static, built on the
 * first call and reused afterwards.
 */
#include "Scripts/EngineApi/ScriptableObject.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

// Runs for objects the engine made as well as for those made with `new`; the engine call tells the
// two apart.
ScriptableObject::ScriptableObject() { Internal_CreateScriptableObject(this); }

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    static ScriptCallable<void(ScriptableObject*)> call(
        "OrvaneEngine.ScriptableObject::Internal_CreateScriptableObject(OrvaneEngine.ScriptableObject)");
    call(self);
}

ScriptableObject* ScriptableObject::CreateInstance(ScriptString* className)
{
    static ScriptCallable<ScriptableObject*(ScriptString*)> call(
        "OrvaneEngine.ScriptableObject::CreateInstance(System.String)");
    return call(className);
}

// Both type-based routes, this overload and the CreateInstance<T> template, end in the same engine
// call.
ScriptableObject* ScriptableObject::CreateInstance(System::Type* type) { return CreateInstanceFromType(type); }

ScriptableObject* ScriptableObject::CreateInstanceFromType(System::Type* type)
{
    static ScriptCallable<ScriptableObject*(System::Type*)> call(
        "OrvaneEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    return call(type);
}

}  // namespace OrvaneEngine

namespace {

using ScriptableCreateByName = OrvaneEngine::ScriptableObject*(ScriptString*);
using ScriptableCreateByType = OrvaneEngine::ScriptableObject*(System::Type*);

}  // namespace

// The two aliases select an overload, since the bare name CreateInstance would be ambiguous.
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptableObject, OrvaneEngine::Object,
                    STATIC_METHOD_SIG(CreateInstance, ScriptableCreateByName), STATIC_METHOD_SIG(CreateInstance, ScriptableCreateByType));
