/*
 * Forwards the shader calls of scripts to the engine, each through a static callable that is built
 * from the method's signature text on the first call and reused afterwards.
 */
#include "Scripts/EngineApi/Shader.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Shader* Shader::Find(ScriptString* name)
{
    static ScriptCallable<Shader*(ScriptString*)> call("OrvaneEngine.Shader::Find(System.String)");
    return call(name);
}

bool Shader::get_isSupported()
{
    static ScriptCallable<int32_t(Shader*)> call("OrvaneEngine.Shader::get_isSupported()");
    // The engine answers with a 32-bit integer; any nonzero value counts as true.
    return call(this) != 0;
}

int32_t Shader::PropertyToID(ScriptString* name)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Shader::PropertyToID(System.String)");
    return call(name);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Shader, OrvaneEngine::Object, METHOD(Find), METHOD(get_isSupported),
                    METHOD(PropertyToID));
