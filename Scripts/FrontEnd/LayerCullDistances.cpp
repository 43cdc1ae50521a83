/*
 * Builds a table of 32 distances from two entries and hands it to the camera on the same object.
 * Both distances and both layers are checked before the camera is touched.
 */
#include "Scripts/FrontEnd/LayerCullDistances.h"

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/FiniteChecks.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void LayerCullDistances::Start()
{
    auto* camera = Racing::Required(GetComponent<OrvaneEngine::Camera>());
    if (!FiniteChecks::AllFinite({entryA.distance, entryB.distance}))
        FiniteChecks::RaiseNotFinite(this, "A layer cull distance");
    Array<float>* distances = Array<float>::New(kLayerCount);
    Racing::At(distances, entryA.layer) = entryA.distance;
    // Written second, so it replaces the first value when both entries name the same layer.
    Racing::At(distances, entryB.layer) = entryB.distance;
    camera->set_layerCullSpherical(true);
    camera->set_layerCullDistances(distances);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_STRUCT(FrontEnd::LayerDistance, FIELD(layer), FIELD(distance));
ORVANE_SCRIPT_CLASS(FrontEnd::LayerCullDistances, OrvaneEngine::ScriptBehaviour, FIELD(entryA), FIELD(entryB),
                    METHOD(Start));
