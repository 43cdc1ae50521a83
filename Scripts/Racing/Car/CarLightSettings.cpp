/*
 * Turns a lit or unlit decision into material glow and switched lights. The two Show functions
 * combine SetGlow and SetEnabled; all four are static and work on the arrays passed in, so the
 * caller chooses the light group and decides when to call.
 */
#include "Scripts/Racing/Car/CarLightSettings.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void CarLightSettings::SetGlow(Array<OrvaneEngine::Renderer*>* renderers, float glow)
{
    // Looked up on the first call and kept for all later ones.
    static const int32_t glowId = OrvaneEngine::Shader::PropertyToID(ScriptString::NewUtf8(kGlowProperty));
    for (int32_t i = 0; i < CountOf(renderers); ++i)
    {
        OrvaneEngine::Renderer* renderer = (*renderers)[i];
        // Empty or destroyed entries are skipped, so one missing renderer does not stop the rest.
        if (!Exists(renderer))
            continue;
        Array<OrvaneEngine::Material*>* materials = renderer->get_materials();
        for (int32_t m = 0; m < CountOf(materials); ++m)
            if (Exists((*materials)[m]))
                (*materials)[m]->SetFloat(glowId, glow);
    }
}

void CarLightSettings::SetEnabled(Array<OrvaneEngine::Light*>* lights, bool on)
{
    for (int32_t i = 0; i < CountOf(lights); ++i)
        if (Exists((*lights)[i]))
            (*lights)[i]->set_enabled(on);
}

void CarLightSettings::ShowBrakeLights(Array<OrvaneEngine::Renderer*>* renderers, Array<OrvaneEngine::Light*>* lights,
                                       bool braking, float tailGlow)
{
    // The tail glow comes from the caller and headlightsOn is not read here: 0.7 leaves a dim
    // light, 0 a dark one, while braking gives 3.
    SetGlow(renderers, braking ? kLitGlow : tailGlow);
    SetEnabled(lights, braking);
}

void CarLightSettings::ShowLights(Array<OrvaneEngine::Renderer*>* renderers, Array<OrvaneEngine::Light*>* lights,
                                      bool on)
{
    SetEnabled(lights, on);
    // Unlike brake lights, these have no dim state.
    SetGlow(renderers, on ? kLitGlow : 0.0f);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarLightSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(headlightRenderers), FIELD(headlightLights), FIELD(brakeLightRenderers), FIELD(brakeLights),
                    FIELD(reverseLightRenderers), FIELD(reverseLights), FIELD(tailGlow), FIELD(headlightsOn));
