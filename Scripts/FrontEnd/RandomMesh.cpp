/*
 * Draws one index into the meshes array at start and gives that entry to the mesh filter on the
 * same object, with both passing through Required first.
 */
#include "Scripts/FrontEnd/RandomMesh.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void RandomMesh::Start()
{
    const int32_t r = OrvaneEngine::Random::Range(0, Racing::Required(meshes)->Count());
    Racing::Required(GetComponent<OrvaneEngine::MeshFilter>())->set_mesh(Racing::At(meshes, r));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RandomMesh, OrvaneEngine::ScriptBehaviour, FIELD(meshes), METHOD(Start));
