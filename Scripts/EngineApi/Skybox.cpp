/*
 * Hands a camera's skybox material to the engine through a callable built on the first call, and
 * registers the class for scripts.
 */
#include "Scripts/EngineApi/Skybox.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void Skybox::set_material(Material* value)
{
    static ScriptCallable<void(Skybox*, Material*)> call("OrvaneEngine.Skybox::set_material(OrvaneEngine.Material)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Skybox, OrvaneEngine::Behaviour, METHOD(set_material));
