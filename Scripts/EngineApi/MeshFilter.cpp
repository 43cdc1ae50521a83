/*
 * Passes a mesh filter's two mesh properties to the engine, each accessor through its own
 * callable, built on first use. The own copy and the shared mesh are separate engine entries, so
 * the choice between them is made by which accessor is called, and nothing is cached here.
 */
#include "Scripts/EngineApi/MeshFilter.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// Reading can create the filter's own copy, so use get_sharedMesh where only a look at the mesh is
// needed.
Mesh* MeshFilter::get_mesh()
{
    static ScriptCallable<Mesh*(MeshFilter*)> call("OrvaneEngine.MeshFilter::get_mesh()");
    return call(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    static ScriptCallable<void(MeshFilter*, Mesh*)> call("OrvaneEngine.MeshFilter::set_mesh(OrvaneEngine.Mesh)");
    call(this, value);
}

Mesh* MeshFilter::get_sharedMesh()
{
    static ScriptCallable<Mesh*(MeshFilter*)> call("OrvaneEngine.MeshFilter::get_sharedMesh()");
    return call(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    static ScriptCallable<void(MeshFilter*, Mesh*)> call(
        "OrvaneEngine.MeshFilter::set_sharedMesh(OrvaneEngine.Mesh)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::MeshFilter, OrvaneEngine::Component, METHOD(get_mesh), METHOD(set_mesh),
                    METHOD(get_sharedMesh), METHOD(set_sharedMesh));
