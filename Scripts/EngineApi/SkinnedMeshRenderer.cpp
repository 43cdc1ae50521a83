/*
 * Passes a skinned renderer's bones and shared mesh between scripts and the engine. Each method
 * keeps its own static callable, built on the first call and reused from then on.
 */
#include "Scripts/EngineApi/SkinnedMeshRenderer.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

void SkinnedMeshRenderer::set_bones(Array<Transform*>* value)
{
    // The signature text names just the declared parameter, while the callable's type also takes
    // the renderer, which goes first in the call.
    static ScriptCallable<void(SkinnedMeshRenderer*, Array<Transform*>*)> call(
        "OrvaneEngine.SkinnedMeshRenderer::set_bones(OrvaneEngine.Transform[])");
    call(this, value);
}

Mesh* SkinnedMeshRenderer::get_sharedMesh()
{
    static ScriptCallable<Mesh*(SkinnedMeshRenderer*)> call("OrvaneEngine.SkinnedMeshRenderer::get_sharedMesh()");
    return call(this);
}

void SkinnedMeshRenderer::set_sharedMesh(Mesh* value)
{
    static ScriptCallable<void(SkinnedMeshRenderer*, Mesh*)> call(
        "OrvaneEngine.SkinnedMeshRenderer::set_sharedMesh(OrvaneEngine.Mesh)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::SkinnedMeshRenderer, OrvaneEngine::Renderer, METHOD(set_bones),
                    METHOD(get_sharedMesh), METHOD(set_sharedMesh));
