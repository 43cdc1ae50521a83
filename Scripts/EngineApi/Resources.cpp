/*
 * Forwards resource lookups and unloading to the engine through ScriptCallable objects, which are
 * picked by a signature string. Each callable is a function-local static, built on the first call
 * of its method and reused afterwards. The template Load<T> in the header goes through the
 * two-argument Load and then casts what it returns.
 */
#include "Scripts/EngineApi/Resources.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Object* Resources::Load(ScriptString* path, System::Type* type)
{
    static ScriptCallable<Object*(ScriptString*, System::Type*)> call(
        "OrvaneEngine.Resources::Load(System.String,System.Type)");
    return call(path, type);
}

// Passing Object's own type makes the type filter accept whatever object is stored first.
Object* Resources::Load(ScriptString* path) { return Load(path, ScriptCasts::TypeOf<Object>()); }

ScriptArray* Resources::FindObjectsOfTypeAll(System::Type* type)
{
    static ScriptCallable<ScriptArray*(System::Type*)> call(
        "OrvaneEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    return call(type);
}

// The type comes first here and the path second, the reverse of Load; the signature string follows
// the same order.
Object* Resources::GetBuiltinResource(System::Type* type, ScriptString* path)
{
    static ScriptCallable<Object*(System::Type*, ScriptString*)> call(
        "OrvaneEngine.Resources::GetBuiltinResource(System.Type,System.String)");
    return call(type, path);
}

void Resources::UnloadAsset(Object* assetToUnload)
{
    static ScriptCallable<void(Object*)> call("OrvaneEngine.Resources::UnloadAsset(OrvaneEngine.Object)");
    call(assetToUnload);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Resources, ScriptObject);
