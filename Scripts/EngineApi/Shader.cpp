#include "Scripts/EngineApi/Shader.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

int32_t Shader::PropertyToID(ScriptString* name)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Shader::PropertyToID(System.String)");
    return call(name);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Shader, OrvaneEngine::Object, METHOD(PropertyToID));
