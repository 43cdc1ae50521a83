#include "Scripts/EngineApi/AssetBundle.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Object* AssetBundle::Load(ScriptString* name, System::Type* type)
{
    static ScriptCallable<Object*(AssetBundle*, ScriptString*, System::Type*)> call(
        "OrvaneEngine.AssetBundle::Load(System.String,System.Type)");
    return call(this, name, type);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AssetBundle, OrvaneEngine::Object, METHOD(Load));
