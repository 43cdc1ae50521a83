/*
 * Draws one index into the materials array at start and gives that entry to the renderer on the
 * same object, with array and renderer both passing through Required first.
 */
#include "Scripts/FrontEnd/RandomMaterial.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void RandomMaterial::Start()
{
    const int32_t r = OrvaneEngine::Random::Range(0, Racing::Required(materials)->Count());
    Racing::Required(GetComponent<OrvaneEngine::Renderer>())->set_material(Racing::At(materials, r));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RandomMaterial, OrvaneEngine::ScriptBehaviour, FIELD(materials), METHOD(Start));
