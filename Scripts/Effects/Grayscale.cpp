/*
 * Recolours the camera image through a ramp texture in a single blit, using the material and
 * support check of ImageEffectBase.
 */
#include "Scripts/Effects/Grayscale.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

void Grayscale::OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
{
    OrvaneEngine::Material* material = get_ImageEffectMaterial();
    // Both values are handed over on each call, so a ramp or offset changed while running shows in
    // the next image, and a newly made material is complete before the blit.
    material->SetTexture(EffectProperties::Id(EffectProperties::kRampTex), rampTexture);
    material->SetFloat(EffectProperties::Id(EffectProperties::kRampOffset), rampOffset);
    OrvaneEngine::Graphics::Blit(source, destination, material);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Grayscale, Effects::ImageEffectBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Color Adjustments/Grayscale"), FIELD(rampTexture), FIELD(rampOffset), METHOD(OnRenderImage));
